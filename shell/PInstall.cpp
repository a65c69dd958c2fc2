/*
 * Runs the first-start wizard: it looks for a browser, asks for project and provider data,
 * optionally collects existing HTML files, and writes it all to the configuration file. The
 * constructor builds the pages in a stack and FormCreate picks the first one, leaving out the
 * browser page when a browser was found. The Next and Previous handlers change the page and also
 * keep the buttons' enabled states right for it. Until Finish the answers live in the widgets and
 * in root_; the browser labels hold the program paths themselves. WriteSettings stores the
 * configuration first and the list of collected files second, and the dialog closes as accepted
 * only when it succeeds.
 */
#include "shell/PInstall.h"
#include "platform/qt/ContentFit.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/SettingsDir.h"
#include "platform/qt/FileNames.h"
#include "shell/MDIFrame.h"
#include "model/ConfigFile.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"

#include <QButtonGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

namespace {
// Paths go through Qt's file name encoding in both directions, here and in native, while typed
// text is taken as UTF-8 by the text helper.
QString q(const std::string& s) { return QFile::decodeName(QByteArray(s.data(), qsizetype(s.size()))); }
std::string native(const QString& s)
{
    const QByteArray b = QFile::encodeName(s);
    return std::string(b.constData(), size_t(b.size()));
}
std::string text(const QLineEdit* e) { return e->text().toStdString(); }

bool isProgram(const std::string& path)
{
    // stat follows symbolic links, so a link to a browser counts. Folders also carry the execute
    // bit, hence the test for a regular file.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Programs that show a web page, best first: Debian's chosen browser, the
// common browsers, and last the desktop's opener for any file.
const char* const BrowserNames[] = {"x-www-browser", "firefox",        "firefox-esr",
                                    "chromium",      "chromium-browser", "google-chrome",
                                    "xdg-open"};

const char* const ImportHelp[] = {
    "Open the filemanager and drag and drop all ", "the HTML files to this window.", "",
    "The HTML files need either to be in the ", "directory you have chosen for this project, or ",
    "in a subdirectory from this directory."};

QLabel* hint(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}
} // namespace

// Returns the full path of the first browser found, or an empty string when there is none.
std::string FindBrowserProgram(const std::string& searchPath)
{
    std::vector<std::string> folders;
    size_t pos = 0;
    // The test is <= so that the last entry, which has no colon after it, is handled like the
    // others. For "/usr/bin:/bin", 13 characters long, pos goes 0, 9, 14 and the loop ends; an
    // empty path gives one empty entry, which is skipped.
    while (pos <= searchPath.size()) {
        size_t colon = searchPath.find(':', pos);
        if (colon == std::string::npos) colon = searchPath.size();
        std::string folder = searchPath.substr(pos, colon - pos);
        // Only absolute folders: an empty or relative entry would take a
        // program from wherever the editor was started.
        if (!folder.empty() && folder.front() == '/') {
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            folders.push_back(folder);
        }
        pos = colon + 1;
    }
    // The names are the outer loop, so preference beats folder order: with chromium in the first
    // folder and firefox in the last, firefox is returned.
    for (const char* name : BrowserNames)
        for (const std::string& folder : folders) {
            // The root folder is the one entry that keeps its slash, so it is replaced by nothing
            // here to give "/firefox" and not "//firefox".
            std::string candidate = (folder == "/" ? "" : folder) + "/" + name;
            if (isProgram(candidate)) return candidate;
        }
    return {};
}

TInstallPlaces CurrentInstallPlaces()
{
    TInstallPlaces p;
    p.IniFileName = ConfigFileName();
    p.StartRoot = native(QDir::homePath());
    const char* path = std::getenv("PATH");
    // A missing PATH gets the usual system folders, so the search still has somewhere to look.
    p.SearchPath = path ? path : "/usr/local/bin:/usr/bin:/bin";
    return p;
}

TInstallForm::TInstallForm(TInstallPlaces places, QWidget* parent)
    : QDialog(parent), places_(std::move(places))
{
    FitToContent(this);
    setObjectName("InstallForm");
    setWindowTitle("Getting started");
    setAcceptDrops(true);

    auto* outer = new QVBoxLayout(this);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName("Notebook");
    outer->addWidget(Notebook);

    // Adds one page and returns the layout inside its group box, whose parentWidget is that box.
    // The order of these calls fixes the page indexes, which Show and PageIndex exchange with
    // TPage by plain conversion, so a new page has to be added at the same position in both.
    auto page = [&](const char* name, const char* caption) {
        auto* p = new QWidget(Notebook);
        p->setObjectName(name);
        auto* l = new QVBoxLayout(p);
        auto* group = new QGroupBox(caption, p);
        l->addWidget(group);
        Notebook->addWidget(p);
        return new QVBoxLayout(group);
    };

    // Browser page.
    {
        QVBoxLayout* l = page("BrowserPage", "Your internet-browser");
        QWidget* g = l->parentWidget();
        l->addWidget(new QLabel("Which browser do you use?", g));
        auto* group = new QButtonGroup(this);
        // Radio, button and label are passed as references to the members, so each call fills in
        // three of them.
        auto row = [&](QRadioButton*& radio, const char* radioName, const char* caption,
                       QPushButton*& button, const char* buttonName, const char* buttonCaption,
                       QLabel*& label, const char* labelName) {
            auto* h = new QHBoxLayout;
            radio = new QRadioButton(caption, g);
            radio->setObjectName(radioName);
            // A slot cannot be chosen by hand until BrowserButtonClick has a program for it.
            radio->setEnabled(false);
            group->addButton(radio);
            button = new QPushButton(buttonCaption, g);
            button->setObjectName(buttonName);
            h->addWidget(radio);
            h->addStretch();
            h->addWidget(button);
            l->addLayout(h);
            label = new QLabel(g);
            label->setObjectName(labelName);
            l->addWidget(label);
            // The button is captured by value: the lambda outlives this call and needs the pointer
            // itself, which is why the connection follows the button's creation.
            connect(button, &QPushButton::clicked, this, [this, button] { BrowserButtonClick(button); });
        };
        row(NetscapeRadio, "NetscapeRadio", "Netscape ", NetscapeButton, "NetscapeButton",
            "Install Netscape", NetscapeLabel, "NetscapeLabel");
        row(MosaicRadio, "MosaicRadio", "Mosaic", MosaicButton, "MosaicButton", "Install Mosaic",
            MosaicLabel, "MosaicLabel");
        row(ExplorerRadio, "ExplorerRadio", "Explorer", ExplorerButton, "ExplorerButton",
            "Install Explorer", ExplorerLabel, "ExplorerLabel");
        l->addStretch();
    }
    // Project page.
    {
        QVBoxLayout* l = page("ProjectPage", "Your new project's name and location");
        QWidget* g = l->parentWidget();
        l->addWidget(new QLabel("What name will your project have?", g));
        ProjectNameEdit = new QLineEdit("My First Homepage", g);
        ProjectNameEdit->setObjectName("ProjectNameEdit");
        l->addWidget(ProjectNameEdit);
        l->addWidget(new QLabel("Where do you want your homepage?", g));
        auto* h = new QHBoxLayout;
        HomepageDirLabel = new QLabel(g);
        HomepageDirLabel->setObjectName("HomepageDirLabel");
        BitBtn1 = new QPushButton("Change Directory", g);
        BitBtn1->setObjectName("BitBtn1");
        h->addWidget(HomepageDirLabel, 1);
        h->addWidget(BitBtn1);
        l->addLayout(h);
        l->addWidget(new QLabel("Hint:", g));
        l->addWidget(hint("You can change the project's name anytime with File| Select Project.", g));
        l->addStretch();
        connect(BitBtn1, &QPushButton::clicked, this, &TInstallForm::HomepageDirBtnClick);
    }
    // Internet page.
    {
        QVBoxLayout* l = page("InternetPage", "Your internet provider");
        QWidget* g = l->parentWidget();
        auto field = [&](const char* question, const char* hintText, QLineEdit*& edit,
                         const char* name) {
            auto* label = new QLabel(question, g);
            l->addWidget(label);
            edit = new QLineEdit(g);
            edit->setObjectName(name);
            l->addWidget(edit);
            l->addWidget(hint(hintText, g));
            // The hint also rests on the question and its field.
            label->setToolTip(hintText);
            edit->setToolTip(hintText);
        };
        field("What is your E-mail address?", "Your E-mail address will be used for the mailto tag",
              EmailEdit, "EmailEdit");
        field("What is the domain-name of your internet provider?",
              "The part after the @ of your E-mail address: with john@provider.com the "
              "domain-name is provider.com",
              DomainEdit, "DomainEdit");
        field("Which is your FTP inlog-name?", "Ask your provider if you're not sure", InlogEdit,
              "InlogEdit");
        field("If any, which upload directory do you need to use?",
              "Ie, something like www, ask your provider if you are not sure", UploadEdit,
              "UploadEdit");
        l->addStretch();
        // Lets eventFilter notice when the user leaves this field, which is when the provider
        // fields are filled from it.
        EmailEdit->installEventFilter(this);
    }
    // Final page.
    {
        QVBoxLayout* l = page("FinalPage", "Importing existing files");
        QWidget* g = l->parentWidget();
        l->addWidget(new QLabel("Do you want to register existing files?", g));
        YesImportRadio = new QRadioButton("Yes, I already have existing files in:", g);
        YesImportRadio->setObjectName("YesImportRadio");
        l->addWidget(YesImportRadio);
        HomepageDirLabel2 = new QLabel(g);
        HomepageDirLabel2->setObjectName("HomepageDirLabel2");
        l->addWidget(HomepageDirLabel2);
        l->addWidget(new QLabel("(subdirectories work also)", g));
        NoImportRadio = new QRadioButton("No, I can finish now.", g);
        NoImportRadio->setObjectName("NoImportRadio");
        // As "No" is the starting choice, NextButtonClick turns Next off on reaching this page.
        NoImportRadio->setChecked(true);
        l->addWidget(NoImportRadio);
        l->addStretch();
        for (QRadioButton* r : {YesImportRadio, NoImportRadio})
            connect(r, &QRadioButton::clicked, this, [this, r] { ImportRadioClick(r); });
    }
    // Import page.
    {
        QVBoxLayout* l = page("ImportPage", "Import existing HTML files");
        QWidget* g = l->parentWidget();
        Memo1 = new QPlainTextEdit(g);
        Memo1->setObjectName("Memo1");
        Memo1->setReadOnly(true);
        // The text box would otherwise take a drop as text; refusing it lets the drop reach the
        // window, which collects the files.
        Memo1->setAcceptDrops(false);
        QStringList lines;
        for (const char* line : ImportHelp) lines << line;
        Memo1->setPlainText(lines.join('\n'));
        l->addWidget(Memo1);
        ListBox1 = new QListWidget(g);
        ListBox1->setObjectName("ListBox1");
        l->addWidget(ListBox1);
    }

    auto* buttons = new QHBoxLayout;
    PreviousButton = new QPushButton("<< Previous", this);
    PreviousButton->setObjectName("PreviousButton");
    PreviousButton->setEnabled(false);
    NextButton = new QPushButton("Next >>", this);
    NextButton->setObjectName("NextButton");
    FinishButton = new QPushButton("Finish", this);
    FinishButton->setObjectName("FinishButton");
    // Finish becomes available once the final page has been reached, and stays so when the user
    // goes back.
    FinishButton->setEnabled(false);
    FinishButton->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    // In a dialog a push button with autoDefault becomes the default one when it gets the focus.
    // Turned off here, moving to one of these buttons does not take the Enter key from Finish.
    for (QPushButton* b : {NextButton, PreviousButton, FinishButton, CancelBtn}) b->setAutoDefault(false);
    FinishButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(PreviousButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(FinishButton);
    buttons->addWidget(CancelBtn);
    outer->addLayout(buttons);
    connect(PreviousButton, &QPushButton::clicked, this, &TInstallForm::PreviousButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TInstallForm::NextButtonClick);
    connect(FinishButton, &QPushButton::clicked, this, &TInstallForm::FinishButtonClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last, because it fills labels and switches pages that must exist by now.
    FormCreate();
}

// DetectBrowser has to run before the first page is chosen, since it sets BrowserFound. Previous
// is still disabled at this point, which suits either starting page.
void TInstallForm::FormCreate()
{
    SetRoot(places_.StartRoot);
    DetectBrowser();
    Show(BrowserFound ? ProjectPage : BrowserPage);
}

void TInstallForm::DetectBrowser()
{
    BrowserFound = false;
    const std::string program = FindBrowserProgram(places_.SearchPath);
    if (program.empty()) {
        prompter().MessageDlg("BrowserName could not be found.", mtInformation, mbOK);
        return;
    }
    // With no DDE on this platform every slot simply starts its program; the
    // first one takes whatever browser was found.
    NetscapeLabel->setText(q(program));
    // A disabled radio button can still be checked from code, so the found program is selected
    // without the user having picked one.
    NetscapeRadio->setChecked(true);
    BrowserFound = true;
}

int TInstallForm::PageIndex() const { return Notebook->currentIndex(); }

void TInstallForm::Show(TPage page) { Notebook->setCurrentIndex(int(page)); }

// Keeps root_ and the labels on the project and final pages in step. The labels are for showing
// only; file collection and saving read root_.
void TInstallForm::SetRoot(const std::string& root)
{
    root_ = root;
    HomepageDirLabel->setText(ShownName(root));
    HomepageDirLabel2->setText(ShownName(root));
}

// Moves one page forward and adjusts the buttons for the page it arrives at.
void TInstallForm::NextButtonClick()
{
    switch (PageIndex()) {
    case BrowserPage:
        Show(ProjectPage);
        PreviousButton->setEnabled(true);
        break;
    case ProjectPage:
        Show(InternetPage);
        // With a browser found the project page was the first one and Previous was off; otherwise
        // it was turned on when the browser page was left.
        if (BrowserFound) PreviousButton->setEnabled(true);
        break;
    case InternetPage:
        Show(FinalPage);
        FinishButton->setEnabled(true);
        // The import page follows only on "Yes". If "Yes" is still checked from an earlier visit,
        // Next stays on.
        if (NoImportRadio->isChecked()) NextButton->setEnabled(false);
        break;
    case FinalPage:
        Show(ImportPage);
        NextButton->setEnabled(false);
        break;
    default:
        break;
    }
}

void TInstallForm::PreviousButtonClick()
{
    switch (PageIndex()) {
    // Reached only when no browser was found, as Previous is otherwise disabled on the project
    // page.
    case ProjectPage:
        Show(BrowserPage);
        PreviousButton->setEnabled(false);
        break;
    case InternetPage:
        Show(ProjectPage);
        // The browser page was left out at the start, so it cannot be reached by going back
        // either.
        if (BrowserFound) PreviousButton->setEnabled(false);
        break;
    case FinalPage:
        Show(InternetPage);
        // The choice "No" may have turned Next off on the final page, yet the internet page always
        // has a successor.
        NextButton->setEnabled(true);
        break;
    case ImportPage:
        Show(FinalPage);
        // The user came through the import page, so "Yes" is checked and Next has to lead there
        // again.
        NextButton->setEnabled(true);
        break;
    default:
        break;
    }
}

void TInstallForm::BrowserButtonClick(QObject* sender)
{
    // The first slot is the default; the two other buttons replace all three values together.
    QRadioButton* radio = NetscapeRadio;
    QLabel* label = NetscapeLabel;
    QString title = "Install Netscape";
    if (sender == MosaicButton) {
        radio = MosaicRadio;
        label = MosaicLabel;
        title = "Install Mosaic";
    } else if (sender == ExplorerButton) {
        radio = ExplorerRadio;
        label = ExplorerLabel;
        title = "Install Explorer";
    }
    FileDialogRequest request;
    request.title = title.toStdString();
    request.filter = "Browsers (*)|*";
    request.initialDir = browserFolder_;
    const std::vector<std::string> picked = prompter().OpenFile(request);
    // A cancelled dialog leaves the slot as it was.
    if (picked.empty() || picked.front().empty()) return;
    const std::string& program = picked.front();
    // The next dialog opens in the folder used last: "/usr/bin/firefox" gives "/usr/bin". A
    // program directly under the root has its slash at 0 and would give an empty folder, so the
    // old one is kept.
    if (size_t slash = program.find_last_of('/'); slash != std::string::npos && slash > 0)
        browserFolder_ = program.substr(0, slash);
    radio->setEnabled(true);
    radio->setChecked(true);
    // The label is also where the path is stored: WriteSettings converts its text back, so it must
    // hold the bare path with nothing added.
    label->setText(q(program));
}

void TInstallForm::HomepageDirBtnClick()
{
    std::optional<std::string> folder = ChooseDefaultDir(this, root_);
    // No answer or an empty folder keeps the present root.
    if (folder && !folder->empty()) SetRoot(*folder);
}

void TInstallForm::EmailEditExit()
{
    const std::string address = text(EmailEdit);
    const size_t at = address.find('@');
    if (at == std::string::npos) return;
    if (DomainEdit->text().isEmpty()) DomainEdit->setText(QString::fromStdString(address.substr(at + 1)));
    if (InlogEdit->text().isEmpty()) InlogEdit->setText(QString::fromStdString(address.substr(0, at)));
    prompter().MessageDlg("Tried to guess your FTP data.", mtInformation, mbOK);
}

bool TInstallForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the edit for another control of the wizard, not the window
    // losing the focus to another one.
    if (watched == EmailEdit && event->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The popup reason covers the field's own context menu, after which the focus comes back
        // to it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) EmailEditExit();
    }
    // The event is passed on, so the field still handles the loss of focus itself.
    return QDialog::eventFilter(watched, event);
}

void TInstallForm::ImportRadioClick(QObject* sender)
{
    // "Yes" opens the way to the import page; "No" makes the final page the last one.
    NextButton->setEnabled(sender == YesImportRadio);
}

void TInstallForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TInstallForm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> names;
    // Dropped web addresses have no file name on this machine and are skipped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names.push_back(LocalFileBytes(url));
    DropFiles(names);
    event->acceptProposedAction();
}

// Adds the names to the list as paths relative to the project root. Names taken before the drop
// ends stay in the list.
void TInstallForm::DropFiles(const std::vector<std::string>& names)
{
    TBasicProject root;
    root.SetRootDir(root_);
    for (const std::string& name : names) {
        // The first name outside the root ends the drop.
        if (!root.PosInRoot(name)) break;
        // The cut is by length alone, so it relies on the root test above having passed.
        std::string rel = CleanPath(name).substr(root.RootDir.size());
        if (rel.empty()) break;
        // A name the list file cannot hold as a key is left out.
        if (!UnstorableNameReason(rel).empty()) continue;
        // The list keeps paths with backslashes, so "sub/a.html" is held as "sub\a.html". The
        // duplicate test comes after this, as it compares with names already in that form.
        std::replace(rel.begin(), rel.end(), '/', '\\');
        if (FindName(ListBox1, rel) < 0) AddName(ListBox1, rel);
    }
}

std::vector<std::string> TInstallForm::Collected() const
{
    std::vector<std::string> out;
    for (int i = 0; i < ListBox1->count(); ++i) out.push_back(NameOf(ListBox1->item(i)));
    return out;
}

// Returns false after telling the user when either file could not be written. A missing browser or
// an already existing list is not a failure.
bool TInstallForm::WriteSettings()
{
    using namespace configkeys;
    // A browser neither found nor chosen is stored as no program, the way
    // every reader of the section expects it.
    auto program = [](const QLabel* label) {
        const std::string p = native(label->text());
        return p.empty() ? std::string(None) : p;
    };
    // The wizard sets up project number 1, matching the current project and the project count
    // written below.
    const std::string project = projectkeys::ProjectSection(1);
    IniFile ini = OpenConfigFile(places_.IniFileName);
    const bool written = ini.Update([&](IniDocument& doc) {
        // Each step runs only while the ones before it succeeded, and the result tells Update
        // whether the whole set was made.
        bool ok = doc.set(Global, "Version", Version);
        ok = ok && doc.set(Global, projectkeys::CurrentProject, "1");
        ok = ok && doc.set(Global, projectkeys::ProjectCount, "1");
        ok = ok && doc.set(Browsers, "RunNetscape", NetscapeRadio->isChecked() ? "1" : "0");
        ok = ok && doc.set(Browsers, "RunMosaic", MosaicRadio->isChecked() ? "1" : "0");
        ok = ok && doc.set(Browsers, "RunExplorer", ExplorerRadio->isChecked() ? "1" : "0");
        ok = ok && doc.set(Browsers, "Netscape", program(NetscapeLabel));
        ok = ok && doc.set(Browsers, "Mosaic", program(MosaicLabel));
        ok = ok && doc.set(Browsers, "Explorer", program(ExplorerLabel));
        ok = ok && doc.set(project, "Name", text(ProjectNameEdit));
        ok = ok && doc.set(project, "Root", root_);
        ok = ok && doc.set(project, "Email", text(EmailEdit));
        ok = ok && doc.set(project, "FTPAddress", text(DomainEdit));
        ok = ok && doc.set(project, "FTPDirectory", text(UploadEdit));
        ok = ok && doc.set(project, "LoginName", text(InlogEdit));
        return ok;
    });
    if (!written) {
        prompter().MessageDlg("Could not write " + places_.IniFileName + ".", mtError, mbOK);
        return false;
    }

    const std::vector<std::string> names = Collected();
    if (names.empty()) return true;
    std::string folder = places_.IniFileName;
    const size_t slash = folder.find_last_of('/');
    // "/home/u/a.ini" gives "/home/u", a bare file name gives ".", and "/a.ini" has its slash at
    // 0, where the minimum length of 1 keeps "/" from becoming an empty folder.
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, std::max<size_t>(slash, 1));
    const std::string lists = fileInFolder(folder, "P1.INI");
    // An existing list is never overwritten; the collected names are dropped.
    if (::access(lists.c_str(), F_OK) == 0) return true;
    IniFile p1(lists);
    if (!p1.Update([&](IniDocument& doc) {
            for (const std::string& n : names)
                if (!doc.set(projectkeys::AllHTML, n, "", KeyMatch::Exact)) return false;
            return true;
        })) {
        // The configuration is already written here. The wizard stays open, and pressing Finish
        // again writes the same settings anew before retrying the list.
        prompter().MessageDlg("Could not write " + lists + ".", mtError, mbOK);
        return false;
    }
    return true;
}

void TInstallForm::FinishButtonClick()
{
    // After a failure the dialog stays open with the user's answers intact.
    if (WriteSettings()) accept();
}

int RunInstallWizard(TFrameForm& frame)
{
    TInstallPlaces places = CurrentInstallPlaces();
    // The frame's own file name replaces the default one, so the wizard writes the configuration
    // this frame works with.
    places.IniFileName = frame.IniFileName();
    TInstallForm wizard(std::move(places), &frame);
    // Cancel and closing the window both end as rejected and give mrCancel.
    return wizard.exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
}

} // namespace velanu
