#pragma once
// The first-run wizard ("Getting started"): runs when the configuration file
// holds no project yet. It finds or asks for the web browser, asks for the
// first project's name, root folder, e-mail address and FTP data, and
// optionally collects existing HTML files dropped onto it. Finish writes the
// global section, section Browsers and section Project1 of the configuration
// file, and P1.INI for the collected files; Cancel writes nothing.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velanu {

class TFrameForm;

// A browser program found on the search path (a PATH value: folders apart
// by ':'), trying the system's default browser first, then the common ones,
// then the desktop's opener. Empty when there is none.
std::string FindBrowserProgram(const std::string& searchPath);

// What the wizard needs from its surroundings.
struct TInstallPlaces {
    std::string IniFileName;    // VELANU.INI; P1.INI goes into its folder
    std::string StartRoot;      // the root folder offered first
    std::string SearchPath;     // where browsers are looked for (a PATH value)
};
// The places of this process: the settings folder, the home folder, $PATH.
TInstallPlaces CurrentInstallPlaces();

class TInstallForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstallForm(TInstallPlaces places, QWidget* parent = nullptr);

    bool BrowserFound = false;

    enum TPage { BrowserPage, ProjectPage, InternetPage, FinalPage, ImportPage };
    int PageIndex() const;

    QStackedWidget* Notebook = nullptr;
    QPushButton *PreviousButton = nullptr, *NextButton = nullptr, *FinishButton = nullptr,
                *CancelBtn = nullptr;
    QRadioButton *NetscapeRadio = nullptr, *MosaicRadio = nullptr, *ExplorerRadio = nullptr;
    QPushButton *NetscapeButton = nullptr, *MosaicButton = nullptr, *ExplorerButton = nullptr;
    QLabel *NetscapeLabel = nullptr, *MosaicLabel = nullptr, *ExplorerLabel = nullptr;
    QLineEdit* ProjectNameEdit = nullptr;
    QLabel* HomepageDirLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLineEdit *EmailEdit = nullptr, *DomainEdit = nullptr, *InlogEdit = nullptr,
              *UploadEdit = nullptr;
    QRadioButton *YesImportRadio = nullptr, *NoImportRadio = nullptr;
    QLabel* HomepageDirLabel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;

    void NextButtonClick();
    void PreviousButtonClick();
    void BrowserButtonClick(QObject* sender);
    void HomepageDirBtnClick();
    void EmailEditExit();
    void ImportRadioClick(QObject* sender);
    // Writes the settings and closes with OK; stays open when the
    // configuration file cannot be written.
    void FinishButtonClick();
    // Names of dropped files (full native paths), in the order dropped.
    void DropFiles(const std::vector<std::string>& names);

    std::vector<std::string> Collected() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void DetectBrowser();
    void SetRoot(const std::string& root);
    void Show(TPage page);
    bool WriteSettings();

    TInstallPlaces places_;
    std::string root_;   // the chosen root folder, as its bytes
    std::string browserFolder_ = "/usr/bin";
};

// The frame's start-up step: shows the wizard modally and answers its modal
// result (mrOk when it finished).
int RunInstallWizard(TFrameForm& frame);

} // namespace velanu
