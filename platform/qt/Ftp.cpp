/*
 * Runs an FTP session for storing files as a state machine driven by socket signals and one timer.
 * An operation sets op_, sends its first command and returns; each reply then goes through
 * onReply, where step_ tells which command it answers and what is sent next. A store also opens a
 * passive data connection and ends only when both the file has gone out and the server has
 * confirmed it. Results are queued as events and handed to the callbacks by deliver, after the
 * state has been brought up to date. One operation runs at a time, and all but Connect and Quit
 * need a login first.
 */
#include "platform/qt/Ftp.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace velanu {

namespace {

// A file is read in pieces of this size, so memory use does not grow with the length of the file.
constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kInFlight = 256 * 1024;   // bytes kept queued on the data socket
// A reply line, and a whole reply with the text before it, are at most this
// long; real servers stay far below.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxReply = 64 * 1024;
const char* const kMask = "********";

bool isDigits3(const std::string& s)
{
    return s.size() >= 3 && std::isdigit((unsigned char)s[0]) &&
           std::isdigit((unsigned char)s[1]) && std::isdigit((unsigned char)s[2]);
}

bool failed(int code) { return code >= 400; }

// The port of a 229 reply: "(|||port|)", any delimiter.
int epsvPort(const std::string& text)
{
    // In "229 Ok (|||6446|)" the character after the bracket is the delimiter; three of them are
    // skipped and the digits up to the fourth give 6446.
    size_t open = text.find('(');
    if (open == std::string::npos || open + 1 >= text.size()) return -1;
    char d = text[open + 1];
    size_t p = open + 1;
    for (int i = 0; i < 3; ++i) {
        if (p >= text.size() || text[p] != d) return -1;
        ++p;
    }
    size_t end = text.find(d, p);
    if (end == std::string::npos || end == p) return -1;
    int port = 0;
    for (size_t i = p; i < end; ++i) {
        if (!std::isdigit((unsigned char)text[i])) return -1;
        port = port * 10 + (text[i] - '0');
        // Checked at each digit, so a long run of digits cannot overflow the int.
        if (port > 65535) return -1;
    }
    return port;
}

// The port of a 227 reply: "h1,h2,h3,h4,p1,p2" after the code. The host part
// is read but not used: data goes to the control connection's peer.
int pasvPort(const std::string& text)
{
    // Starts behind the three digits of the code, which would otherwise be taken for the first
    // number.
    for (size_t i = 3; i < text.size(); ++i) {
        if (!std::isdigit((unsigned char)text[i])) continue;
        int h[4], p1, p2;
        char tail;
        // Six matches are enough; the seventh only takes whatever character follows. A failed
        // match moves on behind the current run of digits.
        if (std::sscanf(text.c_str() + i, "%d,%d,%d,%d,%d,%d%c", &h[0], &h[1], &h[2], &h[3], &p1,
                        &p2, &tail) >= 6) {
            if (p1 < 0 || p1 > 255 || p2 < 0 || p2 > 255) return -1;
            // With "10,0,0,5,19,137" the port is 19 * 256 + 137 = 5001.
            int port = p1 * 256 + p2;
            return port > 0 ? port : -1;
        }
        while (i < text.size() && std::isdigit((unsigned char)text[i])) ++i;
    }
    return -1;
}

} // namespace

// An operation never calls back before it has returned: what it raised is
// handed out from the event loop.
struct TFtp::DeliverAtEnd {
    // Declared first in an operation, so its destructor runs on every return, early ones included.
    // The queued call has ftp as its context, and Qt drops it if ftp is destroyed before then.
    TFtp* ftp;
    ~DeliverAtEnd()
    {
        if (!ftp->events_.empty())
            QMetaObject::invokeMethod(ftp, [f = ftp] { f->deliver(); }, Qt::QueuedConnection);
    }
};

TFtp::TFtp(QObject* parent) : QObject(parent), alive_(std::make_shared<bool>(true))
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { onTimeout(); });
}

TFtp::~TFtp()
{
    *alive_ = false;
    // The callbacks are emptied before the sockets are torn down, so that nothing calls out of a
    // half-destroyed object.
    OnFtpInfo = nullptr;
    OnFtpError = nullptr;
    OnFtpReady = nullptr;
    OnDirectoryChanged = nullptr;
    closeData();
    if (control_) {
        // Disconnected first, as abort would otherwise raise the closed signal and run
        // onControlClosed during destruction.
        QObject::disconnect(control_, nullptr, this, nullptr);
        // A QUIT still queued gets its chance to go out.
        if (control_->state() == QAbstractSocket::ConnectedState) control_->flush();
        control_->abort();
        delete control_;
        control_ = nullptr;
    }
}

bool TFtp::Connected() const
{
    return control_ && control_->state() == QAbstractSocket::ConnectedState;
}

// --- operations ---------------------------------------------------------------

void TFtp::start(Op op)
{
    // The status of the previous operation is forgotten here; fail sets it again, succeed leaves
    // it as it is.
    status_ = ftpStatusOk;
    op_ = op;
}

bool TFtp::checkArgument(const std::string& arg)
{
    // The length 3 is needed because the NUL would end the literal. A line break ends an FTP
    // command, so the rest of such a name would be read as a second command. On a refusal fail has
    // already ended the operation, and the caller only has to return.
    if (arg.find_first_of(std::string("\r\n\0", 3)) == std::string::npos) return true;
    fail(ftpErrCommandRefused, "Refused: a name holds a line break or a NUL character.");
    return false;
}

void TFtp::Connect()
{
    DeliverAtEnd flush{this};
    // Connect does not refuse while busy: it drops the old session and whatever was running, which
    // gets no error event of its own.
    if (op_ != Op::None || control_) dropControl(true);
    op_ = Op::None;
    start(Op::Connect);
    loggedIn_ = false;
    // Leftovers of the old session must go: a multi-line reply still open in replyCode_ would
    // swallow the new server's greeting.
    inbuf_.clear();
    replyBytes_ = 0;
    replyCode_ = 0;
    replyText_.clear();
    if (FtpServer.empty()) {
        fail(ftpErrInvalidServer, "No FTP server given.");
        return;
    }
    // These values are sent only after the greeting, but they are checked now, so that a bad one
    // fails before a socket is opened.
    if (!checkArgument(UserName) || !checkArgument(UserPassword) || !checkArgument(Account) ||
        !checkArgument(FtpServer))
        return;
    control_ = new QTcpSocket(this);
    QObject::connect(control_, &QTcpSocket::readyRead, this, [this] { onControlRead(); });
    QObject::connect(control_, &QTcpSocket::disconnected, this, [this] { onControlClosed(); });
    QObject::connect(control_, &QTcpSocket::errorOccurred, this, [this] { onControlError(); });
    // Only an established connection has a closing to report; dropControl sets the flag again once
    // it has been handled.
    QObject::connect(control_, &QTcpSocket::connected, this, [this] { announced_ = false; });
    step_ = Step::Greeting;
    armTimer();
    control_->connectToHost(QString::fromStdString(FtpServer), FtpPort);
}

void TFtp::ChangeDirectory(const std::string& name)
{
    DeliverAtEnd flush{this};
    if (op_ != Op::None) {
        // Posted directly, as fail would reset op_ and step_ and stop the timer of the command
        // that is still running.
        post({Event::Error, ftpErrCommandRefused, "Another command is running."});
        return;
    }
    start(Op::Cwd);
    if (!loggedIn_ || !Connected()) return fail(ftpErrCommandRefused, "Not connected.");
    if (name.empty()) return fail(ftpErrCommandRefused, "No folder name given.");
    if (!checkArgument(name)) return;
    step_ = Step::Cwd;
    send("CWD " + name);
}

void TFtp::MakeDirectory(const std::string& name)
{
    DeliverAtEnd flush{this};
    if (op_ != Op::None) {
        post({Event::Error, ftpErrCommandRefused, "Another command is running."});
        return;
    }
    start(Op::Mkd);
    if (!loggedIn_ || !Connected()) return fail(ftpErrCommandRefused, "Not connected.");
    if (name.empty()) return fail(ftpErrCommandRefused, "No folder name given.");
    if (!checkArgument(name)) return;
    step_ = Step::Mkd;
    send("MKD " + name);
}

void TFtp::PutFile()
{
    DeliverAtEnd flush{this};
    if (op_ != Op::None) {
        post({Event::Error, ftpErrCommandRefused, "Another command is running."});
        return;
    }
    start(Op::Put);
    byteCount_ = 0;
    elapsed_ = 0;
    if (!loggedIn_ || !Connected()) return fail(ftpErrCommandRefused, "Not connected.");
    if (RemoteFile.empty()) return fail(ftpErrCommandRefused, "No remote file name given.");
    if (!checkArgument(RemoteFile)) return;
    // The name is opened as the bytes it is, whatever they would be as text.
    FileReadStatus status;
    const int fd = OpenRegularFile(LocalFile, status);
    file_ = std::make_unique<QFile>();
    // QFile closes the descriptor only after open has succeeded; until then it is ours to close.
    if (fd < 0 || !file_->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        file_.reset();
        return fail(ftpErrCommandRefused, "Cannot read the local file " + LocalFile + ".");
    }
    // The size is fixed here and decides later when the file counts as completely queued.
    fileSize_ = file_->size();
    queued_ = 0;
    // All four flags belong to one store; one left over from the last store would end this one too
    // early or keep it from sending.
    fileDone_ = replyDone_ = storAccepted_ = dataClosing_ = false;
    step_ = Step::Type;
    send(TransferMode == BinaryTransfer ? "TYPE I" : "TYPE A");
}

void TFtp::Quit()
{
    DeliverAtEnd flush{this};
    // Without a connection there is nothing to leave, and no event is raised either.
    if (!Connected()) return;
    if (op_ != Op::None) {
        // Quitting ends whatever runs; it neither completes nor fails.
        timer_->stop();
        closeData();
        op_ = Op::None;
    }
    start(Op::Quit);
    step_ = Step::Quit;
    send("QUIT");
}

// --- control connection -------------------------------------------------------

void TFtp::send(const std::string& line, const std::string& shown)
{
    // Each command restarts the time limit, so Timeout bounds the wait for one answer and not the
    // whole operation. The event carries only shown, which lets PASS and ACCT be reported with a
    // mask while the socket gets the real line.
    armTimer();
    std::string wire = line + "\r\n";
    control_->write(wire.data(), qint64(wire.size()));
    post({Event::Info, ftpInfoCommand, shown});
}

void TFtp::onControlRead()
{
    inbuf_ += control_->readAll().toStdString();
    // Lines are taken from a moving start and the buffer is cut once, so
    // the work is linear in what arrives.
    size_t start = 0, eol;
    bool overlong = false;
    // onReply can drop the connection, which sets control_ to null; the lines left over from it
    // are then not read.
    while (control_ && (eol = inbuf_.find('\n', start)) != std::string::npos) {
        std::string line = inbuf_.substr(start, eol - start);
        // Stray lines outside a reply do not reset this count, so they use up the allowance of the
        // reply that follows.
        replyBytes_ += eol + 1 - start;
        start = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine || replyBytes_ > kMaxReply) {
            overlong = true;
            break;
        }
        post({Event::Info, ftpInfoReply, line});
        // After "230-Welcome" the lines are collected until "230 Done", and onReply gets them all
        // as one text. A line starting with another code is just text in between.
        if (replyCode_) {
            // Inside a multi-line reply: it ends with its code and a blank.
            if (isDigits3(line) && std::stoi(line.substr(0, 3)) == replyCode_ &&
                (line.size() == 3 || line[3] == ' ')) {
                int code = replyCode_;
                replyCode_ = 0;
                replyBytes_ = 0;
                std::string text = replyText_ + "\n" + line;
                replyText_.clear();
                onReply(code, text);
            } else {
                replyText_ += "\n" + line;
            }
            continue;
        }
        if (!isDigits3(line)) continue;   // stray text outside a reply
        int code = std::stoi(line.substr(0, 3));
        if (line.size() > 3 && line[3] == '-') {
            replyCode_ = code;
            replyText_ = line;
            continue;
        }
        replyBytes_ = 0;
        onReply(code, line);
    }
    if (control_) {
        // What stays is the start of an unfinished line, which the next read completes.
        inbuf_.erase(0, start);
        // A server that never ends its line or its reply is not listened to
        // any further: what it sends would only fill the memory.
        if (overlong || inbuf_.size() > kMaxLine) overlongReply();
    }
    // Comes last, because a callback may destroy this object.
    deliver();
}

void TFtp::overlongReply()
{
    if (op_ == Op::Quit) {
        // Leaving anyway: the session ends as a silent server's would.
        dropControl(true);
        succeed();
        return;
    }
    // Worked out before fail, which resets both op_ and step_.
    const bool connecting = op_ == Op::Connect && step_ == Step::Greeting;
    if (op_ != Op::None)
        fail(connecting ? ftpErrInvalidServer : ftpErrCommandRefused,
             "The server's reply is too long.");
    dropControl(true);
}

void TFtp::onReply(int code, const std::string& text)
{
    // Other steps wait for the final reply. A greeting and a store see the 1xx codes themselves,
    // since 125 or 150 is what starts the sending.
    if (code < 200 && step_ != Step::Stor && step_ != Step::Greeting) return;   // preliminary
    switch (step_) {
    case Step::Greeting:
        if (code < 200) return;   // 120: ready in a moment
        if (failed(code)) {
            fail(ftpErrInvalidServer, text);
            dropControl(true);
            return;
        }
        step_ = Step::User;
        armTimer();
        send("USER " + UserName);
        return;
    case Step::User:
    case Step::Pass:
    case Step::Acct:
        // 331 asks for the password only once: after PASS it falls through to the refusal below. A
        // 230 straight after USER logs in without a password.
        if (code == 331 && step_ == Step::User) {
            step_ = Step::Pass;
            send("PASS " + UserPassword, std::string("PASS ") + kMask);
            return;
        }
        // When the server wants an account and none is given, this also ends as access denied.
        if (code == 332 && !Account.empty()) {
            step_ = Step::Acct;
            send("ACCT " + Account, std::string("ACCT ") + kMask);
            return;
        }
        if (code == 230 || code == 202) {
            loggedIn_ = true;
            post({Event::Info, ftpInfoLoggedIn, "Logged in."});
            step_ = Step::Syst;
            send("SYST");
            return;
        }
        post({Event::Info, ftpInfoAccessDenied, text});
        fail(ftpErrAccessDenied, text);
        dropControl(true);
        return;
    case Step::Syst:
        // What the system is does not matter to a store; a refusal neither.
        if (!InitialDirectory.empty()) {
            if (!checkArgument(InitialDirectory)) return;
            step_ = Step::InitialCwd;
            send("CWD " + InitialDirectory);
            return;
        }
        succeed();
        return;
    case Step::InitialCwd:
    case Step::Cwd:
        // A refused starting folder fails Connect but leaves the session logged in, so
        // ChangeDirectory can still be called. When it works, the folder event comes before Ready.
        if (failed(code)) return fail(ftpErrCommandRefused, text);
        post({Event::DirChanged, 0, {}});
        succeed();
        return;
    case Step::Mkd:
        if (failed(code)) return fail(ftpErrCommandRefused, text);
        succeed();
        return;
    case Step::Type:
        if (failed(code)) {
            file_.reset();
            return fail(ftpErrCommandRefused, text);
        }
        step_ = Step::Epsv;
        send("EPSV");
        return;
    case Step::Epsv: {
        // Any answer without a usable port, such as a 500 from a server that lacks EPSV or a port
        // of 0, leads to PASV instead of an error.
        int port = code == 229 ? epsvPort(text) : -1;
        if (port > 0) {
            openData(control_->peerAddress().toString().toStdString(), uint16_t(port));
            return;
        }
        step_ = Step::Pasv;
        send("PASV");
        return;
    }
    case Step::Pasv: {
        int port = code == 227 ? pasvPort(text) : -1;
        if (port <= 0) {
            file_.reset();
            return fail(ftpErrCommandRefused, failed(code) ? text : "No passive port in: " + text);
        }
        openData(control_->peerAddress().toString().toStdString(), uint16_t(port));
        return;
    }
    case Step::DataConnect:
        // Nothing is asked while the data connection opens; a reply now is
        // the server giving up on us.
        if (failed(code)) {
            closeData();
            file_.reset();
            fail(ftpErrCommandRefused, text);
        }
        return;
    case Step::Stor:
        if (code == 125 || code == 150) {
            storAccepted_ = true;
            // The clock starts when the server accepts the store, so the elapsed time leaves out
            // the setting up of the data connection.
            clock_.start();
            fillData();
            return;
        }
        if (code < 200) return;
        if (failed(code)) {
            closeData();
            file_.reset();
            return fail(ftpErrCommandRefused, text);
        }
        // The confirmation and the closing of the data socket can come in either order;
        // finishDataIfDone acts on the second of them.
        replyDone_ = true;
        finishDataIfDone();
        return;
    case Step::Quit:
        // Other late replies, such as the 226 of an interrupted store, are passed over. The closed
        // signal then ends the quit in onControlClosed.
        if (code == 221 || failed(code)) control_->disconnectFromHost();
        return;
    case Step::Idle:
        return;
    }
}

void TFtp::onControlClosed()
{
    if (!control_) return;
    if (op_ == Op::Quit) {
        // Dropped before succeed, so the closing is reported ahead of Ready.
        dropControl(true);
        succeed();
    } else if (op_ != Op::None) {
        bool noGreeting = op_ == Op::Connect && step_ == Step::Greeting;
        closeData();
        file_.reset();
        fail(noGreeting ? ftpErrInvalidServer : ftpErrCommandRefused,
             "The connection to the server was closed.");
        dropControl(true);
    } else {
        dropControl(true);
    }
    deliver();
}

void TFtp::onControlError()
{
    if (!control_) return;
    // Qt raises this error before the socket has finished closing; handling it here as well would
    // treat one closing twice.
    if (control_->error() == QAbstractSocket::RemoteHostClosedError &&
        control_->state() != QAbstractSocket::UnconnectedState)
        return;   // the disconnected signal follows
    // No session has begun yet, so the socket's own error text is reported and no closing is
    // announced.
    if (op_ == Op::Connect && step_ == Step::Greeting) {
        std::string why = control_->errorString().toStdString();
        fail(ftpErrInvalidServer, FtpServer + ": " + why);
        dropControl(false);
        deliver();
        return;
    }
    onControlClosed();
}

// --- data connection ----------------------------------------------------------

void TFtp::openData(const std::string& host, uint16_t port)
{
    closeData();
    step_ = Step::DataConnect;
    data_ = new QTcpSocket(this);
    QObject::connect(data_, &QTcpSocket::connected, this, [this] { onDataConnected(); });
    QObject::connect(data_, &QTcpSocket::bytesWritten, this,
                     [this](qint64 n) { onDataWritten(n); });
    QObject::connect(data_, &QTcpSocket::disconnected, this, [this] {
        // The socket closing is success only if we asked for it and the whole file was queued;
        // otherwise the server broke off the store.
        if (dataClosing_ && queued_ == fileSize_) {
            fileDone_ = true;
            finishDataIfDone();
            deliver();
        } else {
            onDataError();
        }
    });
    QObject::connect(data_, &QTcpSocket::errorOccurred, this, [this] {
        if (data_ && data_->error() == QAbstractSocket::RemoteHostClosedError &&
            data_->state() != QAbstractSocket::UnconnectedState)
            return;
        onDataError();
    });
    armTimer();
    data_->connectToHost(QHostAddress(QString::fromStdString(host)), port);
}

void TFtp::onDataConnected()
{
    // STOR is sent only once the data connection stands, and the file waits further for the
    // server's 125 or 150.
    if (step_ != Step::DataConnect) return;
    step_ = Step::Stor;
    send("STOR " + RemoteFile);
    deliver();
}

void TFtp::fillData()
{
    if (!data_ || !file_ || !storAccepted_ || dataClosing_) return;
    // With nothing sent yet, a 600 KiB file queues four chunks of 64 KiB and stops at 256 KiB;
    // onDataWritten calls again as the queue drains. An empty file skips the loop and closes at
    // once, which stores an empty file.
    while (data_->bytesToWrite() < kInFlight && queued_ < fileSize_) {
        // Exactly the size taken at the start: a file that grows meanwhile
        // is sent as it was, one that shrinks fails the store.
        QByteArray chunk = file_->read(std::min<qint64>(kChunk, fileSize_ - queued_));
        if (chunk.isEmpty()) {
            closeData();
            file_.reset();
            fail(ftpErrCommandRefused, "Reading the local file " + LocalFile + " failed.");
            return;
        }
        queued_ += chunk.size();
        data_->write(chunk);
    }
    if (queued_ >= fileSize_) {
        // Closing the data connection marks the end of the file; Qt sends
        // what is queued before it closes.
        dataClosing_ = true;
        file_.reset();
        data_->disconnectFromHost();
    }
}

void TFtp::onDataWritten(int64_t bytes)
{
    byteCount_ += bytes;
    // Progress restarts the time limit, so a long transfer fails only when it stalls.
    armTimer();
    post({Event::Info, ftpInfoProgress, std::to_string(byteCount_)});
    fillData();
    deliver();
}

void TFtp::onDataError()
{
    if (!data_ || op_ != Op::Put) return;
    // Taken before closeData, which sets data_ to null.
    std::string why = data_->errorString().toStdString();
    closeData();
    file_.reset();
    fail(ftpErrCommandRefused, "The data connection failed: " + why);
    deliver();
}

void TFtp::finishDataIfDone()
{
    if (!fileDone_ || !replyDone_ || op_ != Op::Put) return;
    elapsed_ = clock_.isValid() ? clock_.elapsed() : 0;
    closeData();
    post({Event::Info, ftpInfoTransferDone, std::to_string(byteCount_)});
    succeed();
}

void TFtp::closeData()
{
    if (!data_) return;
    // Our slots are cut off first, since abort would otherwise report our own closing as a failed
    // transfer.
    QObject::disconnect(data_, nullptr, this, nullptr);
    data_->abort();
    // Deleted later, as this can run inside one of the socket's own signals.
    data_->deleteLater();
    data_ = nullptr;
}

void TFtp::dropControl(bool announce)
{
    closeData();
    // Any open local file is given up with the connection, so a caller need not release it first.
    file_.reset();
    timer_->stop();
    loggedIn_ = false;
    if (control_) {
        QObject::disconnect(control_, nullptr, this, nullptr);
        control_->abort();
        control_->deleteLater();
        control_ = nullptr;
        if (announce && !announced_) post({Event::Info, ftpInfoClosed, "Connection closed."});
        announced_ = true;
    }
    step_ = Step::Idle;
}

// --- completion ---------------------------------------------------------------

void TFtp::succeed()
{
    // The operation is over before Ready is queued, so a handler of Ready can start the next one.
    op_ = Op::None;
    step_ = Step::Idle;
    timer_->stop();
    post({Event::Ready, 0, {}});
}

void TFtp::fail(int code, const std::string& text)
{
    // The connection is left as it is; a caller that cannot go on with the session also calls
    // dropControl.
    op_ = Op::None;
    if (step_ != Step::Idle && control_) step_ = Step::Idle;
    status_ = code;
    timer_->stop();
    post({Event::Error, code, text});
}

void TFtp::armTimer()
{
    // A Timeout of zero or less means that no limit is started.
    if (Timeout > 0) timer_->start(Timeout);
}

void TFtp::onTimeout()
{
    if (op_ == Op::None) return;
    if (op_ == Op::Quit) {
        // A server that does not say goodbye is left all the same.
        dropControl(true);
        succeed();
        deliver();
        return;
    }
    bool connecting = op_ == Op::Connect && step_ == Step::Greeting;
    fail(connecting ? ftpErrInvalidServer : ftpErrCommandRefused,
         "The server did not answer in time.");
    // The session cannot be kept: a late reply would be taken as the answer to the next command.
    dropControl(true);
    deliver();
}

void TFtp::post(Event e)
{
    // Delivered by the entry point that raised it, once its work is done.
    events_.push_back(std::move(e));
}

void TFtp::deliver()
{
    // A call made from inside a callback returns here; the outer loop picks up the new events,
    // which keeps them in order.
    if (delivering_) return;
    delivering_ = true;
    // This copy outlives the object. When a callback destroys the client, the destructor sets the
    // flag to false and the loop leaves without touching a member.
    auto alive = alive_;
    while (!events_.empty()) {
        // Taken off the queue before the callback runs, so that events added meanwhile do not
        // disturb it.
        Event e = std::move(events_.front());
        events_.pop_front();
        switch (e.kind) {
        case Event::Info:
            if (OnFtpInfo) OnFtpInfo(this, e.code, e.text);
            break;
        case Event::Error:
            if (OnFtpError) OnFtpError(this, e.code, e.text);
            break;
        case Event::Ready:
            if (OnFtpReady) OnFtpReady(this);
            break;
        case Event::DirChanged:
            if (OnDirectoryChanged) OnDirectoryChanged(this);
            break;
        }
        if (!*alive) return;
    }
    delivering_ = false;
}

} // namespace velanu
