// The frame's projects pop-up, the project switch and the project data box.
#include "shell/MDIFrame.h"

#include "shell/MDIEdit.h"
#include "model/ConfigFile.h"
#include "model/Prodata.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace velanu {

// Only adds entries, so the menu must be empty beforehand. Each entry carries its project number,
// from 1 up, which ProjectItemClick reads back. The current project's entry is disabled.
void TFrameForm::FillProjectsPopup()
{
    IniFile ini = OpenConfigFile(iniFileName_);
    for (int n = 1; n <= Project->ProjectCount; ++n) {
        QAction* item = ProjectsPopup->addAction(
            QString::fromStdString(ini.ReadString(projectkeys::ProjectSection(n), "Name", "None")));
        item->setProperty("Tag", n);
        item->setEnabled(n != Project->CurrentProject);
        // Queued: the switch rebuilds the pop-up, which deletes this item.
        connect(item, &QAction::triggered, item, [this, item] { ProjectItemClick(item); },
                Qt::QueuedConnection);
    }
}

void TFrameForm::RebuildProjectsPopup()
{
    if (!Project || Project->NoProject) return;
    const QList<QAction*> items = ProjectsPopup->actions();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Taken out at once, so the refill starts with an empty menu, but deleted later, as one of
        // these may be the item whose click is being handled.
        ProjectsPopup->removeAction(*it);
        (*it)->deleteLater();
    }
    FillProjectsPopup();
}

void TFrameForm::ProjectItemClick(QObject* sender)
{
    const int n = TagOf(sender);
    // With three projects, tags 0 and 4 are dropped here, and so is the number of the current
    // project.
    if (!Project || n < 1 || n > Project->ProjectCount || n == Project->CurrentProject) return;
    // The new project is loaded before the windows are asked. If one refuses, OpenProject has
    // already put the previous project back, and the return below keeps the settings file on the
    // old number.
    Project->LoadProject(n);
    if (!OpenProject(sender)) return;
    IniFile ini = OpenConfigFile(iniFileName_);
    ReportWrite(ini.WriteInteger(projectkeys::Global, projectkeys::CurrentProject, Project->CurrentProject),
                iniFileName_);
}

bool TFrameForm::OpenProject(QObject*)
{
    // Every child answers its question before anything moves: after a
    // Cancel the old project stays current with all its windows.
    const std::vector<TEditForm*> children = Children();
    // This pass only asks and closes nothing, so a refusal by the last child asked still finds all
    // windows open.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->FormCloseQuery()) {
            Project->ReloadPrevious();
            return false;
        }
    }
    ReportWrite(Project->SwitchOpenFiles(), Project->IniFile);
    // The old project's files are recorded: the windows go without leaving
    // the new project's list.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // The vector is a copy of the frame's list, so closing children does not disturb the loop.
        TEditForm* child = *it;
        child->CloseWithFrame();
        DeleteFileTab(child->TabIndex);
        // The tab no longer exists, so the child must not keep its index while it closes.
        child->TabIndex = -1;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) {
            MdiArea->removeSubWindow(sub);
            sub->close();
        } else {
            child->close();
        }
    }
    if (!children.empty()) ShowEditItems(false);
    LineCounter->clear();
    PathNamePanel->clear();
    setWindowTitle(QString::fromStdString("Velanu [" + Project->Name + "]"));
    OpenFileDialogInitialDir = Project->GetHTMLDir();
    PaintBox1->update();
    if (Project->RetainOpenFiles && !Project->OpenFiles.empty()) {
        // Set before the call, so that FormShow finds it raised.
        ReopenPending = true;
        FormShow();
    }
    // Comes after the switch, so that the new project's entry is the disabled one and the old
    // project can be picked again.
    RebuildProjectsPopup();
    return true;
}

void TFrameForm::DocStatistics()
{
    if (!Project) return;
    prompter().MessageDlg("This project's main data...\n\n" + Project->Name + "\n" + Project->Root +
                              "\n" + Project->HTML + "\n" + Project->Images + "\n",
                          mtCustom, mbOK);
}

} // namespace velanu
