#pragma once
// What the project manager and the file assembly builder need of the frame.
// The frame implements it; neither dialog sees a window of the shell.
#include <string>
#include <vector>

class QWidget;

namespace velanu {

class TRootDir;

class TSiteFrame {
public:
    virtual ~TSiteFrame() = default;

    // The frame's current-project object; the dialogs load and save it.
    virtual TRootDir& Project() = 0;
    // Parent of the dialogs, so that closing one never ends the program.
    virtual QWidget* DialogParent() = 0;
    // The folder where the frame's open dialog starts.
    virtual void SetOpenFileDialogDir(const std::string& folder) = 0;
    // Switches the frame to Project()'s CurrentProject: open files exchanged,
    // children closed, caption, retained files reopened, projects pop-up.
    // False when a window kept its unsaved text: the previous project is
    // then current again and nothing has moved.
    virtual bool OpenProject() = 0;
    // The File menu's project items, shown once a first project exists.
    virtual void ShowProjectMenuItems() = 0;
    // The project file picker, one choice among Names; false when cancelled.
    virtual bool PickProjectFile(const std::string& caption, const std::vector<std::string>& names,
                                 std::string& chosen) = 0;
    // Shows a file (its full name) in the browsers.
    virtual void Test(const std::string& fileName) = 0;
    // The frame steps aside while the assembly builder is shown.
    virtual void HideFrame() {}
    virtual void ShowFrame() {}
};

// The frame's commands: each creates its dialog parented to the frame,
// shows it modally and frees it.
void ShowProjectManager(TSiteFrame& frame);
void ShowFileAssembly(TSiteFrame& frame);

} // namespace velanu
