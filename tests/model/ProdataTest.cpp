/*
 * Drives a TRootDir through loading, saving, switching projects and keeping file lists, on real
 * INI files in a temporary folder and with a prompter that records the messages shown. Project
 * sections, open files and global settings live in VELANU.INI, while the file lists of project n
 * live in Pn.INI beside it. SetIniFile reads the configuration and loads the current project, so a
 * test prepares the file first. Changes made to the file afterwards reach a project only when it
 * loads again, and a second TRootDir stands for the next run of the program.
 */
#include "model/Prodata.h"
#include "platform/IniFile.h"
#include "platform/ScriptedPrompter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velanu;
using velanu::test::TempFolder;

namespace {

class ProjectTest : public ::testing::Test {
protected:
    // Loads a project object from the configuration file as the frame does.
    void load(const std::string& ini)
    {
        // The text must be on disk before SetIniFile, which reads it at once; the tests look at
        // the loaded fields right after this call.
        dir.put("VELANU.INI", ini);
        project.SetIniFile(dir.file("VELANU.INI"));
    }
    // Gives a new object on each call, so a test looks at the file through a reader of its own and
    // not through the project's.
    IniFile config() const { return IniFile(dir.file("VELANU.INI")); }
    IniFile lists(int n) const { return IniFile(dir.file("P" + std::to_string(n) + ".INI")); }

    // The order of these members matters, since they are destroyed from last to first: scope is
    // built on prompts and must go before it, and the folder goes after everything that names
    // files in it.
    TempFolder dir;
    ScriptedPrompter prompts;
    PrompterScope scope{prompts};
    TRootDir project;
};

// The smallest configuration with a project to load: number 1 of 1, with a name and a root. The
// remaining keys of its section are missing and take their defaults.
const char* const ProjectOne =
    "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n"
    "[Project1]\r\nName=My Site\r\nRoot=/home/Ann/Site\r\n";

} // namespace

TEST_F(ProjectTest, NoCurrentProjectSaysSo)
{
    // There is a count but no CurrentProject key, so the number becomes 0. That is not an error:
    // one information message is shown and the object stays usable.
    load("[Sitevane]\r\nProjectCount=2\r\n");
    EXPECT_TRUE(project.NoProject);
    EXPECT_EQ(project.CurrentProject, 0);
    EXPECT_EQ(project.PreviousProject, 0);
    EXPECT_FALSE(project.RetainOpenFiles);
    // Stops the test here if no message came, because the next lines index the first one.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, "No default project available.");
    EXPECT_EQ(prompts.shown()[0].type, mtInformation);
    EXPECT_EQ(prompts.shown()[0].buttons, TMsgDlgButtons(mbOK));
    // The name is built from the number alone, so without a project it is P0.INI.
    EXPECT_EQ(project.GetProjectIniName(), dir.file("P0.INI"));
}

TEST_F(ProjectTest, LoadsEachKeyAsStored)
{
    // One character more than LoginName holds, so the cut to 80 shows below.
    const std::string long81(81, 'L');
    load("[Sitevane]\r\nCurrentProject=2\r\nProjectCount=2\r\n"
         "[OpenProject2Files]\r\n/home/Ann/Site/b.htm=\r\n/home/Ann/Site/a.htm=\r\n"
         "[Project2]\r\nRoot=/home/Ann/Site\r\nHTML=Project_Root:\\pages\\html\r\n"
         "Images=None\r\nLoginName=" + long81 + "\r\nFTPAddress=None\r\nWWW=none\r\n"
         "ColorStyle=abcd\r\nImageStyle=bg.gi\r\nPalette=FFFFFF,,0000FF\r\n");
    EXPECT_FALSE(project.NoProject);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(project.CurrentProject, 2);
    EXPECT_EQ(project.PreviousProject, 2);
    EXPECT_EQ(project.ProjectCount, 2);
    // The file has no RetainOpenFiles key: with a project loaded the default is true, while the
    // test above, without a project, ends with false.
    EXPECT_TRUE(project.RetainOpenFiles);
    // The names are the keys of the section, in file order: b.htm stays before a.htm.
    EXPECT_EQ(project.OpenFiles,
              (std::vector<std::string>{"/home/Ann/Site/b.htm", "/home/Ann/Site/a.htm"}));
    EXPECT_EQ(project.Name, "None");              // missing: the default text
    // Name and Email keep the word None as their text, while Images and FTPAddress below turn the
    // same word into an empty string.
    EXPECT_EQ(project.Email, "None");
    EXPECT_EQ(project.Root, "/home/Ann/Site");    // case kept: Linux names are case-sensitive
    // Root stays as stored, and RootDir is the same path with a closing slash, ready to have a
    // relative name put after it.
    EXPECT_EQ(project.RootDir, "/home/Ann/Site/");
    EXPECT_EQ(project.HTML, "pages\\html");
    EXPECT_EQ(project.GetHTMLDir(), "/home/Ann/Site/pages/html");
    EXPECT_EQ(project.Images, "");
    // An empty relative folder means the root itself, so the result is RootDir with its closing
    // slash.
    EXPECT_EQ(project.GetImagesDir(), "/home/Ann/Site/");
    EXPECT_EQ(project.LoginName.str(), std::string(80, 'L'));
    EXPECT_EQ(project.FTPAddress.str(), "");     // exactly "None"
    EXPECT_EQ(project.FTPDirectory.str(), "");   // missing
    EXPECT_EQ(project.WWW.str(), "none");        // only "None" itself stands for empty
    EXPECT_EQ(project.Password.str(), "");
    EXPECT_EQ(project.DocColors.ColorStyle, ""); // under 5 characters
    // Five characters are just enough to be kept: bg.gi has five, abcd above has four.
    EXPECT_EQ(project.DocColors.ImageStyle, "bg.gi");
    // The gap between two commas stays as an empty entry, so the colours after it keep their
    // positions.
    EXPECT_EQ(project.Palette, (std::vector<std::string>{"FFFFFF", "", "0000FF"}));
    EXPECT_EQ(project.GetProjectIniName(), dir.file("P2.INI"));

    // A section without a root leaves RootDir as it was.
    config().WriteString("Project3", "Name", "Rootless");
    project.LoadProject(3);
    EXPECT_EQ(project.Root, "");
    EXPECT_EQ(project.RootDir, "/home/Ann/Site/");
    // LoadProject leaves PreviousProject alone; SwitchOpenFiles is what moves it on. That is why
    // ReloadPrevious can still go back from 3 to 2.
    EXPECT_EQ(project.PreviousProject, 2);
    project.ReloadPrevious();
    EXPECT_EQ(project.CurrentProject, 2);
    EXPECT_EQ(project.HTML, "pages\\html");
}

TEST_F(ProjectTest, SaveWritesTheSectionInOrderAndReadsBack)
{
    load(ProjectOne);
    int changes = 0;
    // Counts calls from here on, so the single change expected below covers ClearProject and
    // SaveProject together.
    project.OnProjectChange = [&](TProjectManager* sender) {
        EXPECT_EQ(sender, &project);
        ++changes;
    };
    // Number 4 with a count of 1 leaves a gap. Saving raises the count to 4 to take in the new
    // number, although 2 and 3 have no sections.
    project.ClearProject(4);   // a new project above ProjectCount
    project.Name = "Shop";
    project.Root = "/srv/Shop/";
    project.HTML = "";
    project.Images = "img";
    project.Email = "ann@example.org";
    project.LoginName = "ann";
    project.Password = "s3cret";
    project.FTPAddress = "ftp.example.org";
    project.WWW = std::string(100, 'w');   // cut to 80
    project.DocColors.ColorStyle = "BGCOLOR=\"#FFFFFF\" ";
    project.Palette = {"FF", "00FF00"};
    project.SaveProject();

    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(project.NoProject);
    EXPECT_EQ(project.ProjectCount, 4);
    // Root already ends in a slash, and no second one is added.
    EXPECT_EQ(project.RootDir, "/srv/Shop/");
    EXPECT_EQ(project.Password.str(), "s3cret");   // still plain in memory
    IniFile ini = config();
    EXPECT_EQ(ini.ReadInteger("Sitevane", "ProjectCount", 0), 4);
    // Every key is written, also FTPDirectory and ImageStyle, which this test never sets.
    EXPECT_EQ(ini.ReadSection("Project4"),
              (std::vector<std::string>{"Name", "Root", "HTML", "Images", "Email", "LoginName",
                                        "Password", "FTPAddress", "FTPDirectory", "WWW",
                                        "ColorStyle", "ImageStyle", "Palette"}));
    EXPECT_EQ(ini.ReadString("Project4", "Root", ""), "/srv/Shop/");
    // An empty folder is stored as the bare prefix and reads back as empty text in the second
    // object below.
    EXPECT_EQ(ini.ReadString("Project4", "HTML", ""), "Project_Root:\\");
    EXPECT_EQ(ini.ReadString("Project4", "Images", ""), "Project_Root:\\img");
    EXPECT_EQ(ini.ReadString("Project4", "Palette", ""), "FF,00FF00");
    // Only the stored form has to differ here; that it turns back into the same password is
    // checked on the second object.
    EXPECT_NE(ini.ReadString("Project4", "Password", ""), "s3cret");
    EXPECT_EQ(ini.ReadString("Project4", "WWW", "").size(), 80u);

    TRootDir again;
    // The path is set directly and not through SetIniFile, which would first load whatever project
    // the file names as current. LoadProject(4) is then the only load.
    again.IniFile = dir.file("VELANU.INI");
    again.LoadProject(4);
    EXPECT_EQ(again.Name, "Shop");
    EXPECT_EQ(again.HTML, "");
    EXPECT_EQ(again.Images, "img");
    EXPECT_EQ(again.Password.str(), "s3cret");
    EXPECT_EQ(again.FTPAddress.str(), "ftp.example.org");
    // The blank at the end belongs to the value and must survive the file.
    EXPECT_EQ(again.DocColors.ColorStyle, "BGCOLOR=\"#FFFFFF\" ");
    EXPECT_EQ(again.Palette, (std::vector<std::string>{"FF", "00FF00"}));

    // The file that holds the password is its owner's alone.
    struct stat st{};
    ASSERT_EQ(::stat(dir.file("VELANU.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProjectTest, PasswordsOfAnyBytesComeBackUnchanged)
{
    std::string all;
    // Builds a string of all 256 byte values, zero and line ends included, none of which may be
    // lost or end the text early.
    for (int c = 0; c < 256; ++c) all += char(c);
    // Unscrambling works with any key as long as both calls get the same one; this one is not the
    // built-in PasswordKey.
    EXPECT_EQ(TBasicProject::UnscramblePassword(TBasicProject::ScramblePassword(all, 0x1234), 0x1234),
              all);
    EXPECT_NE(TBasicProject::ScramblePassword("password", TBasicProject::PasswordKey), "password");

    load(ProjectOne);
    // The 256 bytes are cut into pieces of 80, 80, 80 and 16, so none is longer than the 80
    // characters that fields such as LoginName hold. The other entries are values an INI reader
    // could trim or take the quotes from.
    const std::string passwords[] = {
        all.substr(0, 80), all.substr(80, 80), all.substr(160, 80), all.substr(240),
        " lead and trail ", "\"quoted\"", "100%", ""};
    for (const std::string& pw : passwords) {
        project.Password = pw;
        project.SaveProject();
        // A new object has no password of its own, so what it returns can only come from the file.
        TRootDir back;
        back.IniFile = dir.file("VELANU.INI");
        back.LoadProject(1);
        EXPECT_EQ(back.Password.str(), pw);
    }
    // The start key is one constant: a key put into the file by hand changes
    // neither what is stored nor what reads back.
    project.Password = "s3cret";
    project.SaveProject();
    const std::string withConstant = config().ReadString("Project1", "Password", "");
    config().WriteString("Sitevane", "PasswordKey", "$1234");
    project.SaveProject();
    EXPECT_EQ(config().ReadString("Project1", "Password", ""), withConstant);
    // Emptied in memory first, so the value checked after loading must have been read from the
    // file.
    project.Password = "";
    project.LoadProject(1);
    EXPECT_EQ(project.Password.str(), "s3cret");
    // Saved empty so that the next check can tell a key without text from a missing key, which
    // would give x.
    project.Password = "";
    project.SaveProject();

    // An empty password is stored empty; a missing key is no password.
    EXPECT_EQ(config().ReadString("Project1", "Password", "x"), "");
    config().DeleteKey("Project1", "Password");
    // Loading has to replace an old password by empty text when the key is missing. RootDir
    // behaves differently and keeps its old value when a section has no root.
    project.Password = "stale";
    project.LoadProject(1);
    EXPECT_EQ(project.Password.str(), "");
}

TEST_F(ProjectTest, SwitchingProjectsKeepsEachOnesOpenFiles)
{
    load("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=2\r\nRetainOpenFiles=1\r\n"
         "[Project1]\r\nRoot=/a\r\n[Project2]\r\nRoot=/b\r\n"
         "[OpenProject2Files]\r\n/b/x.htm=\r\n");
    project.OpenFiles = {"/a/one.htm", "/a/two.htm"};

    // LoadProject must come first: it makes 2 current while PreviousProject is still 1.
    // SwitchOpenFiles then stores the list in memory under 1, reads the list of 2 and sets
    // PreviousProject to 2.
    project.LoadProject(2);
    project.SwitchOpenFiles();
    EXPECT_EQ(project.PreviousProject, 2);
    EXPECT_EQ(project.OpenFiles, std::vector<std::string>{"/b/x.htm"});
    EXPECT_EQ(config().ReadSection("OpenProject1Files"),
              (std::vector<std::string>{"/a/one.htm", "/a/two.htm"}));

    // The list in memory now belongs to project 2, so the next switch stores this addition in
    // OpenProject2Files.
    project.OpenFiles.push_back("/b/y.htm");
    project.LoadProject(1);
    project.SwitchOpenFiles();
    EXPECT_EQ(project.OpenFiles, (std::vector<std::string>{"/a/one.htm", "/a/two.htm"}));
    EXPECT_EQ(config().ReadSection("OpenProject2Files"),
              (std::vector<std::string>{"/b/x.htm", "/b/y.htm"}));

    // Switching to the active project changes nothing.
    project.SwitchOpenFiles();
    EXPECT_EQ(project.OpenFiles.size(), 2u);

    // Without retaining, nothing is kept for the project left and nothing is reopened.
    project.RetainOpenFiles = false;
    project.LoadProject(2);
    // Two things happen with retaining off: the list stored for project 2 is not opened, and the
    // section that an earlier switch wrote for project 1 is removed.
    project.SwitchOpenFiles();
    EXPECT_TRUE(project.OpenFiles.empty());
    EXPECT_FALSE(config().SectionExists("OpenProject1Files"));

    // The frame's shut-down keeps the list in its order, and the next run
    // opens it again, unless retaining has been turned off since.
    project.RetainOpenFiles = true;
    // Out of alphabetical order on purpose, so that sorting anywhere on the way would show.
    project.OpenFiles = {"/b/z.htm", "/b/a.htm", "/b/m.htm"};
    project.SaveOpenFiles();
    EXPECT_EQ(config().ReadSection("OpenProject2Files"), project.OpenFiles);
    // The next object loads the project named by this key, so it has to be 2 for the saved list to
    // be found.
    config().WriteInteger("Sitevane", "CurrentProject", 2);
    TRootDir next;
    next.SetIniFile(dir.file("VELANU.INI"));
    EXPECT_EQ(next.OpenFiles, project.OpenFiles);
    // The saved list is still in the file at this point; the flag alone keeps the new object from
    // opening it.
    config().WriteBool("Sitevane", "RetainOpenFiles", false);
    TRootDir notRetained;
    notRetained.SetIniFile(dir.file("VELANU.INI"));
    EXPECT_TRUE(notRetained.OpenFiles.empty());
}

TEST_F(ProjectTest, FileListsAddRemoveAndCheck)
{
    dir.put("Site/index.htm", "<HTML>");
    // Only these two files exist. The name gone.htm used below is never created.
    dir.put("Site/news/Today.htm", "<HTML>");
    load("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n[Project1]\r\nRoot=" +
         dir.file("Site") + "\r\n");

    EXPECT_TRUE(project.AddToFileLists("index.htm"));
    // List names are relative to the root and use backslashes, whatever the path on disk looks
    // like.
    EXPECT_TRUE(project.AddToFileLists("news\\Today.htm"));
    // Adding does not look at the disk: a name without a file is listed like the others.
    EXPECT_TRUE(project.AddToFileLists("news\\gone.htm"));
    EXPECT_TRUE(project.AddToFileLists("index.htm"));   // already listed: one key
    EXPECT_EQ(project.ReadFileList("AllHTML"),
              (std::vector<std::string>{"index.htm", "news\\Today.htm", "news\\gone.htm"}));
    EXPECT_EQ(project.ReadFileList("NewHTML"), project.ReadFileList("AllHTML"));
    // An equals sign would end the key early, so the name is refused and the lists stay at three
    // entries.
    EXPECT_FALSE(project.AddToFileLists("a=b.htm"));     // no key can hold it
    EXPECT_EQ(project.ReadFileList("AllHTML").size(), 3u);

    // Removal compares exactly; a name not listed leaves the file as it was.
    const std::string before = dir.read("P1.INI");
    // The same name in capitals does not match. Comparing the whole file below shows that a
    // removal without a match changes not even the layout.
    project.RemoveFromSection("AllHTML", "NEWS\\TODAY.HTM");
    project.RemoveFromSection("AllHTML", "missing.htm");
    EXPECT_EQ(dir.read("P1.INI"), before);
    project.RemoveFromFileLists("news\\Today.htm");
    EXPECT_EQ(project.ReadFileList("AllHTML"),
              (std::vector<std::string>{"index.htm", "news\\gone.htm"}));
    EXPECT_EQ(project.ReadFileList("NewHTML"),
              (std::vector<std::string>{"index.htm", "news\\gone.htm"}));

    // A file that is gone leaves the open files and both lists, silently.
    const std::string gone = dir.file("Site/news/gone.htm");
    // The missing file is listed twice to show how many entries one call takes.
    project.OpenFiles = {gone, dir.file("Site/index.htm"), gone};
    EXPECT_TRUE(project.CheckFile(dir.file("Site/index.htm")));
    EXPECT_FALSE(project.CheckFile(gone));
    // One call removes one entry, the last one: gone, index, gone becomes gone, index.
    EXPECT_EQ(project.OpenFiles, (std::vector<std::string>{gone, dir.file("Site/index.htm")}));
    // CheckFile got a full path, and the list entry news\gone.htm went with it: the root is taken
    // off and the slashes become backslashes before the lists are searched.
    EXPECT_EQ(project.ReadFileList("AllHTML"), std::vector<std::string>{"index.htm"});
    EXPECT_EQ(project.ReadFileList("NewHTML"), std::vector<std::string>{"index.htm"});
    EXPECT_TRUE(prompts.shown().empty());

    // The lists are on disk, not in the object: a new run sees them.
    project.AddToFileLists("news\\Today.htm");
    TRootDir next;
    next.SetIniFile(dir.file("VELANU.INI"));
    EXPECT_EQ(next.ReadFileList("AllHTML"),
              (std::vector<std::string>{"index.htm", "news\\Today.htm"}));
    EXPECT_EQ(next.ReadFileList("NewHTML"), next.ReadFileList("AllHTML"));

    // Deleting the project's files takes the list file and the retained files.
    config().WriteString("OpenProject1Files", dir.file("Site/index.htm"), "");
    // The section was written just before this, so its absence afterwards is the work of this
    // call.
    project.DeleteProjectFiles();
    EXPECT_FALSE(dir.exists("P1.INI"));
    EXPECT_FALSE(config().SectionExists("OpenProject1Files"));
}

// Many names added at once leave the list file byte for byte as adding
// them one by one does: names already listed (with a value, or in another
// case, which is another file), names repeated, a list that does not exist
// yet, a name no key can hold.
TEST_F(ProjectTest, AddingManyNamesAtOnceWritesWhatOneByOneWrites)
{
    load("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n[Project1]\r\nRoot=" +
         dir.file("Site") + "\r\n");
    // A file with something to disturb: a comment line, the section name in small letters, a key
    // with a value, a second section and no line end at the close. The section NewHTML is missing
    // and has to be made.
    const std::string start = "; kept\r\n[allhtml]\r\nindex.htm=\r\nnews\\a.htm=x\r\n"
                              "[Other]\r\nk=v";
    const std::vector<std::string> names = {"news\\a.htm", "b.htm", "INDEX.HTM", "c.htm",
                                            "B.HTM", "a=b.htm", "d.htm", "b.htm", "index.htm"};
    dir.put("P1.INI", start);
    for (const std::string& name : names) project.AddToFileLists(name);
    const std::string oneByOne = dir.read("P1.INI");
    // Puts the starting text back, so both ways of adding begin from the same bytes.
    dir.put("P1.INI", start);
    // A false result does not mean that nothing was stored: the names that can be held are written
    // all the same.
    EXPECT_FALSE(project.AddToFileLists(names));  // one name could not be stored
    EXPECT_EQ(dir.read("P1.INI"), oneByOne);
    // Nine names go in. One cannot be a key and the second b.htm is already there, which leaves
    // seven in the order they first came. INDEX.HTM and index.htm both stay.
    EXPECT_EQ(project.ReadFileList("NewHTML"),
              (std::vector<std::string>{"news\\a.htm", "b.htm", "INDEX.HTM", "c.htm", "B.HTM",
                                        "d.htm", "index.htm"}));
}

TEST_F(ProjectTest, MissingRootKeepsTheListsForWhenItIsBack)
{
    // This root folder is never created, as when a drive is not mounted.
    load("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n[Project1]\r\nRoot=" +
         dir.file("Unmounted") + "\r\n");
    project.AddToFileLists("index.htm");
    const std::string name = dir.file("Unmounted/index.htm");
    project.OpenFiles = {name};
    // The file counts as missing and leaves the open files, but its list entries stay. With the
    // root itself gone, a missing file does not prove that it was deleted, so emptying the lists
    // here would lose them.
    EXPECT_FALSE(project.CheckFile(name));
    EXPECT_TRUE(project.OpenFiles.empty());
    EXPECT_EQ(project.ReadFileList("AllHTML"), std::vector<std::string>{"index.htm"});
    EXPECT_EQ(project.ReadFileList("NewHTML"), std::vector<std::string>{"index.htm"});
}

TEST_F(ProjectTest, Palette)
{
    struct Case { const char* text; std::vector<std::string> entries; };
    // Five characters give no entries, six do. A comma closes an entry, so a comma at the end adds
    // none: FFFFFF with a comma is one entry, and six commas alone are six empty ones.
    const Case cases[] = {
        {"FFFFFF", {"FFFFFF"}},
        {"FFFFFF,,0000FF", {"FFFFFF", "", "0000FF"}},
        {"FFFFFF,", {"FFFFFF"}},
        {"None", {}},
        {"12345", {}},
        {"", {}},
        {",,,,,,", {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        project.SetPaletteText(c.text);
        EXPECT_EQ(project.Palette, c.entries) << c.text;
    }
    project.Palette = {"FF0000", "00FF00", "0000FF"};
    EXPECT_EQ(project.GetPaletteText(), "FF0000,00FF00,0000FF");

    struct Width { int bar; bool ok; int cell; };
    // For three colours, 40 / 3 gives 13 and 29 / 3 gives 9 in whole numbers, while the bars of
    // 11, 20 and 28 all get cells of 10. A bar of 10 or less has no room for any.
    const Width widths[] = {{40, true, 13}, {20, true, 10}, {28, true, 10}, {29, true, 9},
                            {11, true, 10}, {10, false, -1}, {0, false, -1}};
    for (const Width& w : widths) {
        // Starts at -1, which no width can be, so the rows that fail also show that the result was
        // left untouched.
        int cell = -1;
        EXPECT_EQ(project.GetColorCellWidth(w.bar, cell), w.ok) << w.bar;
        EXPECT_EQ(cell, w.cell) << w.bar;
    }
    project.Palette.clear();
    int cell = -1;
    // With an empty palette there is nothing to divide the bar by, so even a wide one of 400 gives
    // false.
    EXPECT_FALSE(project.GetColorCellWidth(400, cell));

    // The palette is saved into the current project's section only.
    load(ProjectOne);
    project.Palette = {"0000FF"};
    project.SavePalette();
    EXPECT_EQ(config().ReadString("Project1", "Palette", ""), "0000FF");
    // Number 0 stands for no project, and saving must not make a section for it.
    project.CurrentProject = 0;
    project.Palette = {"00FF00"};
    project.SavePalette();
    EXPECT_FALSE(config().SectionExists("Project0"));
}

TEST_F(ProjectTest, NamesThatDifferOnlyInCaseAreTwoFiles)
{
    load("[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\nRetainOpenFiles=1\r\n"
         "[Project1]\r\nRoot=/a\r\n");
    EXPECT_TRUE(project.AddToFileLists("Index.htm"));
    EXPECT_TRUE(project.AddToFileLists("index.htm"));
    EXPECT_TRUE(project.AddToFileLists("news\\A.htm"));
    EXPECT_TRUE(project.AddToFileLists("NEWS\\a.htm"));
    // The order of adding; both lists keep it, and neither name of a pair replaces the other.
    const std::vector<std::string> all = {"Index.htm", "index.htm", "news\\A.htm", "NEWS\\a.htm"};
    EXPECT_EQ(project.ReadFileList("AllHTML"), all);
    EXPECT_EQ(project.ReadFileList("NewHTML"), all);

    // Each of the two removals must take one name of a pair and leave the one that differs in
    // case.
    project.RemoveFromFileLists("index.htm");
    project.RemoveFromFileLists("news\\A.htm");
    EXPECT_EQ(project.ReadFileList("AllHTML"), (std::vector<std::string>{"Index.htm", "NEWS\\a.htm"}));
    EXPECT_EQ(project.ReadFileList("NewHTML"), (std::vector<std::string>{"Index.htm", "NEWS\\a.htm"}));

    // Both retained, both back in the next run.
    project.OpenFiles = {"/a/index.htm", "/a/Index.htm"};
    project.SaveOpenFiles();
    TRootDir next;
    next.SetIniFile(dir.file("VELANU.INI"));
    EXPECT_EQ(next.OpenFiles, (std::vector<std::string>{"/a/index.htm", "/a/Index.htm"}));
}

TEST_F(ProjectTest, ProjectNumbersAndCountsAreHeldToOneTo999)
{
    // The numbers are given as text because they go into the file as typed, among them a
    // hexadecimal one with a dollar sign.
    struct Case {
        const char* current;
        const char* count;
        int wantCurrent;
        int wantCount;
    };
    // The two values are limited differently. A count is moved to the nearest end of 0 to 999: -4
    // gives 0 and 1000 gives 999. A current number outside 1 to 999 becomes 0, so 1000 does not
    // turn into project 999. The current number is not compared with the count: 1 stays current
    // with a count of 0.
    const Case cases[] = {
        {"1", "2147483647", 1, 999},
        {"2", "$7FFFFFFF", 2, 999},
        {"999", "999", 999, 999},
        {"1", "-4", 1, 0},
        // No project current: the others stay counted.
        {"2147483647", "3", 0, 3},
        {"1000", "1000", 0, 999},
        {"-1", "3", 0, 3},
        {"0", "0", 0, 0},
    };
    for (const Case& c : cases) {
        // The prompter is shared by all rows; without this, the check for exactly one message
        // would count those of earlier rows.
        prompts.clear();
        TRootDir p;
        dir.put("VELANU.INI", std::string("[Sitevane]\r\nCurrentProject=") + c.current +
                                  "\r\nProjectCount=" + c.count + "\r\n");
        p.SetIniFile(dir.file("VELANU.INI"));
        EXPECT_EQ(p.CurrentProject, c.wantCurrent) << c.current << " " << c.count;
        EXPECT_EQ(p.NoProject, c.wantCurrent == 0) << c.current << " " << c.count;
        EXPECT_EQ(p.ProjectCount, c.wantCount) << c.current << " " << c.count;
        if (c.wantCurrent == 0) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].text, "No default project available.");
        }
    }
}
