// The colour and table assistants for the dialog layout test, apart from the
// site dialogs whose headers do not mix with theirs.
#include "shell/MDIFrame.h"
#include "model/Prodata.h"
#include "tags/FontColorForm.h"
#include "tags/TableForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

#include <memory>
#include <vector>

namespace velanu::test {

namespace {
// The forms read the frame's fields through this for as long as they live.
TAssistantFrame& assistantFrame(TFrameForm& frame)
{
    static TAssistantFrame a;
    a = TAssistantFrame();
    a.Project = frame.Project.get();
    return a;
}
} // namespace

std::unique_ptr<QDialog> MakeFontColorForm(TFrameForm& frame, bool documentMode)
{
    auto form = std::make_unique<TFontColorForm>(assistantFrame(frame), &frame);
    if (documentMode) form->setWindowTitle("Document Colors Assistant");
    form->DocumentMode = documentMode;
    return form;
}

std::vector<QWidget*> FontColorChain(QDialog& d)
{
    auto& form = static_cast<TFontColorForm&>(d);
    std::vector<QWidget*> chain{form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.Button1, form.BitBtn1,
                                form.BitBtn2};
    if (form.DocumentMode) chain.push_back(form.TabSet);
    return chain;
}

std::unique_ptr<QDialog> MakeTableForm(TFrameForm& frame)
{
    return std::make_unique<TTableForm>(assistantFrame(frame), &frame);
}

std::vector<QWidget*> TableChain(QDialog& d)
{
    auto& form = static_cast<TTableForm&>(d);
    return {form.RowEdit, form.ColumnEdit, form.PlainRadio, form.NextButton, form.PreviewButton, form.OKBtn,
            form.CancelBtn};
}

} // namespace velanu::test
