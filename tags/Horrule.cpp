/*
 * Assembles a rule's tag from its fields, adding an attribute only when its flag is on.
 */
#include "tags/Horrule.h"

#include "tags/CaseText.h"

namespace velanu {

std::string CaseWord(const std::string& word, uint8_t caseStyle)
{
    return caseStyle == 0 ? UpperCaseAscii(word) : LowerCaseAscii(word);
}

std::string BuildHRTag(const THRFields& f, uint8_t caseStyle)
{
    // Only style 1 lowers the tag name, while CaseWord lowers attribute words for every nonzero
    // style; style 2 mixes HR with width=.
    std::string tag = caseStyle == 1 ? "<hr" : "<HR";
    if (f.SizeOn)
        tag += CaseWord(" size=", caseStyle) + f.Size;
    if (f.WidthOn)
        tag += CaseWord(" width=", caseStyle) + f.Width1 + f.Width2 + "%";
    if (f.AlignOn)
        tag += CaseWord(" align=", caseStyle) + f.Align;
    if (f.NoShade)
        tag += CaseWord(" noshade", caseStyle);
    tag += ">";
    return tag;
}

} // namespace velanu
