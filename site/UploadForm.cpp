/*
 * Runs a modal dialog that sends a list of changed project files to an FTP server, one folder
 * after another. RunUploadManager fills the form, FormShow checks the names into UploadBak, and
 * the combo box groups them by folder. After the login the upload is driven by events: a ready
 * event issues the next command, and the flags set at that moment tell the following event what
 * has been confirmed. The Upload list is the work queue of the current folder, while UploadBak
 * keeps the full set until the walk's own quit has closed the connection, so a stopped walk can
 * start again.
 */
#include "site/UploadForm.h"
#include "platform/qt/ContentFit.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/qt/FileNames.h"
#include "model/Prodata.h"
#include "site/UploadFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace velanu {

namespace {

const char* const kAllFiles = "all files";
const char* const kRootEntry = "root:\\";   // 6 characters
const char* const kOffline = "Offline";
const char* const kByteCounter = "ByteCounter";

void say(const std::string& text, TMsgDlgType type)
{
    prompter().MessageDlg(text, type, mbOK);
}

std::string afterLastBackslash(const std::string& s)
{
    size_t p = s.rfind('\\');
    return p == std::string::npos ? s : s.substr(p + 1);
}

int nonEmptyNames(const std::string& path)
{
    int n = 0;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) ++n;
        start = end + 1;
    }
    return n;
}

} // namespace

std::string FolderEntry(const std::string& name)
{
    size_t p = name.rfind('\\');
    return kRootEntry + (p == std::string::npos ? std::string() : name.substr(0, p + 1));
}

// Returns the reason a name is refused, or an empty text when it may be sent. The name is split at
// backslashes and each part is checked: news\\a.htm has an empty part, and news\..\a.htm has one
// that climbs.
std::string UnsafeUploadName(const std::string& name)
{
    if (name.empty()) return "the name is empty";
    // The length 3 is needed: built from the literal alone, the string would end before the NUL,
    // and that character would not be looked for.
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return "it holds a line break or a NUL character";
    if (name.find('/') != std::string::npos) return "it holds a slash";
    size_t start = 0;
    while (true) {
        size_t end = name.find('\\', start);
        std::string part = name.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty()) return "it holds an empty folder name";
        if (part == "." || part == "..") return "it leads out of its folder";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool IsAbsoluteRemoteRoot(const std::string& dir)
{
    return !dir.empty() && (dir.front() == '/' || dir.front() == '\\');
}

// Brings both kinds of slash to single backslashes and drops them at the ends: /www//site/ becomes
// www\site. The leading slash is lost too, so IsAbsoluteRemoteRoot has to be asked with the text
// as it was entered.
std::string NormalizeRemoteRoot(const std::string& dir)
{
    std::string out, part;
    auto flush = [&] {
        if (part.empty()) return;
        if (!out.empty()) out += '\\';
        out += part;
        part.clear();
    };
    for (char c : dir) {
        if (c == '/' || c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return out;
}

bool EraseChangedFiles(const TBasicProject& project)
{
    return IniFile(project.GetProjectIniName()).EraseSection(projectkeys::NewHTML);
}

// --- the dialog ---------------------------------------------------------------

TUploadForm::TUploadForm(TUploadFrame& frame, QWidget* parent) : QDialog(parent), frame_(frame)
{
    FitToContent(this);
    setWindowTitle("Velanu's Upload Manager");
    setModal(true);

    TabbedNotebook1 = new QTabWidget(this);
    auto* page = new QWidget;
    TabbedNotebook1->addTab(page, "Upload to server");
    DirectoryListBox1 = new QListWidget(page);
    FileListBox1 = new QListWidget(page);
    Upload = new QListWidget(page);
    ComboBox1 = new QComboBox(page);
    ComboBox1->addItem(kAllFiles);
    Add = new QPushButton("&Add", page);
    Remove = new QPushButton("&Remove", page);
    Button1 = new QPushButton("&Upload", page);
    auto* grid = new QGridLayout(page);
    // Each list shows ten names at least.
    for (QListWidget* l : {DirectoryListBox1, FileListBox1, Upload})
        l->setMinimumHeight(10 * l->fontMetrics().height() + 2 * l->frameWidth());
    grid->addWidget(DirectoryListBox1, 0, 0);
    grid->addWidget(FileListBox1, 1, 0, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Add);
    buttons->addWidget(Remove);
    buttons->addWidget(Button1);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1, 3, 1);
    grid->addWidget(ComboBox1, 0, 2);
    grid->addWidget(Upload, 1, 2, 2, 1);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(BitBtn1);
    closeRow->addWidget(BitBtn2);

    Log = new QPlainTextEdit(this);
    Log->setReadOnly(true);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setPlainText("Log");

    ServerPanel = new QLabel(kOffline, this);
    ByteCounterPanel = new QLabel(kByteCounter, this);
    ProjectPanel = new QLabel(this);
    auto* status = new QHBoxLayout;
    for (QLabel* l : {ServerPanel, ByteCounterPanel, ProjectPanel}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addWidget(l, 1);
    }

    auto* top = new QVBoxLayout(this);
    top->addWidget(TabbedNotebook1, 3);
    top->addLayout(closeRow);
    top->addWidget(Log, 2);
    top->addLayout(status);
    resize(560, 460);
    // Tab goes through the page as it reads: the local lists, the buttons
    // between them, then the filter and the names to upload.
    setTabOrder(DirectoryListBox1, FileListBox1);
    setTabOrder(FileListBox1, Add);
    setTabOrder(Add, Remove);
    setTabOrder(Remove, Button1);
    setTabOrder(Button1, ComboBox1);
    setTabOrder(ComboBox1, Upload);
    setTabOrder(Upload, BitBtn1);
    DirectoryListBox1->setFocus();

    // activated reports only a choice made by the user, so code that calls setCurrentIndex has to
    // call ApplyFilter itself.
    QObject::connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    QObject::connect(Add, &QPushButton::clicked, this, [this] { AddClick(); });
    QObject::connect(Remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    QObject::connect(Upload, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { RemoveClick(); });
    QObject::connect(FileListBox1, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { AddClick(); });
    QObject::connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* item) {
                         SetDirectory(CleanPath(directory_ + "/" + NameOf(item)));
                     });

    Ftp1.FtpPort = 21;
    Ftp1.TransferMode = BinaryTransfer;
    Ftp1.OnFtpInfo = [this](TFtp* s, int c, const std::string& t) { Ftp1FtpInfo(s, c, t); };
    Ftp1.OnFtpError = [this](TFtp* s, int c, const std::string& t) { Ftp1FtpError(s, c, t); };
    Ftp1.OnFtpReady = [this](TFtp* s) { Ftp1FtpReady(s); };
    Ftp1.OnDirectoryChanged = [](TFtp*) {};
}

TUploadForm::~TUploadForm()
{
    // Ftp1 events that still arrive from here on are ignored by the handlers. The wait cursor
    // belongs to the whole application and would outlive the form if it were not given back.
    closing_ = true;
    SetCursorBusy(false);
}

void TUploadForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow appends the names in the list to UploadBak, so running it again on a later show
    // would enter them twice.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TUploadForm::SetDirectory(const std::string& path)
{
    directory_ = path;
    FillBrowser();
}

void TUploadForm::FillBrowser()
{
    namespace fs = std::filesystem;
    DirectoryListBox1->clear();
    FileListBox1->clear();
    std::error_code ec;
    if (directory_.empty() || !fs::is_directory(directory_, ec)) return;
    // Names as the folder holds them, whatever bytes they are made of;
    // hidden ones are not offered.
    std::vector<std::string> dirs, files;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.front() == '.') continue;
        std::error_code kind;
        if (it->is_directory(kind))
            dirs.push_back(name);
        else if (it->is_regular_file(kind))
            files.push_back(name);
    }
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    if (CleanPath(directory_) != "/") DirectoryListBox1->addItem("..");
    for (const auto& d : dirs) AddName(DirectoryListBox1, d);
    for (const auto& f : files) AddName(FileListBox1, f);
}

void TUploadForm::AppendLog(const std::string& line)
{
    Log->appendPlainText(ShownName(line));
}

void TUploadForm::SetCursorBusy(bool busy)
{
    // Qt stacks override cursors, so each set needs exactly one restore; repeated calls with the
    // same state must do nothing.
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Nothing that changes the lists may run while the walk reads them.
void TUploadForm::EnableControls()
{
    ComboBox1->setEnabled(!running_);
    Add->setEnabled(!running_);
    Remove->setEnabled(!running_);
    FileListBox1->setEnabled(!running_);
    DirectoryListBox1->setEnabled(!running_);
    Upload->setEnabled(!running_);
    // The upload button also needs a name to send, so this has to run after UploadBak changes as
    // well as after running_ does.
    Button1->setEnabled(!running_ && !UploadBak.empty());
}

// --- lists --------------------------------------------------------------------

void TUploadForm::FormShow()
{
    ChangingDir = MakingDir = Uploading = false;
    std::vector<std::string> names;
    // RunUploadManager puts unchecked names in the list before the form is shown; they are taken
    // out here and come back only after passing the check.
    for (int i = 0; i < Upload->count(); ++i) names.push_back(NameOf(Upload->item(i)));
    Upload->clear();
    std::string refused;
    for (const std::string& name : names) {
        // A name from the list file that leaves the root, or that a server
        // would read as more than one name, is not sent anywhere.
        std::string why = UnsafeUploadName(name);
        if (!why.empty()) {
            refused += "\n" + name + ": " + why;
            continue;
        }
        UploadBak.push_back(name);
        AddName(Upload, name);
        if (FolderEntryIndex(FolderEntry(name)) < 0) AddName(ComboBox1, FolderEntry(name));
    }
    if (!refused.empty())
        say("These files can not be uploaded and are left out:" + refused, mtError);
    ComboBox1->setCurrentIndex(0);
    ComboTag = 1;
    EnableControls();
}

// Starts at 1 because index 0 is the all-files entry. Callers use it to give a folder no more than
// one entry, since the walk visits entries, not names.
int TUploadForm::FolderEntryIndex(const std::string& entry) const
{
    for (int i = 1; i < ComboBox1->count(); ++i)
        if (NameAt(ComboBox1, i) == entry) return i;
    return -1;
}

void TUploadForm::ComboBox1Change() { ApplyFilter(false); }

void TUploadForm::ApplyFilter(bool force)
{
    int sel = ComboBox1->currentIndex();
    if (sel < 0) return;
    // ComboTag holds the shown index plus one. Choosing the shown entry again keeps the list as it
    // is; force refills it when UploadBak has changed or the walk has used up the view.
    if (!force && sel == ComboTag - 1) return;
    ComboTag = sel + 1;
    Upload->clear();
    if (sel == 0) {
        for (const auto& n : UploadBak) AddName(Upload, n);
        return;
    }
    std::string entry = NameAt(ComboBox1, sel);
    for (const auto& n : UploadBak)
        if (FolderEntry(n) == entry) AddName(Upload, afterLastBackslash(n));
}

void TUploadForm::AddClick()
{
    if (running_) return;
    QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) return;
    std::string full = CleanPath(directory_ + "/" + NameOf(item));
    TBasicProject& project = frame_.Project();
    // Inside the root means below "root/", not merely sharing its spelling.
    if (!project.PosInRoot(full)) {
        say("Sorry, not in the root", mtError);
        return;
    }
    // With RootDir /home/p/ the file /home/p/news/a.htm becomes news\a.htm. RootDir must end in a
    // slash, or the name would begin with a backslash and be refused below.
    std::string rel = CleanPath(full).substr(project.RootDir.size());
    std::replace(rel.begin(), rel.end(), '/', '\\');
    std::string why = UnsafeUploadName(rel);
    if (!why.empty()) {
        say("\"" + full + "\" can not be uploaded: " + why + ".", mtError);
        return;
    }
    UploadBak.push_back(rel);
    EnableControls();
    std::string entry = FolderEntry(rel);
    int idx = FolderEntryIndex(entry);
    if (idx < 0) {
        AddName(ComboBox1, entry);
        idx = ComboBox1->count() - 1;
    }
    ComboBox1->setCurrentIndex(idx);
    ApplyFilter(true);
}

void TUploadForm::RemoveClick()
{
    if (running_) return;
    QListWidgetItem* item = Upload->currentItem();
    if (!item) {
        say("Select a file first.", mtError);
        return;
    }
    int sel = ComboBox1->currentIndex();
    std::string shown = NameOf(item);
    std::string name = sel > 0 ? NameAt(ComboBox1, sel).substr(6) + shown : shown;
    auto it = std::find(UploadBak.begin(), UploadBak.end(), name);
    if (it != UploadBak.end()) UploadBak.erase(it);
    delete Upload->takeItem(Upload->row(item));
    EnableControls();
    if (sel > 0) {
        // An entry without files must not remain, as the walk would still visit its folder on the
        // server.
        if (Upload->count() == 0) {
            ComboBox1->removeItem(sel);
            ComboBox1->setCurrentIndex(0);
            ApplyFilter(false);
        }
        return;
    }
    std::string entry = FolderEntry(name);
    bool left = std::any_of(UploadBak.begin(), UploadBak.end(),
                            [&](const std::string& n) { return FolderEntry(n) == entry; });
    if (!left) {
        int idx = FolderEntryIndex(entry);
        if (idx > 0) ComboBox1->removeItem(idx);
    }
}

// --- the walk -----------------------------------------------------------------

void TUploadForm::Button1Click()
{
    if (running_ || UploadBak.empty()) return;
    // Puts the walk before the first folder: LastFile makes the first ready event ask for the next
    // folder, and NextDir raises DirNo to 1, the first entry after all files.
    DirNo = 0;
    LastFile = true;
    FileStored = LastDir = ChangingDir = DirReached = false;
    MakingDir = false;
    // Fewer than three characters count as no password. Cancelling the question returns before
    // running_ is set, so nothing has to be undone.
    if (Ftp1.UserPassword.size() < 3) {
        std::string typed;
        if (!frame_.AskPassword("Password", typed)) return;
        Ftp1.UserPassword = typed;
    }
    quitting_ = false;
    running_ = true;
    EnableControls();
    BitBtn1->setEnabled(false);
    SetCursorBusy(true);
    Ftp1.InitialDirectory.clear();
    Ftp1.Connect();
}

// Ends the walk without touching UploadBak, so the upload button can start it again from the first
// folder. Handlers that report a failure call this before showing the message; a closing event
// that follows then finds the flags cleared and tells nothing twice.
void TUploadForm::StopWalk()
{
    running_ = false;
    Uploading = false;
    quitting_ = false;
    SetCursorBusy(false);
    EnableControls();
}

void TUploadForm::Ftp1FtpInfo(TFtp*, int Code, const std::string& Text)
{
    if (closing_) return;
    switch (Code) {
    case ftpInfoReply:
    case ftpInfoCommand:
        AppendLog(Text.compare(0, 5, "PASS ") == 0 ? "PASS You don't want to see it" : Text);
        break;
    case ftpInfoAccessDenied:
        say("Access denied to FTP server.", mtError);
        break;
    case ftpInfoProgress:
        ByteCounterPanel->setText(QString::number(Ftp1.ByteCount()));
        break;
    case ftpInfoTransferDone:
        // A zero time writes no line, as the rate divides by it. 2048 bytes in 500 milliseconds
        // read as 0.50 seconds (4.0K per second).
        if (Ftp1.ElapsedTime() != 0) {
            double seconds = double(Ftp1.ElapsedTime()) / 1000.0;
            double rate = double(Ftp1.ByteCount()) / 1024.0 / seconds;
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.2f seconds (%.1f", seconds, rate);
            AppendLog(std::to_string(Ftp1.ByteCount()) + " bytes transferred in " + figures +
                      "K per second)");
        }
        ByteCounterPanel->setText(kByteCounter);
        break;
    case ftpInfoLoggedIn:
        ServerPanel->setText(QString::fromStdString("Logged in with " + Ftp1.FtpServer));
        // Opens the gate for Ftp1FtpReady, which ignores ready events until the login is done.
        if (running_) Uploading = true;
        break;
    case ftpInfoClosed:
        if (quitting_) {
            // Only our own QUIT, sent once the last store was confirmed,
            // means that everything is on the server.
            StopWalk();
            ServerPanel->setText(kOffline);
            say("All files have been uploaded.", mtInformation);
            // Only now are the names forgotten. The folder entries are removed from the end,
            // leaving all files at index 0, and the forced refill empties the list.
            UploadBak.clear();
            while (ComboBox1->count() > 1) ComboBox1->removeItem(ComboBox1->count() - 1);
            ComboBox1->setCurrentIndex(0);
            ApplyFilter(true);
            BitBtn1->setEnabled(true);
            EnableControls();
        } else {
            ServerPanel->setText(kOffline);
            if (Uploading && running_) {
                StopWalk();
                say("The connection to the FTP server was closed before all files were uploaded.",
                    mtError);
            }
        }
        break;
    default:
        break;
    }
}

void TUploadForm::Ftp1FtpError(TFtp* Sender, int Code, const std::string& Text)
{
    if (closing_) return;
    if (Code == ftpErrInvalidServer) {
        StopWalk();
        say("Invalid Server: " + Ftp1.FtpServer, mtError);
        return;
    }
    if (Code == ftpErrAccessDenied) {
        StopWalk();
        ServerPanel->setText(kOffline);
        BitBtn1->setEnabled(true);
        return;
    }
    if (Code == ftpErrCommandRefused && running_) {
        if (!Sender->Connected()) {
            // Lost, not refused: there is no folder to create. The client
            // tells why (a timeout, a reply too long to be read).
            StopWalk();
            ServerPanel->setText(kOffline);
            say("The connection to the FTP server was closed before all files were uploaded.\n" +
                    Text,
                mtError);
            return;
        }
        // A refused folder change is taken to mean that the folder does not exist yet. It is
        // created, and the ready event after that repeats the change with the same TargetDir.
        if (ChangingDir) {
            say("Permission denied while trying to change to \"" + TargetDir +
                    "\" . Directory wil be created.",
                mtInformation);
            ChangingDir = false;
            MakingDir = true;
            Ftp1.MakeDirectory(TargetDir);
            return;
        }
        if (MakingDir) {
            MakingDir = false;
            StopWalk();
            say("Big %$#@: MakeDirectory failed!", mtError);
            return;
        }
        // A refused store, a failed data connection, an unreadable file:
        // the walk cannot go on, and the user hears why.
        StopWalk();
        say("The upload stopped: " + Text, mtError);
        return;
    }
    SetCursorBusy(false);
}

void TUploadForm::Ftp1FtpReady(TFtp* Sender)
{
    // Ready events count only between login and quit, and only with an OK status; failures are
    // left to Ftp1FtpError.
    if (closing_ || !Uploading || Sender->StatusCode() != ftpStatusOk) return;
    // This comes before the other flags are looked at: DirReached may already be set for the
    // change that was refused, and must wait until the repeated change succeeds.
    if (MakingDir) {
        MakingDir = false;
        ChangingDir = true;
        Ftp1.ChangeDirectory(TargetDir);
        return;
    }
    // Each pass first settles what the last command achieved, then picks the next one. It goes
    // round again only when moving on needed no command to the server.
    while (true) {
        if (DirReached) {
            DirReached = false;
            ChangingDir = false;
        }
        if (FileStored) {
            if (Upload->count() > 0) delete Upload->takeItem(0);
            FileStored = false;
        }
        // LastFile also stays true while steps of a folder change are left; ChangingDir tells the
        // two cases apart, so NextDir runs once per folder.
        if (LastFile) {
            if (LastDir && !ChangingDir) {
                Uploading = false;
                quitting_ = true;
                Ftp1.Quit();
                return;
            }
            if (!ChangingDir) NextDir();
            // Read before SetDirectory changes the counters. With no remote root and files in
            // root:\, the first entry is the login folder itself, so SetDirectory returns false
            // without an error.
            bool firstNeedsNone = DirNo == 1 && UpCount == 0 && StepCount == 0;
            if (!SetDirectory()) {
                if (firstNeedsNone) continue;   // the walk goes on from the login folder
                StopWalk();
                say("Unexpected error in TUploadForm.SetDirectory", mtError);
                return;
            }
            Ftp1.ChangeDirectory(TargetDir);
            return;
        }
        if (Upload->count() == 0) {
            // A folder with nothing left to store; go on to the next.
            LastFile = true;
            continue;
        }
        NextFile();
        Ftp1.PutFile();
        return;
    }
}

std::string TUploadForm::RemotePath(int entry) const
{
    std::string text = NameAt(ComboBox1, entry);
    // The entry from its 6th character without its last: "" or "\news".
    std::string folder = text.size() > 6 ? text.substr(5, text.size() - 6) : std::string();
    const std::string root = NormalizeRemoteRoot(RemoteRoot);
    // An absolute folder starts from the server's root: its first step is a
    // change to "/" itself, which the login folder never shares.
    if (IsAbsoluteRemoteRoot(RemoteRoot))
        return "/" + (root.empty() ? std::string() : "\\" + root) + folder + "\\";
    return root + folder + "\\";
}

void TUploadForm::NextDir()
{
    ++DirNo;
    LastDir = DirNo == ComboBox1->count() - 1;
    ChangingDir = true;
    std::string from = DirNo == 1 ? std::string("\\") : RemotePath(DirNo - 1);
    PathToGo = RemotePath(DirNo);
    while (true) {
        size_t a = from.find('\\'), b = PathToGo.find('\\');
        if (a == std::string::npos || b == std::string::npos || a != b ||
            from.compare(0, a + 1, PathToGo, 0, b + 1) != 0)
            break;
        from.erase(0, a + 1);
        PathToGo.erase(0, b + 1);
    }
    UpCount = nonEmptyNames(from);
    StepCount = UpCount;
    for (char c : PathToGo)
        if (c == '\\') ++StepCount;
    ComboBox1->setCurrentIndex(DirNo);
    // Anew even when that folder was already shown: a stopped walk may have
    // left its view short.
    ApplyFilter(true);
}

// One folder change per call; false when none was produced.
bool TUploadForm::SetDirectory()
{
    // Steps up come before steps down. DirReached is set as soon as the last change is handed out,
    // before the server has confirmed it; clearing LastFile lets the next ready event begin with
    // the files.
    bool produced = true;
    if (UpCount >= 1) {
        --UpCount;
        --StepCount;
        TargetDir = "..";
    } else if (StepCount >= 1) {
        size_t p = PathToGo.find('\\');
        TargetDir = PathToGo.substr(0, p);
        PathToGo = p == std::string::npos ? std::string() : PathToGo.substr(p + 1);
        --StepCount;
    } else {
        produced = false;
    }
    if (StepCount == 0) {
        DirReached = true;
        LastFile = false;
    }
    return produced;
}

void TUploadForm::NextFile()
{
    // With one row left this store is the folder's last, so the next ready event moves on instead
    // of asking for a file.
    if (Upload->count() == 1) LastFile = true;
    std::string name = NameOf(Upload->item(0));
    std::string entry = NameAt(ComboBox1, ComboBox1->currentIndex());
    std::string folder = entry.size() > 6 ? entry.substr(6) : std::string();
    Ftp1.LocalFile = frame_.Project().RootRelativeToFile(folder + name);
    Ftp1.RemoteFile = name;
    // index.htm is stored as index.html; the comparison is case-sensitive, so INDEX.HTM keeps its
    // name.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".htm") == 0)
        Ftp1.RemoteFile += "l";
    FileStored = true;
}

void TUploadForm::BitBtn2Click()
{
    // Set before Quit, so that events caused by the quit are ignored by the handlers and show no
    // message over a dialog that is going away.
    closing_ = true;
    running_ = Uploading = false;
    SetCursorBusy(false);
    Ftp1.Quit();
    QDialog::reject();
}

// In Qt, Escape and the window's close button reach reject, so they end the connection just like
// Cancel. BitBtn2Click calls the base class by name, as a plain reject would lead back here.
void TUploadForm::reject() { BitBtn2Click(); }

// --- the frame's command ------------------------------------------------------

int RunUploadManager(TUploadFrame& frame, const std::function<void(TUploadForm&)>& beforeShow)
{
    TBasicProject& project = frame.Project();
    if (project.NoProject || project.CurrentProject == 0) {
        say("Select a project first.", mtInformation);
        return mrCancel;
    }
    if (project.FTPAddress.empty()) {
        say("First fill in the FTP settings with the Project Manager. Select the File Menu, then "
            "Project Manager.",
            mtError);
        return mrCancel;
    }
    TUploadForm form(frame, frame.DialogParent());
    // The names must be in the list before exec shows the form, because FormShow checks them on
    // the first show.
    for (const auto& name : project.ReadFileList(projectkeys::NewHTML)) AddName(form.Upload, name);
    form.ProjectPanel->setText(QString::fromStdString(project.Name));
    form.SetDirectory(project.RootDir.empty() ? project.Root : project.RootDir);
    form.Ftp1.UserName = project.LoginName;
    form.Ftp1.UserPassword = project.Password;
    form.Ftp1.FtpServer = project.FTPAddress;
    form.RemoteRoot = project.FTPDirectory;
    if (beforeShow) beforeShow(form);
    frame.HideFrame();
    int result = form.exec() == QDialog::Accepted ? mrOk : mrCancel;
    // The frame is told to clear the changed files only after OK; Cancel leaves them for the next
    // time.
    if (result == mrOk) frame.ClearChangedFiles();
    frame.ShowFrame();
    return result;
}

} // namespace velanu
