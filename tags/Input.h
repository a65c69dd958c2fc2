#pragma once
// The form-field assistant's values and the <INPUT> tag they make. Which
// attributes a field carries follows from its type alone, never from which
// controls happen to be visible.
#include <cstdint>
#include <string>

namespace velanu {

enum TInputType { itText, itPassword, itHidden, itCheckbox, itRadio, itSubmit, itReset };

struct TInputFields {
    TInputType Type = itText;
    std::string Name;
    std::string Value;
    std::string Size1;        // first size edit
    std::string Size2;        // second size edit ("by")
    std::string MaxLength;
    bool Checked = false;
};

bool InputHasName(TInputType type);       // all but Submit and Reset
bool InputHasSize(TInputType type);       // size and max length: Text, Password
bool InputHasChecked(TInputType type);    // Checkbox, Radio

// ` TYPE="TEXT"` and so on, as written before any case change.
const char* InputTypeText(TInputType type);

std::string BuildInputTag(const TInputFields& fields, uint8_t caseStyle);

} // namespace velanu
