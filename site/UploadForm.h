#pragma once
// The upload manager: the project's changed files, reviewed and edited by
// the user, are sent to the web server folder by folder. The walk changes to
// each folder on the server (creating the ones the server refuses to enter)
// and stores that folder's files there, one command per ready event of the
// FTP client.
//
// Folder entries of the filter are "root:\" plus a root-relative folder with
// a trailing backslash; remote paths are built from them the same way, so
// every step of the walk is a text operation on backslash-separated names.
#include "platform/qt/Ftp.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velanu {

class TUploadFrame;

class TUploadForm : public QDialog {
public:
    explicit TUploadForm(TUploadFrame& frame, QWidget* parent = nullptr);
    ~TUploadForm() override;

    // Components.
    QPlainTextEdit* Log = nullptr;
    QLabel* ServerPanel = nullptr;
    QLabel* ByteCounterPanel = nullptr;
    QLabel* ProjectPanel = nullptr;
    QTabWidget* TabbedNotebook1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;   // ".." and the folders of Directory()
    QListWidget* FileListBox1 = nullptr;        // the files of Directory()
    QListWidget* Upload = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Add = nullptr;
    QPushButton* Remove = nullptr;
    QPushButton* Button1 = nullptr;   // Upload
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel
    TFtp Ftp1;

    std::vector<std::string> UploadBak;   // every file to upload, root-relative

    std::string RemoteRoot;   // the server folder: below the login folder, or from "/"
    std::string TargetDir;
    std::string PathToGo;
    bool Uploading = false;
    bool LastFile = false;
    bool LastDir = false;
    bool ChangingDir = false;
    bool DirReached = false;
    bool FileStored = false;
    bool MakingDir = false;
    int DirNo = 0;
    int UpCount = 0;
    int StepCount = 0;
    int ComboTag = 1;   // 1 + the index of the filter entry last applied

    // The local file browser.
    std::string Directory() const { return directory_; }
    void SetDirectory(const std::string& path);

    // Handlers, callable from tests as the widgets call them.
    void FormShow();
    void ComboBox1Change();
    void AddClick();
    void RemoveClick();
    void Button1Click();
    void BitBtn2Click();
    void Ftp1FtpInfo(TFtp* Sender, int Code, const std::string& Text);
    void Ftp1FtpError(TFtp* Sender, int Code, const std::string& Text);
    void Ftp1FtpReady(TFtp* Sender);

    // True while a walk runs (connecting, logged in, quitting).
    bool Running() const { return running_; }

    // Esc and the close box cancel like the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ApplyFilter(bool force);
    int FolderEntryIndex(const std::string& entry) const;
    void NextDir();
    bool SetDirectory();
    void NextFile();
    std::string RemotePath(int entry) const;
    void StopWalk();
    void EnableControls();
    void SetCursorBusy(bool busy);
    void AppendLog(const std::string& line);
    void FillBrowser();

    TUploadFrame& frame_;
    std::string directory_;
    bool shown_ = false;
    bool running_ = false;    // Button1Click until the walk ends one way or another
    bool quitting_ = false;   // our own QUIT after the last file was stored
    bool closing_ = false;    // the dialog is going; events are no longer acted on
    bool busyCursor_ = false;
};

// The frame's Upload command: checks the project, shows the upload manager
// for its changed files, and tells the frame when it closed with OK.
// BeforeShow may adjust the dialog once it is filled (tests: the port).
int RunUploadManager(TUploadFrame& frame,
                     const std::function<void(TUploadForm&)>& beforeShow = {});

// Folder entry of a root-relative name: "root:\" and its folder part.
std::string FolderEntry(const std::string& name);
// Why a root-relative name cannot be uploaded (a step out of the root, an
// empty folder name, a line break); empty when it can.
std::string UnsafeUploadName(const std::string& name);
// The FTP directory as folder names joined by backslashes, with none before
// or after; "/" and "\" both separate, empty names are dropped.
std::string NormalizeRemoteRoot(const std::string& dir);
// Whether the FTP directory names a folder from the server's root ("/var/www")
// rather than one below the login folder ("www").
bool IsAbsoluteRemoteRoot(const std::string& dir);

} // namespace velanu
