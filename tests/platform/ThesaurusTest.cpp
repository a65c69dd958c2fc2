#include "platform/Thesaurus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace velanu {
namespace {

const std::string kLatin1 = VELANU_TEST_DATA "/thesaurus/th_test.dat";
const std::string kUtf8 = VELANU_TEST_DATA "/thesaurus/th_utf8.dat";
const std::string kInstalled = "/usr/share/mythes/th_en_US_v2.dat";

std::vector<std::string> firstSynonyms(const std::string& data, const std::string& word)
{
    const auto m = ThesaurusLookup(data, word);
    return m.empty() ? std::vector<std::string>{} : m.front().Synonyms;
}

// The index's keys (after its two header lines), in file order.
std::vector<std::string> indexKeys(const std::string& data)
{
    std::ifstream in(ThesaurusIndex(data), std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<std::string> keys;
    while (std::getline(in, line)) keys.push_back(line.substr(0, line.rfind('|')));
    return keys;
}

TEST(Thesaurus, FindsTheEntryAndOnlyIt)
{
    const auto m = ThesaurusLookup(kLatin1, "Bright");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].PartOfSpeech, "(adj)");
    // The words alone; the data's notes on them beside them.
    EXPECT_EQ(m[0].Synonyms, (std::vector<std::string>{"brilliant", "shining", "vivid", "dull"}));
    EXPECT_EQ(m[0].Notes, (std::vector<std::string>{"(similar term)", "", "", "(antonym)"}));
    EXPECT_EQ(m[1].Synonyms, (std::vector<std::string>{"smart", "clever"}));
    EXPECT_EQ(m[1].Notes, (std::vector<std::string>{"", ""}));
    // The meanings of one entry are not taken for the next: no prefix matches.
    EXPECT_EQ(firstSynonyms(kLatin1, "brig"), std::vector<std::string>{"ship"});
    EXPECT_TRUE(ThesaurusLookup(kLatin1, "brightens").empty());
    EXPECT_TRUE(ThesaurusLookup(kLatin1, "brigh").empty());
    EXPECT_TRUE(ThesaurusLookup(kLatin1, "").empty());
    EXPECT_TRUE(ThesaurusLookup(kLatin1 + ".missing", "bright").empty());
    EXPECT_EQ(ThesaurusEncoding(kLatin1), "ISO8859-1");
    // Every key of the index is found, the first and last ones too, and
    // words that sort before and after all of them find nothing.
    for (const std::string& key : indexKeys(kLatin1)) EXPECT_FALSE(ThesaurusLookup(kLatin1, key).empty()) << key;
    EXPECT_TRUE(ThesaurusLookup(kLatin1, "aaa").empty());
    EXPECT_TRUE(ThesaurusLookup(kLatin1, "zzzz").empty());
}

TEST(Thesaurus, TheIndexFindsTheEntry)
{
    // Without its index the data is not searched through.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("velanu-thesaurus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string copy = (dir / "th_copy.dat").string();
    std::filesystem::copy_file(kLatin1, copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(ThesaurusLookup(copy, "bright").empty());
    // An index that points at the wrong entry finds nothing rather than
    // another word's meanings.
    std::ofstream(ThesaurusIndex(copy), std::ios::binary) << "ISO8859-1\n1\nbright|98\n";
    EXPECT_TRUE(ThesaurusLookup(copy, "bright").empty());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(ThesaurusIndex("/a/th_x.dat"), "/a/th_x.idx");
}

TEST(Thesaurus, WordsAndMeaningsAreInTheEditorsCodePage)
{
    struct Case { const std::string* data; const char* word; std::vector<std::string> synonyms; };
    const Case cases[] = {
        // Latin-1 data: the same bytes.
        {&kLatin1, "caf\xE9", {"coffee shop", "bistro"}},
        {&kLatin1, "CAF\xC9", {"coffee shop", "bistro"}},
        // UTF-8 data: the word is spelt in UTF-8 to be found, the meanings
        // come back as Windows-1252 bytes; what the code page lacks is "?".
        {&kUtf8, "na\xEFve", {"artless", "ing\xE9nue"}},
        {&kUtf8, "NA\xCFVE", {"artless", "ing\xE9nue"}},
        {&kUtf8, "euro", {"\x80", "currency", "z?oty"}},
        {&kUtf8, "stra\xDF" "e", {"road", "Stra\xDF" "e"}},
        {&kUtf8, "\xE9", {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(firstSynonyms(*k.data, k.word), k.synonyms) << k.word;
}

TEST(Thesaurus, LooksWordsUpInTheInstalledData)
{
    ASSERT_EQ(InstalledThesaurus(), kInstalled) << "mythes-en-us is installed by tools/velanu.sh";
    EXPECT_EQ(ThesaurusEncoding(kInstalled), "UTF-8");
    const auto bright = ThesaurusLookup(kInstalled, "Bright");
    ASSERT_FALSE(bright.empty());
    EXPECT_EQ(bright.front().PartOfSpeech, "(adj)");
    const std::vector<std::string>& first = bright.front().Synonyms;
    const auto luminous = std::find(first.begin(), first.end(), "luminous");
    ASSERT_NE(luminous, first.end());
    EXPECT_EQ(bright.front().Notes[size_t(luminous - first.begin())], "(similar term)");
    // No word of the entry keeps a note.
    for (const TThesaurusMeaning& m : bright)
        for (const std::string& w : m.Synonyms) EXPECT_EQ(w.find('('), std::string::npos) << w;
    EXPECT_EQ(firstSynonyms(kInstalled, "cafe").front(), "coffeehouse");
    EXPECT_TRUE(ThesaurusLookup(kInstalled, "brightx").empty());
    // Keys across the whole index, its first and its last, are each found.
    const std::vector<std::string> keys = indexKeys(kInstalled);
    ASSERT_GT(keys.size(), 100000u);
    for (size_t i = 0; i < keys.size(); i += keys.size() / 300)
        EXPECT_FALSE(ThesaurusLookup(kInstalled, keys[i]).empty()) << keys[i];
    EXPECT_FALSE(ThesaurusLookup(kInstalled, keys.front()).empty());
    EXPECT_FALSE(ThesaurusLookup(kInstalled, keys.back()).empty());
}

} // namespace
} // namespace velanu
