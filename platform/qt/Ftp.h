#pragma once
// An asynchronous FTP client (RFC 959) over QTcpSocket, for storing files on
// a web server: log in, change and make folders, store files in binary
// passive mode, quit. One operation runs at a time; each ends in exactly one
// of OnFtpReady (it completed) or OnFtpError (it failed). Protocol traffic
// and progress come through OnFtpInfo.
//
// Events are delivered in order and never nested: an event raised while a
// handler runs (a handler may show a modal box, or start the next
// operation) waits until that handler has returned.
//
// Safety: arguments holding CR, LF or NUL are refused, so a file name cannot
// smuggle a command onto the control connection; the data connection goes
// to the control connection's peer whatever address a 227 reply names; the
// password never appears in an event.
#include <QObject>

#include <QElapsedTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QTcpSocket;
class QTimer;
class QFile;

namespace velanu {

enum TTransferMode { AsciiTransfer, BinaryTransfer };

// Information codes of OnFtpInfo.
enum : int {
    ftpInfoClosed = 2,         // the control connection was closed
    ftpInfoReply = 4,          // a reply line from the server
    ftpInfoCommand = 5,        // a command line sent
    ftpInfoAccessDenied = 15,  // the server refused the login
    ftpInfoProgress = 22,      // bytes of the transfer so far: ByteCount()
    ftpInfoTransferDone = 24,  // the store completed: ByteCount(), ElapsedTime()
    ftpInfoLoggedIn = 26,
};

// Error codes of OnFtpError, and the status code.
enum : int {
    ftpErrInvalidServer = 6,   // name not found, connection refused, no greeting
    ftpErrAccessDenied = 15,
    ftpErrCommandRefused = 29, // a refused command, a failed data connection or local file
    ftpStatusOk = 30,          // status code while no error is pending
};

class TFtp : public QObject {
public:
    explicit TFtp(QObject* parent = nullptr);
    ~TFtp() override;
    TFtp(const TFtp&) = delete;
    TFtp& operator=(const TFtp&) = delete;

    std::string FtpServer;        // host name or dotted address
    uint16_t FtpPort = 21;
    std::string UserName;
    std::string UserPassword;
    std::string Account;          // sent when the server asks for one (332)
    std::string InitialDirectory; // entered after the login when not empty
    std::string LocalFile;        // native path of the file to store
    std::string RemoteFile;       // its name on the server
    TTransferMode TransferMode = BinaryTransfer;
    // Milliseconds a reply, or progress on the data connection, may take.
    int Timeout = 30000;

    int64_t ByteCount() const { return byteCount_; }
    int64_t ElapsedTime() const { return elapsed_; }
    int StatusCode() const { return status_; }
    bool Connected() const;       // the control connection is open
    bool Busy() const { return op_ != Op::None; }

    // Opens the control connection and logs in (a session already open is
    // dropped first).
    void Connect();
    void ChangeDirectory(const std::string& name);
    void MakeDirectory(const std::string& name);
    // Stores LocalFile as RemoteFile.
    void PutFile();
    // Sends QUIT and closes; nothing while offline.
    void Quit();

    std::function<void(TFtp* Sender, int Code, const std::string& Text)> OnFtpInfo;
    std::function<void(TFtp* Sender, int Code, const std::string& Text)> OnFtpError;
    std::function<void(TFtp* Sender)> OnFtpReady;
    std::function<void(TFtp* Sender)> OnDirectoryChanged;

private:
    enum class Op { None, Connect, Cwd, Mkd, Put, Quit };
    enum class Step {
        Idle, Greeting, User, Pass, Acct, Syst, InitialCwd,
        Cwd, Mkd, Type, Epsv, Pasv, DataConnect, Stor, Quit
    };
    struct Event {
        enum Kind { Info, Error, Ready, DirChanged } kind;
        int code = 0;
        std::string text;
    };

    struct DeliverAtEnd;
    void start(Op op);
    bool checkArgument(const std::string& arg);
    void send(const std::string& line, const std::string& shown);
    void send(const std::string& line) { send(line, line); }
    void onControlRead();
    void overlongReply();
    void onControlClosed();
    void onControlError();
    void onReply(int code, const std::string& text);
    void onDataConnected();
    void onDataWritten(int64_t bytes);
    void onDataError();
    void fillData();
    void finishDataIfDone();
    void openData(const std::string& host, uint16_t port);
    void succeed();
    void fail(int code, const std::string& text);
    void closeData();
    void dropControl(bool announce);
    void armTimer();
    void onTimeout();
    void post(Event e);
    void deliver();

    QTcpSocket* control_ = nullptr;
    QTcpSocket* data_ = nullptr;
    QTimer* timer_ = nullptr;
    std::unique_ptr<QFile> file_;
    std::string inbuf_;         // what came after the last whole line
    std::string replyText_;     // lines of a multi-line reply so far
    size_t replyBytes_ = 0;     // bytes of the reply being read, and stray text before it
    int replyCode_ = 0;         // code of the multi-line reply being read
    Op op_ = Op::None;
    Step step_ = Step::Idle;
    int status_ = ftpStatusOk;
    int64_t byteCount_ = 0;
    int64_t elapsed_ = 0;
    int64_t fileSize_ = 0;
    int64_t queued_ = 0;         // bytes handed to the data socket
    bool fileDone_ = false;      // every byte is written and the data socket closed
    bool replyDone_ = false;     // the 226 has come
    bool storAccepted_ = false;  // 125/150 has come
    bool dataClosing_ = false;   // we closed the data connection ourselves
    bool loggedIn_ = false;
    bool announced_ = true;      // info 2 already sent for the current session
    QElapsedTimer clock_;
    std::deque<Event> events_;
    bool delivering_ = false;
    std::shared_ptr<bool> alive_;
};

} // namespace velanu
