// The character entity palette's buttons and the capital forms of their entities.
#include "tags/Extended.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velanu {
namespace {

// Each palette button is looked up by name in a table of expected texts. A button that is renamed
// or added without an entry here fails the lookup, so the table must change together with the
// palette.
TEST(EntityPalette, EveryButtonGivesAValidEntityAndCapital)
{
    // entity, then what a right-button release inserts (mouse-up buttons only).
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"AGrave", {"&agrave;", "&Agrave;"}}, {"AAcute", {"&aacute;", "&Aacute;"}},
        {"ACirc", {"&acirc;", "&Acirc;"}},    {"AUml", {"&auml;", "&Auml;"}},
        {"ATilde", {"&atilde;", "&Atilde;"}}, {"ARing", {"&aring;", "&Aring;"}},
        {"AElig", {"&aelig;", "&AElig;"}},    {"EGrave", {"&egrave;", "&Egrave;"}},
        {"EAcute", {"&eacute;", "&Eacute;"}}, {"ECirc", {"&ecirc;", "&Ecirc;"}},
        {"EUml", {"&euml;", "&Euml;"}},       {"ThButton", {"&eth;", ""}},
        {"IGrave", {"&igrave;", "&Igrave;"}}, {"IAcute", {"&iacute;", "&Iacute;"}},
        {"ICirc", {"&icirc;", "&Icirc;"}},    {"IUml", {"&iuml;", "&Iuml;"}},
        {"OGrave", {"&ograve;", "&Ograve;"}}, {"OCirc", {"&ocirc;", "&Ocirc;"}},
        {"OUml", {"&ouml;", "&Ouml;"}},       {"OTilde", {"&otilde;", "&Otilde;"}},
        {"OSlash", {"&oslash;", "&Oslash;"}}, {"UGrave", {"&ugrave;", "&Ugrave;"}},
        {"UAcute", {"&uacute;", "&Uacute;"}}, {"UCirc", {"&ucirc;", "&Ucirc;"}},
        {"UUml", {"&uuml;", "&Uuml;"}},       {"YAcute", {"&yacute;", "&Yacute;"}},
        {"YUml", {"&yuml;", "&Yuml;"}},       {"LessButton", {"&lt;", ""}},
        {"GreaterButton", {"&gt;", ""}},      {"CCedil", {"&ccedil;", "&Ccedil;"}},
        {"NTilde", {"&ntilde;", "&Ntilde;"}}, {"SzLig", {"&szlig;", "&szlig;"}},
        {"Thorn", {"&thorn;", "&THORN;"}},    {"Netscapism1", {"&amp;", ""}},
        {"Netscapism2", {"&copy;", ""}},      {"Netscapism3", {"&reg;", ""}},
    };
    const auto& buttons = EntityButtons();
    // The loop below visits only buttons that exist, so a button dropped from the palette shows up
    // here, as a count other than 36.
    ASSERT_EQ(buttons.size(), expected.size());
    std::map<int, int> perRow;
    int lastRow = 0;
    for (const TEntityButtonDef& b : buttons) {
        SCOPED_TRACE(b.Name);
        const auto it = expected.find(b.Name);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(ButtonEntity(b), it->second.first);
        // An empty second text means the button takes no mouse-up. SzLig has one although its
        // capital form equals its plain one.
        EXPECT_EQ(b.MouseUp, !it->second.second.empty());
        if (b.MouseUp) {
            EXPECT_EQ(EntityToInsert(ButtonEntity(b), true), it->second.second);
        }
        EXPECT_EQ(EntityToInsert(ButtonEntity(b), false), it->second.first);
        // The list has to be in row order: a row number may repeat or grow, but not fall back.
        EXPECT_GE(b.Row, lastRow);
        lastRow = b.Row;
        ++perRow[b.Row];
    }
    // Buttons per row, counted from row 0. The seven counts add up to the 36 entries of the table.
    EXPECT_EQ(perRow, (std::map<int, int>{{0, 7}, {1, 5}, {2, 4}, {3, 5}, {4, 4}, {5, 4}, {6, 7}}));
    // The signs are never raised, whatever the caller asks.
    EXPECT_EQ(EntityToInsert("&lt;", true), "&lt;");
    // Raising depends on the entity, not on the button: ThButton has no mouse-up, yet its entity
    // still has a capital form when asked for.
    EXPECT_EQ(EntityToInsert("&eth;", true), "&ETH;");
}

} // namespace
} // namespace velanu
