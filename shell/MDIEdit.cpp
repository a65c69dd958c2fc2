#include "shell/MDIEdit.h"

#include "shell/MDIFrame.h"
#include "shell/Application.h"
#include "shell/model/Prodata.h"
#include "editor/FastFind/FastReplacer.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace velanu {

TEditForm::TEditForm(TFrameForm& frame) : QWidget(nullptr), frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle("Untitled");
    FileName.clear();
    TabIndex = frame_.AddFileTab(this, windowTitle());
    frame_.ShowPathName(this, "", 0);
    NewProjectFileMode = false;
    if (frame_.Project) SaveDialogInitialDir = frame_.Project->GetHTMLDir();
}

TEditForm::~TEditForm() = default;

namespace {
const char* const kSaveFilter = "HTML Files (*.htm)|*.htm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const char* const kNewProjectFileTitle = "Please give the name for the new Project File";

std::string namePart(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void TEditForm::EditorOpen(const std::string& name)
{
    throw std::runtime_error("Cannot open " + name + ": no editor control in this build");
}

void TEditForm::EditorSave(const std::string& name)
{
    throw std::runtime_error("Cannot save " + name + ": no editor control in this build");
}

void TEditForm::Open(const std::string& name)
{
    try {
        EditorOpen(name);
    } catch (...) {
        // The start-up reopen takes a file that fails off the retained list.
        if (frame_.ReopenPending && frame_.Project) frame_.Project->RemoveOpenFile(name);
        throw;
    }
    FileName = name;
    setWindowTitle(QString::fromLocal8Bit(namePart(FileName).c_str()));
    frame_.RenameFileTab(TabIndex, windowTitle());
    frame_.ShowPathName(this, FileName, Tag);
}

FileDialogRequest TEditForm::SaveRequest() const
{
    FileDialogRequest r;
    r.title = SaveDialogTitle;
    r.filter = kSaveFilter;
    r.initialDir = SaveDialogInitialDir;
    r.fileName = FileName;
    r.defaultExt = "htm";
    return r;
}

void TEditForm::SetNameShown()
{
    setWindowTitle(QString::fromLocal8Bit(namePart(FileName).c_str()));
    frame_.RenameFileTab(TabIndex, windowTitle());
}

bool TEditForm::Save1Click()
{
    // The on-disk search must not hold the file while it is replaced.
    if (frame_.Replacer) frame_.Replacer->Close();
    if (FileName.empty()) return SaveAs1Click();
    try {
        EditorSave(FileName);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
    if (Tag > 0 && frame_.Project) {
        TRootDir& project = *frame_.Project;
        std::string name = FileName;
        if (project.MakeRootRelative(name)) {
            project.AddToFileLists(name);
            auto& open = project.OpenFiles;
            if (std::find(open.begin(), open.end(), FileName) == open.end()) open.push_back(FileName);
        }
    }
    return true;
}

bool TEditForm::SaveAs1Click()
{
    if (frame_.Replacer) frame_.Replacer->Close();
    TRootDir* project = frame_.Project.get();
    if (Tag > 0 && project && !project->RootDir.empty() &&
        (SaveDialogInitialDir + "/").rfind(project->RootDir, 0) != 0)
        SaveDialogInitialDir = project->GetHTMLDir();
    const bool newProjectFile = NewProjectFileMode;
    const std::string title = SaveDialogTitle;
    if (newProjectFile) SaveDialogTitle = kNewProjectFileTitle;
    struct EndMode {
        TEditForm& c;
        bool on;
        std::string title;
        ~EndMode() { if (on) { c.SaveDialogTitle = title; c.NewProjectFileMode = false; } }
    } endMode{*this, newProjectFile, title};

    std::optional<std::string> chosen = prompter().SaveFile(SaveRequest());
    if (!chosen || chosen->empty()) return false;
    if (Tag > 0 && project) {
        std::string name = *chosen;
        if (!project->MakeRootRelative(name)) return false;
    }
    // Linux names are case-sensitive: the name is kept as chosen.
    FileName = *chosen;
    frame_.PathNamePanel->setText("  " + QString::fromLocal8Bit(FileName.c_str()));
    SetNameShown();
    return Save1Click();
}

bool TEditForm::SaveAsNewProjectFile()
{
    prompter().MessageDlg(frame_.SaveFirstMessage, mtInformation, mbOK);
    NewProjectFileMode = true;
    Save1Click();
    return !FileName.empty();
}

void TEditForm::Memo1SaveNewFile()
{
    FileDialogRequest request = SaveRequest();
    std::optional<std::string> chosen = prompter().SaveFile(request);
    if (!chosen) return;
    FileName = *chosen;
    TRootDir* project = frame_.Project.get();
    if (Tag > 0 && project) {
        std::string name = FileName;
        if (project->MakeRootRelative(name)) {
            project->AddToFileLists(name);
        } else if (prompter().MessageDlg("Do you want to save this file as member of this project?",
                                         mtConfirmation, mbYes | mbNo) == mrYes) {
            request.fileName.clear();
            if (std::optional<std::string> again = prompter().SaveFile(request)) {
                FileName = *again;
                name = FileName;
                if (project->MakeRootRelative(name)) {
                    project->AddToFileLists(name);
                } else {
                    prompter().MessageDlg("File will be saved anyway.", mtInformation, mbOK);
                    Tag = 0;
                }
            } else {
                if (std::optional<std::string> third = prompter().SaveFile(request))
                    FileName = *third;
                Tag = 0;
            }
        } else {
            Tag = 0;
        }
    }
    SetNameShown();
    EditorSave(FileName);
}

TModalResult TEditForm::Memo1SaveModified()
{
    return prompter().MessageDlg(windowTitle().toStdString() + " has been Modified, Save File?",
                                 mtConfirmation, mbYesNoCancel);
}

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
            // A save that fails or is cancelled keeps the window and its text.
            Save1Click();
            if (EditorState() & esModified) return false;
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
void TEditForm::InsertFile(const std::string&) {}
void TEditForm::InsertTags(const std::string&, const std::string&, int32_t) {}

} // namespace velanu
