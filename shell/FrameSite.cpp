/*
 * Connects the frame's site commands to the dialogs that carry them out. The click methods hand
 * this object to the project manager, the file assembly builder or the upload manager, and those
 * reach the frame through the overrides, which mostly just forward. The project is taken from the
 * frame at each call, so a command needs the frame to hold one by the time it runs.
 */
#include "shell/FrameSite.h"

#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"
#include "shell/Sfile.h"
#include "platform/qt/Str_dlg.h"
#include "model/Prodata.h"
#include "site/UploadForm.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace velanu {

TFrameSite::TFrameSite(TFrameForm& frame) : QObject(&frame), frame_(frame)
{
    // FrameSite() looks for this name among the frame's direct children. Without it each call
    // would make another object and connect the actions again.
    setObjectName("FrameSite");
    struct Item { QAction* action; void (TFrameSite::*run)(); };
    for (const Item& i : {Item{frame.ProjectManager1, &TFrameSite::SelectProject1Click},
                          Item{frame.FileAssembly2, &TFrameSite::FileAssembly1Click},
                          Item{frame.Upload1, &TFrameSite::Upload1Click}}) {
        if (!i.action) continue;
        // The method pointer is copied into the lambda because the table entry is gone by the time
        // the action fires.
        connect(i.action, &QAction::triggered, this, [this, run = i.run] { (this->*run)(); });
    }
    if (frame.FTPButton)
        connect(frame.FTPButton, &QToolButton::clicked, this, &TFrameSite::Upload1Click);
}

TFrameSite& FrameSite(TFrameForm& frame)
{
    if (auto* site = frame.findChild<TFrameSite*>("FrameSite", Qt::FindDirectChildrenOnly))
        return *site;
    return *new TFrameSite(frame);
}

TRootDir& TFrameSite::Project() { return *frame_.Project; }

QWidget* TFrameSite::DialogParent() { return &frame_; }

void TFrameSite::SetOpenFileDialogDir(const std::string& folder)
{
    frame_.OpenFileDialogInitialDir = folder;
}

// The frame's own switch, shared with the projects pop-up, so that every
// window answers its question before anything moves.
bool TFrameSite::OpenProject() { return frame_.OpenProject(&frame_); }

void TFrameSite::ShowProjectMenuItems() { frame_.ShowProjectMenuItems(); }

// Returns true only for an accepted, non-empty entry. In every other case chosen keeps the
// caller's value.
bool TFrameSite::PickProjectFile(const std::string& caption, const std::vector<std::string>& names,
                                 std::string& chosen)
{
    TSelectFileForm picker(frame_);
    picker.setWindowTitle(QString::fromStdString(caption));
    picker.SetMultiSelect(false);
    picker.Fill(names);
    if (picker.exec() != QDialog::Accepted) return false;
    const std::string entry = picker.CurrentEntry();
    if (entry.empty()) return false;
    chosen = entry;
    return true;
}

void TFrameSite::Test(const std::string& fileName) { frame_.Test(&frame_, fileName); }

bool TFrameSite::AskPassword(const std::string& caption, std::string& password)
{
    TGetStringForm input(&frame_);
    input.setWindowTitle(QString::fromStdString(caption));
    input.SetPasswordMode(true);
    // An empty password is a valid answer.
    input.RequireText = false;
    input.BitBtn1->setEnabled(true);
    if (input.exec() != QDialog::Accepted) return false;
    // Written only after the box is accepted, so a cancel leaves the caller's string as it was.
    password = input.HiddenText();
    return true;
}

void TFrameSite::HideFrame() { frame_.hide(); }

void TFrameSite::ShowFrame() { frame_.show(); }

void TFrameSite::ClearChangedFiles()
{
    // The outcome of the write goes to ReportWrite with the list file's name instead of being
    // dropped.
    ReportWrite(EraseChangedFiles(*frame_.Project), frame_.Project->GetProjectIniName());
}

void TFrameSite::SelectProject1Click() { ShowProjectManager(*this); }

void TFrameSite::FileAssembly1Click()
{
    const TRootDir& project = *frame_.Project;
    // Projects are numbered from 1, so 0 means that none is current.
    if (project.NoProject || project.CurrentProject == 0) {
        prompter().MessageDlg("Sorry, you need to select a project first.", mtError, mbOK);
        return;
    }
    ShowFileAssembly(*this);
}

void TFrameSite::Upload1Click() { RunUploadManager(*this); }

} // namespace velanu
