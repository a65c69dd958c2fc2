#pragma once
// The project manager: creates, renames and edits projects and makes one of
// them current. It works on the frame's project object itself: choosing
// another project loads it into that object (browsing), OK saves and
// activates it, and closing without activating loads back the project the
// frame has active.
#include "site/ProjectSettings.h"

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velanu {

class TRootDir;
class TSiteFrame;

class TProjectMan : public QDialog {
public:
    explicit TProjectMan(TSiteFrame& frame, QWidget* parent = nullptr);

    // Components.
    QLabel* ProjectLabel = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTabWidget* TabbedNotebook1 = nullptr;
    QLineEdit* RootEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* FTPLoginNameEdit = nullptr;
    QLineEdit* FTPPasswordEdit = nullptr;
    QLineEdit* FTPAddressEdit = nullptr;
    QLineEdit* FTPDirEdit = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* TLabel = nullptr;
    QLabel* LinkLabel = nullptr;
    QLabel* ALinkLabel = nullptr;
    QLabel* VLinkLabel = nullptr;
    QCheckBox* BGCheckBox = nullptr;
    QCheckBox* TCheckBox = nullptr;
    QCheckBox* LinkCheckBox = nullptr;
    QCheckBox* ALinkCheckBox = nullptr;
    QCheckBox* VLinkCheckBox = nullptr;
    QCheckBox* BGImageCheckBox = nullptr;
    QLineEdit* BGImageEdit = nullptr;
    QLineEdit* HTMLEdit = nullptr;
    QLineEdit* ImagesEdit = nullptr;
    QLineEdit* WWWEdit = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* RenameButton = nullptr;
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel

    int ComboTag = 0;                 // the number of the project shown; 0: none

    std::string StyleText;
    std::string ImageText;
    int OpeningProject = 0;
    bool NotActivated = true;
    bool Updating = false;
    std::string CurrentRoot;
    // The body colours shown: [bcBackground] is the sample's background,
    // the others the font colours of the four labels.
    uint32_t Colors[5] = {};
    bool Changed = false;
    // A new root was chosen: the project's file lists no longer fit it and
    // go when the project is stored with it.
    bool RootChanged = false;

    uint32_t BackgroundColor() const { return Colors[bcBackground]; }
    static uint32_t ButtonFace();

    // Handlers, callable from tests as the controls call them.
    void LoadProject();
    void ShowBodyColors();
    void ClearBodyColors();
    void BuildBodyStyle();
    bool StoreProject(int index);
    void RootEditClick();
    void AdvancedSectionClick(QLineEdit* edit);
    void BGImageEditClick();
    void ColorCheckBoxClick(int which);
    void BGImageCheckBoxClick();
    void ColorLabelClick(int which);
    void NewButtonClick();
    void RenameButtonClick();
    void ComboBox1Change(int index);
    void BitBtn1Click();
    void ActivateProject();

    void done(int result) override;   // FormClose

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* colorBox(int which) const;
    QLabel* colorLabel(int which) const;
    void setColor(int which, uint32_t color);
    bool chooseColor(int which);
    void setPagesEnabled();

    TSiteFrame& frame_;
    TRootDir& project_;
    // The press that opened the project list's drop-down: the second click
    // of a double click lands on the drop-down, not on the list.
    QElapsedTimer listPressed_;
};

} // namespace velanu
