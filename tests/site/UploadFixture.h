#pragma once
// A project on disk, its list file, a frame that answers the upload manager,
// and a real FTP server with an empty home.
#include "platform/ScriptedPrompter.h"
#include "platform/qt/FileNames.h"
#include "model/Prodata.h"
#include "site/UploadForm.h"
#include "site/UploadFrame.h"
#include "tests/support/FtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velanu::test {

inline const char* const kUser = "webmaster";
inline const char* const kPassword = "Up-l0ad-Pw";

struct FakeFrame : TUploadFrame {
    TRootDir project;
    std::vector<std::string> passwordAnswers;   // "" entry: cancel
    std::vector<std::string> passwordCaptions;
    int cleared = 0;
    int hidden = 0;
    int shownAgain = 0;

    TBasicProject& Project() override { return project; }
    QWidget* DialogParent() override { return nullptr; }
    bool AskPassword(const std::string& caption, std::string& password) override
    {
        passwordCaptions.push_back(caption);
        if (passwordAnswers.empty() || passwordAnswers.front().empty()) return false;
        password = passwordAnswers.front();
        passwordAnswers.erase(passwordAnswers.begin());
        return true;
    }
    void HideFrame() override { ++hidden; }
    void ShowFrame() override { ++shownAgain; }
    void ClearChangedFiles() override
    {
        ++cleared;
        EraseChangedFiles(project);
    }
};

// The bytes a test file holds: every byte value, and its own name so that
// two files never match by chance.
inline std::string contentOf(const std::string& name)
{
    std::string s = name + "\r\n";
    for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s + "\n" + name;
}

// Paths are the bytes of the names, whatever they would be as text.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out) << path;
    out << bytes;
}

inline std::string native(const std::string& name)
{
    std::string s = name;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

class UploadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid() && site.isValid() && home.isValid());
        root = site.path().toStdString() + "/site";
        QDir().mkpath(QString::fromStdString(root));
        TRootDir& p = frame.project;
        p.IniFile = settings.filePath("VELANU.INI").toStdString();
        p.NoProject = false;
        p.CurrentProject = 1;
        p.ProjectCount = 1;
        p.Name = "Test site";
        p.Root = root;
        p.SetRootDir(root);
        p.FTPAddress = "127.0.0.1";
        p.LoginName = kUser;
        p.Password = kPassword;
    }

    void TearDown() override
    {
        server.Stop();
        // By the bytes of the names: QTemporaryDir leaves names that are not
        // UTF-8 behind.
        std::error_code ec;
        for (const QTemporaryDir* d : {&settings, &site, &home})
            std::filesystem::remove_all(d->path().toStdString(), ec);
    }

    bool needServer(const FtpServerOptions& o = {})
    {
        if (!FtpServer::Available()) return false;
        EXPECT_TRUE(server.Start(home.path().toStdString(), kUser, kPassword, o)) << server.Error();
        return server.Running();
    }

    // Files on disk under the root, listed in NewHTML in this order.
    void changedFiles(const std::vector<std::string>& names)
    {
        for (const auto& n : names) {
            writeBytes(frame.project.RootDir + native(n), contentOf(n));
            ASSERT_TRUE(frame.project.AddToFileLists(n)) << n;
        }
    }

    // A dialog as the frame fills it, shown (not modally).
    std::unique_ptr<TUploadForm> openForm()
    {
        auto f = std::make_unique<TUploadForm>(frame);
        for (const auto& n : frame.project.ReadFileList(projectkeys::NewHTML)) AddName(f->Upload, n);
        f->SetDirectory(frame.project.RootDir);
        f->Ftp1.FtpServer = frame.project.FTPAddress;
        f->Ftp1.UserName = frame.project.LoginName;
        f->Ftp1.UserPassword = frame.project.Password;
        f->Ftp1.FtpPort = server.Port();
        f->Ftp1.Timeout = 10000;
        f->RemoteRoot = frame.project.FTPDirectory;
        f->show();
        return f;
    }

    // Presses Upload and waits until the walk has ended one way or another.
    void runWalk(TUploadForm& f)
    {
        f.Button1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Running(); }, 30000)) << "the walk hangs";
    }

    static std::vector<std::string> logLines(const TUploadForm& f)
    {
        std::vector<std::string> out;
        for (const QString& l : f.Log->toPlainText().split('\n')) out.push_back(l.toStdString());
        return out;
    }
    // The walk's commands: the log's command lines without the login and the
    // data-connection set-up.
    static std::vector<std::string> walkCommands(const TUploadForm& f)
    {
        std::vector<std::string> out;
        for (const auto& l : logLines(f)) {
            if (l.empty() || l == "Log" || std::isdigit((unsigned char)l[0])) continue;
            if (l.rfind("USER ", 0) == 0 || l.rfind("PASS ", 0) == 0 || l == "SYST" ||
                l.rfind("TYPE ", 0) == 0 || l == "EPSV" || l == "PASV")
                continue;
            out.push_back(l);
        }
        return out;
    }
    std::string onServer(const std::string& path) const
    {
        return readBytes(home.path().toStdString() + "/" + path);
    }

    QTemporaryDir settings, site, home;
    std::string root;
    FakeFrame frame;
    FtpServer server;
    ScriptedPrompter prompts;
    PrompterScope scope{prompts};
};

} // namespace velanu::test
