/*
 * Runs each dialog as a local form object that is gone when the method returns, so results are
 * copied out before that. Anything but Accepted counts as a cancel: the caller's fields stay
 * untouched, or the optional comes back empty.
 */
#include "tags/QtTagDialogs.h"

#include "tags/FormsInputForm.h"
#include "tags/HRForm.h"
#include "tags/ImageForm.h"
#include "tags/URLForm.h"

namespace velanu {

bool TQtTagDialogs::ShowURLForm(TURLFields& fields)
{
    TURLForm form(parent_);
    form.SetFields(fields);
    if (form.exec() != QDialog::Accepted)
        return false;
    fields = form.Fields();
    return true;
}

bool TQtTagDialogs::ShowImageForm(TImageFields& fields)
{
    TImageForm form(parent_);
    form.SetFields(fields);
    if (form.exec() != QDialog::Accepted)
        return false;
    fields = form.Fields();
    return true;
}

std::optional<std::string> TQtTagDialogs::ShowInputForm(uint8_t caseStyle)
{
    TFormsInputForm form(parent_);
    // Set before exec, so the form has the style while it runs.
    form.CaseStyle = caseStyle;
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.InputTag;
}

std::optional<std::string> TQtTagDialogs::ShowHRForm(uint8_t caseStyle)
{
    THRForm form(caseStyle, parent_);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.HRTag;
}

} // namespace velanu
