/*
 * Builds HTML character entities from a fixed table of palette buttons and turns small-letter
 * entities into their capital forms. ButtonEntity joins a row's letter and suffix into the small
 * entity. EntityToInsert then works on that text alone, together with the mouse button used, and
 * does not look at the table again.
 */
#include "tags/Extended.h"

#include "tags/CaseText.h"

#include <algorithm>

namespace velanu {

const std::vector<TEntityButtonDef>& EntityButtons()
{
    // A function-local static, so references to its rows stay valid until the program ends; the
    // palette's button handlers keep such references. The "&&" caption shows as one ampersand,
    // because Qt takes a single one as a shortcut mark.
    static const std::vector<TEntityButtonDef> buttons = {
        {"AGrave", "\u00e0", 'a', "grave;", true, 0},
        {"AAcute", "\u00e1", 'a', "acute;", true, 0},
        {"ACirc", "\u00e2", 'a', "circ;", true, 0},
        {"AUml", "\u00e4", 'a', "uml;", true, 0},
        {"ATilde", "\u00e3", 'a', "tilde;", true, 0},
        {"ARing", "\u00e5", 'a', "ring;", true, 0},
        {"AElig", "\u00e6", 'a', "elig;", true, 0},
        {"EGrave", "\u00e8", 'e', "grave;", true, 1},
        {"EAcute", "\u00e9", 'e', "acute;", true, 1},
        {"ECirc", "\u00ea", 'e', "circ;", true, 1},
        {"EUml", "\u00eb", 'e', "uml;", true, 1},
        {"ThButton", "\u00d0", 'e', "th;", false, 1},
        {"IGrave", "\u00ec", 'i', "grave;", true, 2},
        {"IAcute", "\u00ed", 'i', "acute;", true, 2},
        {"ICirc", "\u00ee", 'i', "circ;", true, 2},
        {"IUml", "\u00ef", 'i', "uml;", true, 2},
        {"OGrave", "\u00f2", 'o', "grave;", true, 3},
        {"OCirc", "\u00f4", 'o', "circ;", true, 3},
        {"OUml", "\u00f6", 'o', "uml;", true, 3},
        {"OTilde", "\u00f5", 'o', "tilde;", true, 3},
        {"OSlash", "\u00f8", 'o', "slash;", true, 3},
        {"UGrave", "\u00f9", 'u', "grave;", true, 4},
        {"UAcute", "\u00fa", 'u', "acute;", true, 4},
        {"UCirc", "\u00fb", 'u', "circ;", true, 4},
        {"UUml", "\u00fc", 'u', "uml;", true, 4},
        {"YAcute", "\u00fd", 'y', "acute;", true, 5},
        {"YUml", "\u00ff", 'y', "uml;", true, 5},
        {"LessButton", "<", 'l', "t;", false, 5},
        {"GreaterButton", ">", 'g', "t;", false, 5},
        {"CCedil", "\u00e7", 'c', "cedil;", true, 6},
        {"NTilde", "\u00f1", 'n', "tilde;", true, 6},
        {"SzLig", "\u00df", 's', "zlig;", true, 6},
        {"Thorn", "\u00de", 't', "horn;", true, 6},
        {"Netscapism1", "&&", 0, "&amp;", false, 6},
        {"Netscapism2", "\u00a9", 0, "&copy;", false, 6},
        {"Netscapism3", "\u00ae", 0, "&reg;", false, 6},
    };
    return buttons;
}

std::string ButtonEntity(const TEntityButtonDef& button)
{
    // A zero Tag must not reach the concatenation below, where it would put a NUL byte after the
    // ampersand.
    if (button.Tag == 0)
        return button.Suffix;
    return std::string("&") + button.Tag + button.Suffix;
}

std::string EntityToInsert(const std::string& entity, bool rightButton)
{
    if (!rightButton)
        return entity;
    // Capitals whose entity is not the small one's with its first letter raised.
    if (entity == "&thorn;" || entity == "&eth;")
        return UpperCaseAscii(entity);
    // Two letters are raised here, which neither raising the whole name nor raising its first
    // letter would give.
    if (entity == "&aelig;")
        return "&AElig;";
    // These have no capital form: raising the first letter of "&szlig;" would give "&Szlig;",
    // which is no HTML entity.
    if (entity == "&szlig;" || entity == "&lt;" || entity == "&gt;" || entity == "&amp;" ||
        entity == "&copy;" || entity == "&reg;")
        return entity;
    // "&agrave;" splits into "&a" and "grave;" and becomes "&Agrave;". The min keeps substr from
    // throwing on a text shorter than two bytes.
    return UpperCaseAscii(entity.substr(0, 2)) + entity.substr(std::min<size_t>(2, entity.size()));
}

} // namespace velanu
