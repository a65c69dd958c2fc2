#include "shell/MDIEdit.h"

#include "shell/MDIFrame.h"
#include "shell/model/Prodata.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QToolButton>

namespace velanu {

TEditForm::TEditForm(TFrameForm& frame) : QWidget(nullptr), frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle("Untitled");
    FileName.clear();
    TabIndex = frame_.AddFileTab(this, windowTitle());
    frame_.ShowPathName(this, "", 0);
    NewProjectFileMode = false;
}

TEditForm::~TEditForm() = default;

QString TEditForm::CaretText(bool empty, bool lineUnknown, int32_t line, int32_t column)
{
    if (empty) return {};
    if (lineUnknown) return QString("Line ??? Char %1").arg(column);
    return QString("Line %1 Char %2").arg(line + 1).arg(column);
}

void TEditForm::Memo1StateChange(uint16_t w)
{
    if (w == LastState) return;
    TFrameForm& f = frame_;
    auto on = [&](uint16_t bit) { return (w & bit) != 0; };
    f.Undo1->setEnabled(on(esCanUndo));
    f.Redo1->setEnabled(on(esCanRedo));
    const bool sel = on(esSelection);
    for (QAction* a : {f.Cut1, f.Copy1, f.FlipCapitals1}) a->setEnabled(sel);
    for (QToolButton* b : {f.CutButton, f.CopyButton}) b->setEnabled(sel);
    f.Paste1->setEnabled(on(esClipboardText));
    f.PasteButton->setEnabled(on(esClipboardText));
    NotEmpty = !on(esEmpty);
    // Find, Replace and Go to line follow NotEmpty once their dialogs exist.

    if (on(esModified)) {
        f.FileButton4->setEnabled(true);
        f.SaveFile1->setEnabled(true);
        f.ModifiedPanel->setText(" Modified");
    } else {
        f.FileButton4->setEnabled(FileName.empty());
        f.SaveFile1->setEnabled(false);
        f.ModifiedPanel->clear();
    }
    f.InsertPanel->setText(on(esInsert) ? "  Insert" : "  Overwrite");
    LastState = w;
}

void TEditForm::FormActivate()
{
    if (TabIndex > -1) frame_.SelectFileTab(TabIndex);
    frame_.ShowPathName(this, FileName, Tag);
}

void TEditForm::FormResize(bool maximized)
{
    if (maximized) {
        if (!MaximizedCounted) {
            frame_.SetChildState(frame_.ChildState + 1);
            MaximizedCounted = true;
        }
    } else if (MaximizedCounted) {
        frame_.SetChildState(frame_.ChildState - 1);
        MaximizedCounted = false;
    }
}

bool TEditForm::FormCloseQuery()
{
    if (EditorState() & esModified) {
        const std::string text = "Save Changes to '" + windowTitle().toStdString() + "'?";
        switch (prompter().MessageDlg(text, mtConfirmation, mbYesNoCancel)) {
        case mrCancel:
            return false;
        case mrYes:
            // Saving comes with the editor control.
            break;
        default:
            break;
        }
    }
    if (frame_.ChildCount() == 1) frame_.ShowEditItems(false);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->isMaximized()) frame_.SetChildState(frame_.ChildState + 1);
    frame_.LineCounter->clear();
    frame_.PathNamePanel->clear();
    return true;
}

void TEditForm::closeEvent(QCloseEvent* event)
{
    if (closingWithFrame_ || closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TEditForm::FormClose()
{
    closed_ = true;
    if (Tag > 0 && frame_.Project) frame_.Project->RemoveOpenFile(FileName);
    frame_.DeleteFileTab(TabIndex);
    TabIndex = -1;
}

void TEditForm::CloseWithFrame()
{
    closingWithFrame_ = true;
}

void TEditForm::Close1Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void TEditForm::SetFont()
{
    std::optional<FontChoice> chosen =
        prompter().ChooseFont({frame_.EditorFont.family().toStdString(),
                               frame_.EditorFont.pointSize(), false, false});
    if (!chosen) return;
    // Name and size only; style and colour stay as they are.
    frame_.EditorFont.setFamily(QString::fromStdString(chosen->name));
    if (chosen->size > 0) frame_.EditorFont.setPointSize(chosen->size);
    frame_.ApplyEditorFont();
}

void TEditForm::SetWordWrap() {}
void TEditForm::ApplyFont(const QFont&) {}
void TEditForm::EditBlock(int) {}
void TEditForm::UndoRedo(bool) {}
void TEditForm::ApplyCaseStyle(int) {}
void TEditForm::ApplyUndoLevel(int) {}
void TEditForm::InsertText(const std::string&) {}
void TEditForm::InsertTags(const std::string&, const std::string&, int32_t) {}

} // namespace velanu
