#include "platform/Thesaurus.h"

#include <gtest/gtest.h>

namespace velanu {
namespace {

const std::string kData = VELANU_TEST_DATA "/thesaurus/th_test.dat";

TEST(Thesaurus, FindsTheEntryAndOnlyIt)
{
    const auto m = ThesaurusLookup(kData, "Bright");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].PartOfSpeech, "(adj)");
    EXPECT_EQ(m[0].Synonyms, (std::vector<std::string>{"brilliant", "shining", "vivid"}));
    EXPECT_EQ(m[1].Synonyms, (std::vector<std::string>{"smart", "clever"}));
    // The meanings of one entry are not taken for the next: no prefix matches.
    const auto ship = ThesaurusLookup(kData, "brig");
    ASSERT_EQ(ship.size(), 1u);
    EXPECT_EQ(ship[0].Synonyms, std::vector<std::string>{"ship"});
    EXPECT_EQ(ThesaurusLookup(kData, "brightens").size(), 0u);
    EXPECT_EQ(ThesaurusLookup(kData, "").size(), 0u);
    EXPECT_EQ(ThesaurusLookup(kData + ".missing", "bright").size(), 0u);
    EXPECT_EQ(ThesaurusEncoding(kData), "ISO8859-1");
}

} // namespace
} // namespace velanu
