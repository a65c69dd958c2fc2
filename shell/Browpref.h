#pragma once
// Browser preferences ("Test Preferences"): which browsers the preview
// drives and where their programs are. Every change is written to section
// Browsers of the configuration file at once and handed to the frame through
// OnSave, so the next preview uses it; Cancel only closes the dialog.
#include "model/ConfigFile.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;

namespace velanu {

class TBrowserForm : public QDialog {
    Q_OBJECT
public:
    TBrowserForm(const TBrowserSettings& browsers, std::string iniFileName,
                 QWidget* parent = nullptr);

    // The settings as they stand, the frame's fields mirrored.
    TBrowserSettings Browsers;
    // After every write; the frame copies the values into its fields.
    std::function<void(TBrowserForm& sender, const TBrowserSettings& browsers)> OnSave;

    bool Loading = false;

    QCheckBox *NetscapeCheck = nullptr, *ExplorerCheck = nullptr, *MosaicCheck = nullptr;
    QPushButton *NetscapeButton = nullptr, *ExplorerButton = nullptr, *MosaicButton = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

    void NetscapeButtonClick();
    void ExplorerButtonClick();
    void MosaicButtonClick();
    void BrowserCheckClick(QObject* sender);
    void BitBtn1Click();
    // Writes the three Run flags; with an Install button as sender also that
    // browser's program (Chosen).
    void SaveBrowsersSection(QObject* sender, const std::string& chosen = {});

private:
    void FormCreate();
    // The open dialog of one Install button; empty when cancelled.
    std::string ChooseProgram(const QString& title, const std::string& known);

    std::string iniFileName_;
    std::string lastFolder_ = "/usr/bin";
};

// The open dialog's start folder for a browser program: the folder of the
// known program, else Fallback.
std::string ProgramStartFolder(const std::string& known, const std::string& fallback);

} // namespace velanu
