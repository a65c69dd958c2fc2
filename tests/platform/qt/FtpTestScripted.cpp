// The FTP client against a scripted server: reply framing, passive-mode
// fall-back and its address, timeouts.
#include "platform/qt/Ftp.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace velanu;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// One control connection, answered line by line by a script.
class ScriptedServer {
public:
    using Script = std::function<void(ScriptedServer& s, const std::string& command)>;

    // Listens on a free loopback port from the start, so Port() is valid before a client exists.
    // The handlers capture this, so the object must stay in place while the event loop can still
    // run them.
    ScriptedServer(std::string greeting, Script script)
        : greeting_(std::move(greeting)), script_(std::move(script))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] { onRead(); });
            if (!greeting_.empty()) say(greeting_);
        });
        QObject::connect(&data_, &QTcpServer::newConnection, [this] {
            dataPeer_ = data_.nextPendingConnection();
            QObject::connect(dataPeer_, &QTcpSocket::readyRead,
                             [this] { received += dataPeer_->readAll().toStdString(); });
            // What is still unread is taken before the flag is set and the callback runs, so a
            // script that answers 226 from onDataClosed does so with received complete.
            QObject::connect(dataPeer_, &QTcpSocket::disconnected, [this] {
                received += dataPeer_->readAll().toStdString();
                dataClosed = true;
                if (onDataClosed) onDataClosed();
            });
        });
    }

    uint16_t Port() const { return server_.serverPort(); }
    // Raw bytes, as they stand.
    void say(const std::string& bytes)
    {
        peer_->write(bytes.data(), qint64(bytes.size()));
        // Sends the bytes now and not at the next turn of the event loop, which lets a test hand
        // over a reply one byte at a time.
        peer_->flush();
    }
    // Listens for one data connection and returns its port.
    uint16_t openData()
    {
        if (!data_.isListening()) EXPECT_TRUE(data_.listen(QHostAddress::LocalHost));
        return data_.serverPort();
    }
    // disconnectFromHost sends what is still queued before it closes, so a 221 said just before
    // still goes out.
    void hangUp() { if (peer_) peer_->disconnectFromHost(); }
    // Head, then Unit over and over, as fast as the client takes it, until
    // Total bytes have gone; the connection then stays open and silent.
    void flood(const std::string& head, const std::string& unit, size_t total)
    {
        // Whole units up to at least 64 KiB: 65,536 bytes of "x", but 3,277 copies of a 20-byte
        // line, or 65,540 bytes.
        std::string chunk;
        while (chunk.size() < 64 * 1024) chunk += unit;
        say(head);
        floodSent_ = head.size();
        // Refills the socket whenever less than 256 KiB waits to go, so a flood of 32 MiB is never
        // queued all at once. chunk and total are copied because the lambda goes on running from
        // bytesWritten after flood has returned, and the tally is a member so that both copies of
        // the lambda share it. The last chunk may carry the tally past total.
        auto more = [this, chunk, total] {
            while (peer_ && peer_->state() == QAbstractSocket::ConnectedState &&
                   peer_->bytesToWrite() < 256 * 1024 && floodSent_ < total) {
                peer_->write(chunk.data(), qint64(chunk.size()));
                floodSent_ += chunk.size();
            }
        };
        QObject::connect(peer_, &QTcpSocket::bytesWritten, peer_, more);
        more();
    }
    // Also true before any client has connected.
    bool peerGone() const { return !peer_ || peer_->state() != QAbstractSocket::ConnectedState; }

    std::vector<std::string> commands;
    std::string received;
    bool dataClosed = false;
    std::function<void()> onDataClosed;

private:
    void onRead()
    {
        // Bytes can arrive split or joined, so a partial line waits in buf_: "USER u\r\nPA" runs
        // the script once with "USER u" and leaves "PA".
        buf_ += peer_->readAll().toStdString();
        size_t eol;
        while ((eol = buf_.find("\r\n")) != std::string::npos) {
            std::string line = buf_.substr(0, eol);
            buf_.erase(0, eol + 2);
            commands.push_back(line);
            script_(*this, line);
        }
    }

    QTcpServer server_, data_;
    QTcpSocket* peer_ = nullptr;
    QTcpSocket* dataPeer_ = nullptr;
    size_t floodSent_ = 0;
    std::string greeting_, buf_;
    Script script_;
};

struct Events {
    std::vector<std::string> all;   // "info <code>: text", "error <code>", "ready"
    // Counts readies and errors together, as an operation ends in one or the other.
    int ends = 0;
    void attach(TFtp& f)
    {
        f.OnFtpInfo = [this](TFtp*, int c, const std::string& t) {
            all.push_back("info " + std::to_string(c) + ": " + t);
        };
        f.OnFtpError = [this](TFtp*, int c, const std::string&) {
            ++ends;
            all.push_back("error " + std::to_string(c));
        };
        f.OnFtpReady = [this](TFtp*) {
            ++ends;
            all.push_back("ready");
        };
    }
    // n is the total since attach and not a number of further ends, so an end that came before the
    // call still counts: 1 for the log-in, 2 after the next operation.
    bool wait(int n, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return ends >= n; }, ms);
    }
    std::vector<std::string> replies() const
    {
        std::vector<std::string> out;
        // Reply lines come under code 4, and "info 4: " is eight characters long, hence the 8.
        for (const auto& e : all)
            if (e.rfind("info 4: ", 0) == 0) out.push_back(e.substr(8));
        return out;
    }
    std::string last() const { return all.empty() ? "" : all.back(); }
};

// A log-in that answers as a plain server would.
void login(ScriptedServer& s, const std::string& c)
{
    // A command not listed here gets no answer at all, which the timeout test relies on for its
    // CWD.
    if (c.rfind("USER ", 0) == 0) s.say("331 Password required.\r\n");
    else if (c.rfind("PASS ", 0) == 0) s.say("230 Logged in.\r\n");
    else if (c == "SYST") s.say("215 UNIX Type: L8\r\n");
    else if (c == "QUIT") {
        s.say("221 Bye.\r\n");
        s.hangUp();
    }
}

void connect(TFtp& ftp, uint16_t port, int timeout = 5000)
{
    ftp.FtpServer = "127.0.0.1";
    ftp.FtpPort = port;
    ftp.UserName = "u";
    ftp.UserPassword = "pw";
    ftp.Timeout = timeout;
    ftp.Connect();
}

TEST(FtpScriptedTest, RepliesSplitAnywhereAndMultiLineRepliesAreWhole)
{
    // The greeting arrives one byte at a time; the login reply is a
    // multi-line reply whose inner line starts with the same code.
    std::string greeting = "220-Welcome\r\n220-this is line two\r\n220 Ready\n";
    // Starts without a greeting; the test sends it by hand below. In the PASS reply only "230
    // Done." has the code at the line's start followed by a space, so only that line ends it. A
    // client that stopped sooner would send SYST too early and take the rest for the next answer.
    ScriptedServer s("", [](ScriptedServer& s, const std::string& c) {
        if (c.rfind("PASS ", 0) == 0)
            s.say("230-Hello\r\n 230 not the end\r\n230-still not\r\n230 Done.\r\n");
        else
            login(s, c);
    });
    TFtp ftp;
    Events ev;
    ev.attach(ftp);
    connect(ftp, s.Port());
    // Feed the greeting slowly once the connection is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ftp.Connected(); }, 5000));
    // The last line ends in a lone LF, which the client has to accept as well as CR LF.
    for (char ch : greeting) {
        s.say(std::string(1, ch));
        QTest::qWait(1);
    }
    ASSERT_TRUE(ev.wait(1));
    EXPECT_EQ(ev.last(), "ready");
    // The server gets the real password; only the client's events mask it.
    EXPECT_THAT(s.commands, ElementsAre("USER u", "PASS pw", "SYST"));
    EXPECT_THAT(ev.replies(),
                ElementsAre("220-Welcome", "220-this is line two", "220 Ready",
                            "331 Password required.", "230-Hello", " 230 not the end",
                            "230-still not", "230 Done.", "215 UNIX Type: L8"));
}

TEST(FtpScriptedTest, ExtendedPassiveRefusedFallsBackAndDataGoesToTheServerItself)
{
    // The explicit 7 keeps the NUL and the two bytes after it; with the z's the file is 300,007
    // bytes long.
    const std::string payload = std::string("a\r\nb\0c\xff", 7) + std::string(300000, 'z');
    QTemporaryDir dir;
    QFile f(dir.filePath("p.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(payload.data(), qint64(payload.size()));
    f.close();

    ScriptedServer* self = nullptr;
    ScriptedServer s("220 hi\r\n", [&](ScriptedServer& s, const std::string& c) {
        if (c == "TYPE I") s.say("200 Binary.\r\n");
        else if (c == "EPSV") s.say("500 EPSV not understood.\r\n");
        else if (c == "PASV") {
            // An address elsewhere: a client that followed it would bounce
            // our data to a third party.
            uint16_t p = s.openData();
            // The port goes out as two numbers, high byte first: 50000 becomes 195,80, since 195 *
            // 256 + 80 = 50000.
            s.say("227 Entering Passive Mode (10,9,8,7," + std::to_string(p / 256) + "," +
                  std::to_string(p % 256) + ").\r\n");
        } else if (c == "STOR p.html") {
            s.say("125 Data connection already open.\r\n");
        } else login(s, c);
    });
    self = &s;
    // The end of the data connection is the end of the file here, so 226 can come only now, and
    // the client's ready has to wait for it.
    s.onDataClosed = [&] { self->say("226 Transfer complete.\r\n"); };
    TFtp ftp;
    Events ev;
    ev.attach(ftp);
    connect(ftp, s.Port());
    ASSERT_TRUE(ev.wait(1));
    ftp.LocalFile = dir.filePath("p.htm").toStdString();
    ftp.RemoteFile = "p.html";
    ftp.PutFile();
    ASSERT_TRUE(ev.wait(2));
    EXPECT_EQ(ev.last(), "ready");
    EXPECT_EQ(s.received, payload);
    EXPECT_EQ(ftp.ByteCount(), int64_t(payload.size()));
    EXPECT_THAT(s.commands, ElementsAre("USER u", "PASS pw", "SYST", "TYPE I", "EPSV", "PASV",
                                        "STOR p.html"));
}

TEST(FtpScriptedTest, SilentServerTimesOut)
{
    // No greeting at all: not an FTP server.
    {
        ScriptedServer s("", [](ScriptedServer&, const std::string&) {});
        TFtp ftp;
        Events ev;
        ev.attach(ftp);
        connect(ftp, s.Port(), 300);
        ASSERT_TRUE(ev.wait(1));
        EXPECT_THAT(ev.all, ElementsAre("error 6", "info 2: Connection closed."));
    }
    // A command that is never answered, or answered by a reply that goes
    // on for ever a little at a time, fails, and the session is dropped.
    QTimer trickle;
    // The plain log-in never answers CWD. The second script sends a continuation line every 20 ms,
    // about 15 within the 300 ms timeout, so a timer restarted by arriving bytes would never fire:
    // the limit must hold for the reply as a whole.
    const ScriptedServer::Script scripts[] = {
        login,
        [&](ScriptedServer& s, const std::string& c) {
            if (c != "CWD www") return login(s, c);
            s.say("250-first\r\n");
            QObject::connect(&trickle, &QTimer::timeout, [&s] { s.say("250-still going\r\n"); });
            trickle.start(20);
        },
    };
    for (const auto& script : scripts) {
        ScriptedServer s("220 hi\r\n", script);
        TFtp ftp;
        Events ev;
        ev.attach(ftp);
        connect(ftp, s.Port(), 300);
        ASSERT_TRUE(ev.wait(1));
        ftp.ChangeDirectory("www");
        ASSERT_TRUE(ev.wait(2));
        // The timer's handler refers to s, which is destroyed at the end of this pass.
        trickle.stop();
        EXPECT_THAT(ev.all, Contains("info 5: CWD www"));
        EXPECT_THAT(std::vector<std::string>(ev.all.end() - 2, ev.all.end()),
                    ElementsAre("error 29", "info 2: Connection closed."));
        EXPECT_FALSE(ftp.Connected());
    }
}

TEST(FtpScriptedTest, RepliesThatNeverEndAreCutShortAndTheSessionDropped)
{
    struct Case {
        const char* what;
        std::string head, unit;
    };
    // Each far past any reply a server sends; the client's own timeout is
    // longer than the wait, so only the bounds can end these.
    const Case cases[] = {
        {"endless line", "250 ", "x"},
        {"endless multi-line reply", "250-first\r\n", "250-more of it\r\n"},
        {"endless stray text", "", "no reply code here\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer s("220 hi\r\n", [&](ScriptedServer& s, const std::string& cmd) {
            if (cmd == "CWD www") s.flood(c.head, c.unit, 32u << 20);
            else login(s, cmd);
        });
        TFtp ftp;
        Events ev;
        ev.attach(ftp);
        std::string error;
        // Replaces the handler from attach to keep the text, so it has to count the end itself or
        // wait(2) would never succeed.
        ftp.OnFtpError = [&](TFtp*, int code, const std::string& text) {
            ++ev.ends;
            ev.all.push_back("error " + std::to_string(code));
            error = text;
        };
        connect(ftp, s.Port(), 120000);
        ASSERT_TRUE(ev.wait(1));
        ftp.ChangeDirectory("www");
        ASSERT_TRUE(ev.wait(2, 20000)) << "no end to the reply";
        EXPECT_EQ(ev.all.back(), "info 2: Connection closed.");
        EXPECT_EQ(error, "The server's reply is too long.");
        EXPECT_FALSE(ftp.Connected());
        // What the log was given is bounded too.
        size_t logged = 0;
        for (const std::string& r : ev.replies()) logged += r.size();
        EXPECT_LE(logged, 64u * 1024);
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.peerGone(); }, 5000));
    }
}

TEST(FtpScriptedTest, HandlersMayStartTheNextOperationAndEventsStayInOrder)
{
    ScriptedServer s("220 hi\r\n", [](ScriptedServer& s, const std::string& c) {
        if (c.rfind("CWD ", 0) == 0) s.say("250 ok\r\n");
        else if (c.rfind("MKD ", 0) == 0) s.say("550 exists\r\n");
        else login(s, c);
    });
    TFtp ftp;
    std::vector<std::string> seen;
    int step = 0;
    ftp.OnFtpInfo = [&](TFtp*, int c, const std::string& t) {
        if (c == ftpInfoCommand || c == ftpInfoReply) seen.push_back(t);
    };
    // step is 0 at the log-in's ready, which sends MKD; its refusal sends CWD from the error
    // handler; the ready for that raises step to 2 and sends QUIT. The third ready finds step at
    // 2, makes it 3 and starts nothing, which ends the chain.
    ftp.OnFtpReady = [&](TFtp* f) {
        seen.push_back("ready");
        // Called from inside the client's own event.
        if (step++ == 0) f->MakeDirectory("a");
        else if (step == 2) f->Quit();
    };
    ftp.OnFtpError = [&](TFtp* f, int c, const std::string&) {
        seen.push_back("error " + std::to_string(c));
        f->ChangeDirectory("a");
    };
    connect(ftp, s.Port());
    // Connected() is also false before the log-in, so step is checked too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ftp.Connected() && step >= 2; }, 5000));
    EXPECT_THAT(seen, ElementsAre("220 hi", "USER u", "331 Password required.", "PASS ********",
                                  "230 Logged in.", "SYST", "215 UNIX Type: L8", "ready", "MKD a",
                                  "550 exists", "error 29", "CWD a", "250 ok", "ready", "QUIT",
                                  "221 Bye.", "ready"));
}

} // namespace
