#pragma once
// A real FTP server for tests: Debian's pyftpdlib run by /usr/bin/python3 on
// a free loopback port, with one user whose home is a temporary folder.
// Started by the fixture, killed when it goes.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace velanu::test {

struct FtpServerOptions {
    std::string perm = "elradfmwMT";
    int throttle = 0;   // bytes per second the server reads; 0: no limit
    int idle = 60;      // seconds an idle client is kept
    std::string banner;
    std::string login;  // folder below the home the user starts in; empty: the home
};

class FtpServer {
public:
    static constexpr const char* Python = "/usr/bin/python3";

    // Whether the server can run here at all; tests skip with this message
    // when it cannot.
    static bool Available()
    {
        static const bool ok = [] {
            QProcess p;
            p.start(Python, {"-c", "import pyftpdlib"});
            return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
                   p.exitCode() == 0;
        }();
        return ok;
    }
    static constexpr const char* Missing =
        "/usr/bin/python3 cannot import pyftpdlib (Debian package python3-pyftpdlib); "
        "the tests against a real FTP server are skipped";

    using Options = FtpServerOptions;

    FtpServer() = default;
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;
    ~FtpServer() { Stop(); }

    // False (with Error() set) when the server did not come up.
    bool Start(const std::string& home, const std::string& user, const std::string& password,
               const Options& o = {})
    {
        QStringList args{QString(VELANU_TEST_DATA) + "/../support/ftpserver.py",
                         "--home", QString::fromStdString(home),
                         "--user", QString::fromStdString(user),
                         "--password", QString::fromStdString(password),
                         "--perm", QString::fromStdString(o.perm),
                         "--throttle", QString::number(o.throttle),
                         "--idle", QString::number(o.idle)};
        if (!o.banner.empty()) args << "--banner" << QString::fromStdString(o.banner);
        if (!o.login.empty()) args << "--login" << QString::fromStdString(o.login);
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.start(Python, args);
        if (!proc_.waitForStarted(10000)) {
            error_ = "cannot start " + std::string(Python);
            return false;
        }
        while (!proc_.canReadLine()) {
            if (!proc_.waitForReadyRead(15000)) {
                error_ = "no port from the server: " + proc_.readAllStandardError().toStdString();
                Stop();
                return false;
            }
        }
        bool ok = false;
        port_ = uint16_t(QString::fromUtf8(proc_.readLine()).trimmed().toUInt(&ok));
        if (!ok || port_ == 0) {
            error_ = "bad port line from the server";
            Stop();
            return false;
        }
        return true;
    }

    // Kills the server at once, as a crash or a pulled cable would.
    void Stop()
    {
        if (proc_.state() == QProcess::NotRunning) return;
        proc_.kill();
        proc_.waitForFinished(10000);
    }

    uint16_t Port() const { return port_; }
    const std::string& Error() const { return error_; }
    bool Running() const { return proc_.state() != QProcess::NotRunning; }

private:
    QProcess proc_;
    uint16_t port_ = 0;
    std::string error_;
};

} // namespace velanu::test
