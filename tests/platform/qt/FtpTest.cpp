// The FTP client against a real server on loopback.
#include "platform/qt/Ftp.h"
#include "tests/support/FtpServer.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velanu;
using velanu::test::FtpServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* const kUser = "tester";
const char* const kPassword = "s3cret-Pw";

// Every event of one client, in order.
struct Trace {
    struct Entry {
        std::string kind;   // "info", "error", "ready"
        int code = 0;
        std::string text;
    };
    std::vector<Entry> all;
    int readies = 0;
    int errors = 0;

    // Has to run before Connect, or the first events are lost. The handlers hold this Trace's
    // address, so it must stay where it is while the client can still report.
    void attach(TFtp& ftp)
    {
        ftp.OnFtpInfo = [this](TFtp*, int c, const std::string& t) { all.push_back({"info", c, t}); };
        ftp.OnFtpError = [this](TFtp*, int c, const std::string& t) {
            ++errors;
            all.push_back({"error", c, t});
        };
        ftp.OnFtpReady = [this](TFtp*) {
            ++readies;
            all.push_back({"ready", 0, {}});
        };
    }
    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const auto& e : all)
            if (e.kind == "info" && e.code == ftpInfoCommand) out.push_back(e.text);
        return out;
    }
    // Kinds and codes after the protocol lines: what a caller reacts to.
    std::vector<std::string> outcome() const
    {
        std::vector<std::string> out;
        for (const auto& e : all) {
            if (e.kind == "info" && (e.code == ftpInfoCommand || e.code == ftpInfoReply ||
                                     e.code == ftpInfoProgress))
                continue;
            // Code 0 is left off, so a log-in reads "info 26", "ready" and a refusal "error 29".
            out.push_back(e.kind + (e.code ? " " + std::to_string(e.code) : ""));
        }
        return out;
    }
    bool saw(int code) const
    {
        for (const auto& e : all)
            if (e.kind == "info" && e.code == code) return true;
        return false;
    }
    // Waits until one more ready or error has come.
    bool settle(int timeoutMs = 20000)
    {
        // The count is taken when the wait starts, so this works only because the client reports
        // from the event loop after an operation has returned, failures found locally included. An
        // event raised before settle is called would already be in the count, and the wait would
        // run out. Call it once after each operation.
        int before = readies + errors;
        return QTest::qWaitFor([&] { return readies + errors > before; }, timeoutMs);
    }
};

std::string bytesOf(const QString& path)
{
    QFile f(path);
    // A missing file must not compare equal to an empty one, or the check of empty.html would pass
    // without an upload.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// Returns void because the ASSERT_ macros need it; a failure leaves this helper, not the test that
// called it.
void writeFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// Gives 256 * repeat bytes, so 3 makes 768 and 5 * 4096 + 7 makes 5,244,672.
std::string allByteValues(size_t repeat)
{
    std::string s;
    for (size_t r = 0; r < repeat; ++r)
        for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s;
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running at all, so machines without the server
        // report skipped tests and not failures.
        if (!FtpServer::Available()) GTEST_SKIP() << FtpServer::Missing;
        ASSERT_TRUE(home.isValid() && local.isValid());
    }

    void startServer(const FtpServer::Options& o = {})
    {
        // home is the server's root, so a test can look at uploads directly on disk.
        ASSERT_TRUE(server.Start(home.path().toStdString(), kUser, kPassword, o)) << server.Error();
    }

    void connectClient(const std::string& password = kPassword)
    {
        trace.attach(ftp);
        ftp.FtpServer = "127.0.0.1";
        ftp.FtpPort = server.Port();
        ftp.UserName = kUser;
        ftp.UserPassword = password;
        ftp.Timeout = 10000;
        ftp.Connect();
        // Returns once the log-in has ended either way; a refused log-in also passes here, and the
        // caller checks which it was.
        ASSERT_TRUE(trace.settle());
    }

    QTemporaryDir home;
    QTemporaryDir local;
    FtpServer server;
    TFtp ftp;
    Trace trace;
};

TEST_F(FtpClientTest, LogsInMakesFoldersAndStoresFilesByteForByte)
{
    startServer();
    connectClient();
    // outcome() drops commands, replies and progress, which leaves the log-in's own code followed
    // by the one ready.
    ASSERT_EQ(trace.outcome(), (std::vector<std::string>{"info 26", "ready"}));
    EXPECT_EQ(ftp.StatusCode(), ftpStatusOk);

    ftp.MakeDirectory("www");
    ASSERT_TRUE(trace.settle());
    ftp.ChangeDirectory("www");
    ASSERT_TRUE(trace.settle());
    ftp.MakeDirectory("news");
    ASSERT_TRUE(trace.settle());
    ftp.ChangeDirectory("news");
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.errors, 0);

    // All byte values (CR LF and lone LF included: binary mode keeps them),
    // an empty file, and one of several megabytes that needs many writes.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"bytes.html", allByteValues(3) + "\r\nline\nend\r"},
        {"empty.html", ""},
        {"big.gif", allByteValues(5 * 4096 + 7)},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(local.filePath(QString::fromStdString(name)), bytes);
        ftp.LocalFile = local.filePath(QString::fromStdString(name)).toStdString();
        ftp.RemoteFile = name;
        size_t before = trace.all.size();
        ftp.PutFile();
        ASSERT_TRUE(trace.settle()) << name;
        ASSERT_EQ(trace.all.back().kind, "ready") << name << ": " << trace.all.back().text;
        // Ready is the last event and the done message comes just before it, so a caller that
        // starts the next upload on ready has already been told that this one finished.
        EXPECT_EQ(trace.all[trace.all.size() - 2].code, ftpInfoTransferDone) << name;
        EXPECT_EQ(ftp.ByteCount(), int64_t(bytes.size())) << name;
        EXPECT_EQ(bytesOf(home.filePath(QString::fromStdString("www/news/" + name))), bytes)
            << name;
        std::vector<std::string> sent;
        for (size_t i = before; i < trace.all.size(); ++i)
            if (trace.all[i].code == ftpInfoCommand) sent.push_back(trace.all[i].text);
        EXPECT_THAT(sent, Contains("TYPE I"));
        EXPECT_EQ(sent.back(), "STOR " + name);
    }

    ftp.Quit();
    ASSERT_TRUE(trace.settle());
    EXPECT_TRUE(trace.saw(ftpInfoClosed));
    EXPECT_FALSE(ftp.Connected());

    // The password went to the server but into no event.
    EXPECT_THAT(trace.commands(), Contains("PASS ********"));
    EXPECT_THAT(trace.commands(), Contains("USER tester"));
    for (const auto& e : trace.all) EXPECT_THAT(e.text, Not(HasSubstr(kPassword)));
}

TEST_F(FtpClientTest, RefusedCommandsFailWithCode29AndTheSessionGoesOn)
{
    startServer();
    QDir(home.path()).mkpath("www");
    connectClient();

    // An existing folder cannot be made again, a missing one not entered.
    ftp.MakeDirectory("www");
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.all.back().kind, "error");
    EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);
    EXPECT_EQ(ftp.StatusCode(), ftpErrCommandRefused);

    ftp.ChangeDirectory("nowhere");
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);

    // The next operation starts with a clear status.
    ftp.ChangeDirectory("www");
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.all.back().kind, "ready");
    EXPECT_EQ(ftp.StatusCode(), ftpStatusOk);

    // A local file that is not there.
    ftp.LocalFile = local.filePath("missing.htm").toStdString();
    ftp.RemoteFile = "missing.htm";
    ftp.PutFile();
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);
    // STOR would create the remote file, so its absence shows that the failure came first.
    EXPECT_FALSE(QFile::exists(home.filePath("www/missing.htm")));
    EXPECT_TRUE(ftp.Connected());
}

TEST_F(FtpClientTest, NamesWithLineBreaksOrNulNeverReachTheServer)
{
    startServer();
    connectClient();
    writeFile(local.filePath("a.htm"), "a");

    // CR or LF would end the command line early and turn the rest of the name into a command of
    // its own, as with DELE victim.htm here. The length 3 is needed for the NUL case: without it
    // the string would stop at "x", a valid name.
    const std::vector<std::string> names = {
        "x\r\nDELE victim.htm", "x\nRMD www", std::string("x\0y", 3), "x\r"};
    for (const auto& name : names) {
        // Counts the commands sent so far; the number must stay the same through all three
        // operations, so PutFile may not even send TYPE before it rejects the name.
        size_t before = trace.commands().size();
        ftp.MakeDirectory(name);
        ASSERT_TRUE(trace.settle());
        EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);
        ftp.ChangeDirectory(name);
        ASSERT_TRUE(trace.settle());
        EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);
        ftp.LocalFile = local.filePath("a.htm").toStdString();
        ftp.RemoteFile = name;
        ftp.PutFile();
        ASSERT_TRUE(trace.settle());
        EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);
        EXPECT_EQ(trace.commands().size(), before) << "sent something for a bad name";
    }
    // A name cut at the break would have left a folder called x.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);

    // The connection is still good.
    ftp.MakeDirectory("fine");
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.all.back().kind, "ready");
}

TEST_F(FtpClientTest, WrongPasswordIsAccessDeniedAndCloses)
{
    startServer();
    connectClient("not-the-password");
    // The same code comes first as info and then as error, and the close follows. settle counts
    // only the error, so the close has to be in the trace by the time that wait returns.
    EXPECT_EQ(trace.outcome(), (std::vector<std::string>{"info 15", "error 15", "info 2"}));
    EXPECT_EQ(ftp.StatusCode(), ftpErrAccessDenied);
    EXPECT_EQ(trace.readies, 0);
    EXPECT_FALSE(ftp.Connected());
    for (const auto& e : trace.all) EXPECT_THAT(e.text, Not(HasSubstr("not-the-password")));

    // Operations while offline fail; Quit does nothing.
    ftp.ChangeDirectory("www");
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(trace.all.back().code, ftpErrCommandRefused);
    size_t n = trace.all.size();
    ftp.Quit();
    // settle would be no use here, as no ready or error is expected; the short pause gives a stray
    // event time to appear.
    QTest::qWait(50);
    EXPECT_EQ(trace.all.size(), n);
}

TEST_F(FtpClientTest, NoServerIsInvalidServer)
{
    // A port nobody listens on: take a free one and let it go.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    uint16_t port = probe.serverPort();
    probe.close();

    trace.attach(ftp);
    // A refused connection and a name that cannot be resolved must give the same code; the
    // .invalid domain is reserved and never resolves. The same client is used twice, so a failed
    // Connect must leave it able to try again.
    for (auto [host, p] : std::vector<std::pair<std::string, uint16_t>>{
             {"127.0.0.1", port}, {"no-such-host.invalid", 21}}) {
        ftp.FtpServer = host;
        ftp.FtpPort = p;
        ftp.Connect();
        ASSERT_TRUE(trace.settle(30000)) << host;
        EXPECT_EQ(trace.all.back().kind, "error") << host;
        EXPECT_EQ(trace.all.back().code, ftpErrInvalidServer) << host;
    }
    EXPECT_EQ(trace.readies, 0);
}

TEST_F(FtpClientTest, ServerGoneMidTransferIsAFailureNeverADoneStore)
{
    // A slow server, killed once the first bytes are on their way.
    FtpServer::Options slow;
    // Keeps the 4 MiB upload going long enough for the kill to land in the middle of it.
    slow.throttle = 64 * 1024;
    startServer(slow);
    connectClient();
    writeFile(local.filePath("big.html"), allByteValues(4 * 4096));

    // The capture copies the handler that attach installed before this assignment replaces it, so
    // the trace still gets each event.
    ftp.OnFtpInfo = [&, inner = ftp.OnFtpInfo](TFtp* s, int c, const std::string& t) {
        inner(s, c, t);
        if (c == ftpInfoProgress && server.Running()) server.Stop();
    };
    ftp.LocalFile = local.filePath("big.html").toStdString();
    ftp.RemoteFile = "big.html";
    ftp.PutFile();
    ASSERT_TRUE(trace.settle(30000));
    // The close may come after the error that ended settle, so it is waited for by itself before
    // the trace is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trace.saw(ftpInfoClosed); }, 10000));
    EXPECT_EQ(trace.outcome(),
              (std::vector<std::string>{"info 26", "ready", "error 29", "info 2"}));
    EXPECT_FALSE(trace.saw(ftpInfoTransferDone));
    EXPECT_EQ(trace.readies, 1);   // the login's only
    EXPECT_FALSE(ftp.Connected());
}

TEST_F(FtpClientTest, MultiLineBannerAndInitialDirectory)
{
    FtpServer::Options o;
    // The line break makes the greeting a multi-line reply, which the client must read to its end
    // before it sends USER.
    o.banner = "Welcome to the test server.\nSecond line of a long banner that goes on for a while.";
    startServer(o);
    QDir(home.path()).mkpath("site");
    // Set before Connect because the folder is entered during the log-in: CWD comes ahead of the
    // one ready.
    ftp.InitialDirectory = "site";
    connectClient();
    ASSERT_EQ(trace.all.back().kind, "ready");
    EXPECT_THAT(trace.commands(), ElementsAre("USER tester", "PASS ********", "SYST", "CWD site"));
    writeFile(local.filePath("i.htm"), "<p>");
    ftp.LocalFile = local.filePath("i.htm").toStdString();
    ftp.RemoteFile = "i.htm";
    ftp.PutFile();
    ASSERT_TRUE(trace.settle());
    EXPECT_EQ(bytesOf(home.filePath("site/i.htm")), "<p>");
}

} // namespace
