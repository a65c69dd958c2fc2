#include "platform/SettingsDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace velanu;
namespace fs = std::filesystem;

TEST(SettingsDir, TakesTheFirstPlaceThatApplies)
{
    const test::TempDir scratch("settings");
    const std::string root = scratch.path().string();
    const std::string exe = root + "/bin";
    fs::create_directories(exe);

    SettingsPlaces p;
    p.home = root + "/home";
    p.executableDir = exe;
    // Nothing beside the program: the user's configuration folder.
    EXPECT_EQ(resolveSettingsDir(p), root + "/home/.config/velanu");
    p.xdgConfigHome = root + "/xdg/";
    EXPECT_EQ(resolveSettingsDir(p), root + "/xdg/velanu");
    p.xdgConfigHome = "relative/xdg";   // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(resolveSettingsDir(p), root + "/home/.config/velanu");

    // The build tree's marker, or a VELANU.INI in any case, keeps settings beside the program.
    std::ofstream(exe + "/velanu.portable");
    EXPECT_EQ(resolveSettingsDir(p), exe);
    fs::remove(exe + "/velanu.portable");
    std::ofstream(exe + "/velanu.ini") << "[Sitevane]\r\n";
    EXPECT_EQ(resolveSettingsDir(p), exe);
    EXPECT_EQ(fileInFolder(exe, "VELANU.INI"), exe + "/velanu.ini");
    EXPECT_EQ(fileInFolder(exe, "P1.INI"), exe + "/P1.INI");

    // An explicit folder wins over everything.
    p.velanuHome = root + "/portable/";
    EXPECT_EQ(resolveSettingsDir(p), root + "/portable");

    // The process's own folder is made on first use, owner only.
    ::setenv("VELANU_HOME", (root + "/made/here").c_str(), 1);
    EXPECT_EQ(settingsDir(), root + "/made/here");
    EXPECT_TRUE(fs::is_directory(root + "/made/here"));
    EXPECT_EQ(fs::status(root + "/made/here").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(settingsFile("VELANU.INI"), root + "/made/here/VELANU.INI");
    ::unsetenv("VELANU_HOME");
}
