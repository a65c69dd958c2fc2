/*
 * Writes an INPUT tag from the form-field values, with the three predicates deciding by type which
 * attributes appear. Style 0 gives upper case throughout, style 1 lower case, and other values an
 * upper case tag name with lower case attributes.
 */
#include "tags/Input.h"

#include "tags/CaseText.h"

namespace velanu {

bool InputHasName(TInputType type) { return type != itSubmit && type != itReset; }
bool InputHasSize(TInputType type) { return type == itText || type == itPassword; }
bool InputHasChecked(TInputType type) { return type == itCheckbox || type == itRadio; }

const char* InputTypeText(TInputType type)
{
    switch (type) {
    case itText: return " TYPE=\"TEXT\"";
    case itPassword: return " TYPE=\"PASSWORD\"";
    case itHidden: return " TYPE=\"HIDDEN\"";
    case itCheckbox: return " TYPE=\"CHECKBOX\"";
    case itRadio: return " TYPE=\"RADIO\"";
    case itSubmit: return " TYPE=\"SUBMIT\"";
    case itReset: return " TYPE=\"RESET\"";
    }
    // Reached only by a value outside the enumeration, which is then treated as a text field.
    return " TYPE=\"TEXT\"";
}

std::string BuildInputTag(const TInputFields& f, uint8_t caseStyle)
{
    const bool upper = caseStyle == 0;
    std::string tag = upper ? InputTypeText(f.Type) : LowerCaseAscii(InputTypeText(f.Type));
    // Shown edits are written even when empty: the field is there to be filled in.
    if (InputHasName(f.Type))
        tag += (upper ? " NAME=\"" : " name=\"") + f.Name + "\"";
    // VALUE is written for every type, even when empty.
    tag += (upper ? " VALUE=\"" : " value=\"") + f.Value + "\"";
    if (InputHasSize(f.Type)) {
        // The two size edits are joined by a comma: "20" and "4" give SIZE=20,4.
        tag += (upper ? " SIZE=" : " size=") + f.Size1 + "," + f.Size2;
        tag += (upper ? " MAXLENGTH=" : " maxlength=") + f.MaxLength;
    }
    if (InputHasChecked(f.Type) && f.Checked)
        tag += upper ? " CHECKED" : " checked";
    return (caseStyle == 1 ? "<input" : "<INPUT") + tag + ">";
}

} // namespace velanu
