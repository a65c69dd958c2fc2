#pragma once
// What the upload manager needs of the frame. The frame implements it; the
// upload manager never sees a window of the shell.
#include <string>

class QWidget;

namespace velanu {

class TBasicProject;

class TUploadFrame {
public:
    virtual ~TUploadFrame() = default;

    // The current project: root, name, FTP settings, list file.
    virtual TBasicProject& Project() = 0;
    // Parent of the upload dialog and its messages.
    virtual QWidget* DialogParent() = 0;
    // The masked one-line input titled Caption; false when cancelled.
    virtual bool AskPassword(const std::string& Caption, std::string& Password) = 0;
    // The frame steps aside while the upload manager is shown.
    virtual void HideFrame() {}
    virtual void ShowFrame() {}
    // The upload manager closed with OK: the changed-files list is done with
    // (EraseChangedFiles does the erasing).
    virtual void ClearChangedFiles() = 0;
};

// Erases the project's list of files changed since the last upload.
bool EraseChangedFiles(const TBasicProject& project);

} // namespace velanu
