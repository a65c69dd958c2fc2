#pragma once
// The site commands put on the frame: the project manager, the file assembly
// builder and the upload manager, each seeing the frame only through its
// own interface. Also the project switch that the project manager asks for.
#include "model/Prodata.h"
#include "site/SiteFrame.h"
#include "site/UploadFrame.h"

#include <QObject>

namespace velanu {

class TFrameForm;

class TFrameSite : public QObject, public TSiteFrame, public TUploadFrame {
    Q_OBJECT
public:
    // Parented to the frame, which frees it.
    explicit TFrameSite(TFrameForm& frame);

    // One object serves both interfaces: the project is the frame's one
    // current-project object.
    TRootDir& Project() override;
    QWidget* DialogParent() override;
    void SetOpenFileDialogDir(const std::string& folder) override;
    bool OpenProject() override;
    void ShowProjectMenuItems() override;
    bool PickProjectFile(const std::string& caption, const std::vector<std::string>& names,
                         std::string& chosen) override;
    void Test(const std::string& fileName) override;
    bool AskPassword(const std::string& caption, std::string& password) override;
    void HideFrame() override;
    void ShowFrame() override;
    void ClearChangedFiles() override;

    // The menu commands.
    void SelectProject1Click();
    void FileAssembly1Click();
    void Upload1Click();

private:
    TFrameForm& frame_;
};

// The frame's site commands, made on first use.
TFrameSite& FrameSite(TFrameForm& frame);

} // namespace velanu
