/*
 * Builds the browser dialog, fills it from a copied set of browser settings and saves after clicks
 * on its boxes, Install buttons and OK. The slots meet in SaveBrowsersSection, which reads the
 * boxes back into Browsers, uses the sender to decide whether a program path goes along, writes
 * the section and then calls OnSave. An Install button first goes through ChooseProgram, and an
 * empty result ends the click with nothing changed. The Install slots share lastFolder_, so a pick
 * for one browser can set where the next search begins.
 */
#include "shell/Browpref.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"
#include "shell/BrowserPreview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velanu {

namespace {
// No Windows programs here: any file may be picked.
constexpr const char* ProgramFilter = "Programs (*)|*";
} // namespace

// Cuts the known path at its last slash. "/usr/bin/web" gives "/usr/bin", "/web" gives "/" because
// cutting at position 0 would leave an empty folder, and a bare "web" gives the fallback.
std::string ProgramStartFolder(const std::string& known, const std::string& fallback)
{
    if (!HasProgram(known)) return fallback;
    const size_t slash = known.find_last_of('/');
    if (slash == std::string::npos) return fallback;
    return slash == 0 ? std::string("/") : known.substr(0, slash);
}

TBrowserForm::TBrowserForm(const TBrowserSettings& browsers, std::string iniFileName,
                           QWidget* parent)
    : QDialog(parent), Browsers(browsers), iniFileName_(std::move(iniFileName))
{
    FitToContent(this);
    setObjectName("BrowserForm");
    setWindowTitle("Test Preferences");

    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox("Choise of Browser", this);
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    // The widget pointers come in by reference, so one call both builds a row and fills the
    // dialog's fields. A box starts disabled and stays so until FormCreate or an Install click
    // finds a program for it.
    auto row = [&](int r, QCheckBox*& check, const char* checkName, const char* caption,
                   QPushButton*& button, const char* buttonName, const char* buttonCaption) {
        check = new QCheckBox(caption, group);
        check->setObjectName(checkName);
        check->setEnabled(false);
        button = new QPushButton(buttonCaption, group);
        button->setObjectName(buttonName);
        grid->addWidget(check, r, 0);
        grid->addWidget(button, r, 1);
        // The clicked signal comes from the user and not from setChecked, so ticking a box in code
        // does not save. The lambda copies the pointer itself, not the reference parameter, which
        // is gone once row returns.
        connect(check, &QCheckBox::clicked, this, [this, check] { BrowserCheckClick(check); });
    };
    row(0, NetscapeCheck, "NetscapeCheck", "Netscape", NetscapeButton, "NetscapeButton",
        "Install Netscape");
    row(1, ExplorerCheck, "ExplorerCheck", "Explorer", ExplorerButton, "ExplorerButton",
        "Install Explorer");
    row(2, MosaicCheck, "MosaicCheck", "Mosaic", MosaicButton, "MosaicButton", "Install Mosaic");
    connect(NetscapeButton, &QPushButton::clicked, this, &TBrowserForm::NetscapeButtonClick);
    connect(ExplorerButton, &QPushButton::clicked, this, &TBrowserForm::ExplorerButtonClick);
    connect(MosaicButton, &QPushButton::clicked, this, &TBrowserForm::MosaicButtonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TBrowserForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Must come last, since it sets boxes that the rows above create.
    FormCreate();
}

// Enabling and ticking are independent. A run flag that is set without a program shows as a
// ticked, disabled box, and later saves write that flag back as it was.
void TBrowserForm::FormCreate()
{
    // While this is set SaveBrowsersSection returns at once, so a half-filled dialog can never
    // overwrite the settings.
    Loading = true;
    auto fill = [](QCheckBox* check, const std::string& path, bool run) {
        check->setEnabled(HasProgram(path));
        check->setChecked(run);
    };
    fill(NetscapeCheck, Browsers.NetscapePath, Browsers.RunNetscape);
    fill(ExplorerCheck, Browsers.ExplorerPath, Browsers.RunExplorer);
    fill(MosaicCheck, Browsers.MosaicPath, Browsers.RunMosaic);
    Loading = false;
}

// Asks for one file and uses the first name returned. The remembered folder moves only after a
// real pick: choosing "/opt/web/run" makes it "/opt/web", while cancelling leaves it alone.
std::string TBrowserForm::ChooseProgram(const QString& title, const std::string& known)
{
    FileDialogRequest request;
    request.title = title.toStdString();
    request.filter = ProgramFilter;
    request.initialDir = ProgramStartFolder(known, lastFolder_);
    const std::vector<std::string> picked = prompter().OpenFile(request);
    if (picked.empty() || picked.front().empty()) return {};
    lastFolder_ = ProgramStartFolder(picked.front(), lastFolder_);
    return picked.front();
}

void TBrowserForm::NetscapeButtonClick()
{
    const std::string program = ChooseProgram("Install Netscape", Browsers.NetscapePath);
    if (program.empty()) return;
    NetscapeCheck->setEnabled(true);
    // The box is ticked before saving because SaveBrowsersSection takes the run flag from the box.
    // In the other order the new path would be stored with the old flag.
    NetscapeCheck->setChecked(true);
    SaveBrowsersSection(NetscapeButton, program);
}

// Passing None as the known program makes ProgramStartFolder fall back to lastFolder_, whatever
// ExplorerPath holds.
void TBrowserForm::ExplorerButtonClick()
{
    // This one starts where the dialog was last.
    const std::string program = ChooseProgram("Install Explorer", configkeys::None);
    if (program.empty()) return;
    ExplorerCheck->setEnabled(true);
    ExplorerCheck->setChecked(true);
    SaveBrowsersSection(ExplorerButton, program);
}

void TBrowserForm::MosaicButtonClick()
{
    const std::string program = ChooseProgram("Install Mosaic", Browsers.MosaicPath);
    if (program.empty()) return;
    MosaicCheck->setEnabled(true);
    MosaicCheck->setChecked(true);
    SaveBrowsersSection(MosaicButton, program);
}

// A check box matches none of the Install buttons, so this saves the flags and leaves the paths
// alone.
void TBrowserForm::BrowserCheckClick(QObject* sender) { SaveBrowsersSection(sender); }

void TBrowserForm::BitBtn1Click()
{
    SaveBrowsersSection(BitBtn1);
    accept();
}

// The in-memory settings are updated first, then the file, then the frame, so OnSave hands on the
// same values that were written.
void TBrowserForm::SaveBrowsersSection(QObject* sender, const std::string& chosen)
{
    if (Loading) return;
    Browsers.RunNetscape = NetscapeCheck->isChecked();
    Browsers.RunExplorer = ExplorerCheck->isChecked();
    Browsers.RunMosaic = MosaicCheck->isChecked();
    // Stays null unless an Install button sent the call. The paths are then neither changed nor
    // written, and the empty default of chosen is never used.
    const char* key = nullptr;
    if (sender == NetscapeButton) {
        key = "Netscape";
        Browsers.NetscapePath = chosen;
    } else if (sender == ExplorerButton) {
        key = "Explorer";
        Browsers.ExplorerPath = chosen;
    } else if (sender == MosaicButton) {
        key = "Mosaic";
        Browsers.MosaicPath = chosen;
    }
    IniFile ini = OpenConfigFile(iniFileName_);
    ReportWrite(ini.Update([&](IniDocument& doc) {
        doc.set(configkeys::Browsers, "RunNetscape", Browsers.RunNetscape ? "1" : "0");
        doc.set(configkeys::Browsers, "RunExplorer", Browsers.RunExplorer ? "1" : "0");
        doc.set(configkeys::Browsers, "RunMosaic", Browsers.RunMosaic ? "1" : "0");
        if (key) doc.set(configkeys::Browsers, key, chosen);
        return true;
    }), ini.FileName());
    // Runs without looking at the outcome of the write, so the frame follows the dialog even when
    // the file could not be changed.
    if (OnSave) OnSave(*this, Browsers);
}

} // namespace velanu
