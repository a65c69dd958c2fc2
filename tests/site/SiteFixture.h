#pragma once
// A settings folder with a configuration file, a project root on disk, and
// a frame that records what the project manager and the assembly builder
// ask of it.
#include "platform/IniFile.h"
#include "platform/ScriptedPrompter.h"
#include "platform/qt/Str_dlg.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"
#include "site/SiteFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace velanu::test {

struct SiteFrame : TSiteFrame {
    TRootDir project;
    std::vector<std::string> calls;     // "OpenProject 2", "ShowProjectMenuItems", "Test <file>", ...
    std::vector<std::string> pickAnswers;   // "" entry: cancel

    TRootDir& Project() override { return project; }
    QWidget* DialogParent() override { return nullptr; }
    void SetOpenFileDialogDir(const std::string& d) override { calls.push_back("OpenFileDialogDir " + d); }
    bool OpenProject() override
    {
        calls.push_back("OpenProject " + std::to_string(project.CurrentProject));
        project.SwitchOpenFiles();
        return true;
    }
    void ShowProjectMenuItems() override { calls.push_back("ShowProjectMenuItems"); }
    bool PickProjectFile(const std::string& caption, const std::vector<std::string>& names,
                         std::string& chosen) override
    {
        std::string all;
        for (const auto& n : names) all += " " + n;
        calls.push_back("Pick " + caption + ":" + all);
        if (pickAnswers.empty() || pickAnswers.front().empty()) return false;
        chosen = pickAnswers.front();
        pickAnswers.erase(pickAnswers.begin());
        return true;
    }
    void Test(const std::string& f) override { calls.push_back("Test " + f); }
};

inline std::string fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void putFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// Distinct bytes per file: every byte value, line ends of both kinds, a form
// feed, and the file's own name.
inline std::string partBytes(const std::string& name)
{
    std::string s = name + "\r\n";
    for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s + "\n\f" + name;
}

// The one-line input as the user meets it (the real dialog, through the Qt
// prompter): the next one to come up is looked at, Text is typed, and OK is
// pressed when it can be, else Cancel.
struct TypedLine {
    bool seen = false;
    QString caption, start;
    bool okAtFirst = true;
};
inline void typeLine(TypedLine& seen, const QString& text)
{
    seen = TypedLine{};
    QTimer::singleShot(0, [&seen, text] {
        auto* d = qobject_cast<TGetStringForm*>(QApplication::activeModalWidget());
        if (!d) {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        seen.seen = true;
        seen.caption = d->windowTitle();
        seen.start = d->Edit1->text();
        seen.okAtFirst = d->BitBtn1->isEnabled();
        QTest::keyClicks(d->Edit1, text);
        (d->BitBtn1->isEnabled() ? d->BitBtn1 : d->BitBtn2)->click();
    });
}

class SiteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = std::filesystem::temp_directory_path() /
               ("velanu-site-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "settings");
        root = (base / "site").string();
        std::filesystem::create_directories(root);
        frame.project.IniFile = (base / "settings" / "VELANU.INI").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::permissions(base, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(base, ec);
    }

    // Projects 1..names.size() stored in the configuration file, project
    // Current loaded and active as after start-up.
    void makeProjects(const std::vector<std::string>& names, int current = 1)
    {
        TRootDir& p = frame.project;
        for (size_t i = 0; i < names.size(); ++i) {
            p.ClearProject(int(i) + 1);
            p.Name = names[i];
            p.Root = root + (i ? std::to_string(i + 1) : std::string());
            p.Email = names[i] + "@example.org";
            p.SaveProject();
        }
        IniFile(p.IniFile).WriteInteger("Sitevane", "CurrentProject", current);
        p.OpenFiles.clear();
        p.PreviousProject = 0;
        p.LoadGlobal();
    }

    std::string listFile() const { return frame.project.GetProjectIniName(); }

    std::filesystem::path base;
    std::string root;
    SiteFrame frame;
    ScriptedPrompter prompts;
    PrompterScope scope{prompts};
    // Folder choices come from the same script as every other answer.
    DefaultDirScope folders{[this](const std::string& start) { return prompts.ChooseFolder("", start); }};
};

} // namespace velanu::test
