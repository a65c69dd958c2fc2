// The site commands reached from the frame's menus and tool bar: the project
// manager, the file assembly builder and the upload manager.
#include "ShellFixture.h"

#include "platform/IniFile.h"
#include "shell/FrameSite.h"
#include "shell/MDIEdit.h"
#include "shell/Sfile.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/Str_dlg.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"
#include "site/MakeForm.h"
#include "site/ProjectMan.h"
#include "site/UploadForm.h"
#include "tests/support/FtpServer.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>

namespace velanu::test {
namespace {

// Runs Act on the first modal dialog of type T that comes up, once, while
// the watch lives; Seen tells whether it came.
template <class T>
struct Watch {
    // A modal dialog keeps the call that opened it from returning, so the test sets the watch up
    // first and the timer fires inside the dialog's own event loop. The action has to close the
    // dialog in the end, or the test never gets past the line that opened it.
    explicit Watch(std::function<void(T&)> act) : act_(std::move(act))
    {
        // When there is no modal widget, or one of another type is on top, the cast gives null and
        // polling goes on. Two watches for different dialogs can therefore run side by side, each
        // waiting for its own type.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* d = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!d) return;
            // Stopped before the action runs, because the action may open a further dialog whose
            // event loop would let this timer fire again and start the action a second time.
            poll_.stop();
            Seen = true;
            act_(*d);
        });
        poll_.start(20);
    }
    // Tests check this after the opening call returns. Without that check, a dialog that never
    // came up would leave the expectations inside the action silently unrun.
    bool Seen = false;

private:
    std::function<void(T&)> act_;
    // Declared after act_, so it is destroyed first and no tick can reach an action that is
    // already gone.
    QTimer poll_;
};

// Adds a small site on disk and settings for two projects to the shell fixture. Nothing is written
// to VELANU.INI until a test asks for it, so a test that calls start() straight away gets a frame
// without a project.
class SiteCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base goes first because it fills home_, from which file() and put() build their
        // paths.
        ShellTest::SetUp();
        root_ = file("site");
        put("site/index.htm", "<HTML>index</HTML>");
        put("site/news.htm", "<HTML>news</HTML>");
        put("other/b.htm", "<HTML>b</HTML>");
    }
    // Two projects, the first current; each retains one open file.
    void twoProjects(const std::string& ftp = {})
    {
        // The ftp text lands inside [Project1], so it must consist of whole lines ending in CRLF.
        // The open files are stored as keys with empty values and full paths, while the lists in
        // P1.INI and P2.INI name files relative to the project root.
        put("VELANU.INI",
            "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=2\r\nRetainOpenFiles=1\r\n\r\n"
            "[Project1]\r\nName=Site\r\nRoot=" + root_ + "\r\n" + ftp +
            "\r\n[Project2]\r\nName=Other\r\nRoot=" + file("other") + "\r\n\r\n"
            "[OpenProject1Files]\r\n" + root_ + "/index.htm=\r\n\r\n"
            "[OpenProject2Files]\r\n" + file("other/b.htm") + "=\r\n");
        // news.htm stands in both lists: AllHTML holds the project's files, NewHTML those changed
        // since the last upload. The upload tests look at whether that one NewHTML entry goes or
        // stays.
        put("P1.INI", "[AllHTML]\r\nindex.htm=\r\nnews.htm=\r\n\r\n[NewHTML]\r\nnews.htm=\r\n");
        put("P2.INI", "[AllHTML]\r\nb.htm=\r\n");
    }
    std::vector<std::string> openFiles() const
    {
        std::vector<std::string> out;
        for (TEditForm* c : frame_->Children()) out.push_back(c->FileName);
        return out;
    }
    std::vector<std::string> popupItems() const
    {
        std::vector<std::string> out;
        for (QAction* a : frame_->ProjectsPopup->actions()) out.push_back(a->text().toStdString());
        return out;
    }

    std::string root_;
    // Sends the folder question to the scripted prompter, so a click on a root field is answered
    // by a path queued with answerFiles(). As a member of the derived class it is destroyed before
    // prompts_, which its lambda uses.
    DefaultDirScope folders_{[this](const std::string& start) {
        return prompts_.ChooseFolder("Default Directories", start);
    }};
};

TEST_F(SiteCommandsTest, ProjectManagerFromTheMenuMakesTheFirstProjectCurrent)
{
    TFrameForm& f = start();
    ASSERT_TRUE(f.Project->NoProject);
    EXPECT_FALSE(f.NewProjectFile1->isVisible());
    ASSERT_TRUE(f.ProjectManager1->isEnabled());

    bool frameShown = false;
    Watch<TProjectMan> shown([&](TProjectMan& d) {
        frameShown = f.isVisible();
        // Answers are queued before the step that asks for them, since the question is put and
        // answered within that one call.
        prompts_.answerInput("First");
        d.NewButtonClick();
        prompts_.answerFiles({root_});
        QTest::mouseClick(d.RootEdit, Qt::LeftButton);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    // Returns only after the action above has closed the dialog, so what follows sees the finished
    // state.
    f.ProjectManager1->trigger();
    ASSERT_TRUE(shown.Seen);
    EXPECT_TRUE(frameShown) << "the project manager does not hide the frame";

    EXPECT_EQ(f.windowTitle().toStdString(), "Velanu [First]");
    EXPECT_FALSE(f.Project->NoProject);
    EXPECT_EQ(f.Project->CurrentProject, 1);
    for (QAction* a : {f.NewProjectFile1, f.OpenProjectFile1, f.AddFile1, f.RemoveFile1})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_EQ(popupItems(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(f.OpenFileDialogInitialDir, f.Project->GetHTMLDir());
    // Read back from disk with a fresh reader, which shows that the choice was stored and not just
    // held by the frame.
    EXPECT_EQ(IniFile(file("VELANU.INI")).ReadInteger("Sitevane", "CurrentProject", 0), 1);
}

TEST_F(SiteCommandsTest, FileAssemblyIsReachedOnlyWithACurrentProject)
{
    TFrameForm& f = start();
    ASSERT_TRUE(f.Project->NoProject);
    {
        // No builder is expected here. Should one come up all the same, this rejects it, so the
        // test fails on Seen instead of hanging in trigger().
        Watch<TMakeForm> refused([](TMakeForm& d) { d.reject(); });
        prompts_.clear();
        f.FileAssembly2->trigger();
        settle();
        EXPECT_FALSE(refused.Seen);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Sorry, you need to select a project first."}));
    }

    // The reference f is dead from here on. The settings are written before start() so that the
    // new frame finds the two projects when it is built.
    frame_.reset();
    twoProjects();
    TFrameForm& g = start();
    bool hidden = false;
    std::string caption, target, doubleClicked;
    std::vector<std::string> offered;
    Watch<TMakeForm> shown([&](TMakeForm& d) {
        hidden = !g.isVisible();
        // The target comes from the frame's project file picker.
        Watch<TSelectFileForm> picker([&](TSelectFileForm& p) {
            caption = p.windowTitle().toStdString();
            offered = p.Entries();
            // Rows count from 0 in the order of AllHTML, so row 1 is news.htm and the target
            // becomes Project_Root:\news.htm. The double click further down takes row 0,
            // index.htm.
            p.ListBox1->setCurrentRow(1);
            p.BitBtn1->click();
        });
        d.SelectProject1Click();
        target = d.TargetEdit->text().toStdString();
        // A double click on an entry takes it as OK does.
        Watch<TSelectFileForm> again([&](TSelectFileForm& p) {
            // The item's rectangle is relative to the list's viewport, but the double click is
            // sent to the dialog's window, so the centre is mapped to dialog coordinates first.
            const QRect r = p.ListBox1->visualItemRect(p.ListBox1->item(0));
            QTest::mouseDClick(p.windowHandle(), Qt::LeftButton, {},
                               p.ListBox1->viewport()->mapTo(&p, r.center()));
        });
        d.SelectProject1Click();
        EXPECT_TRUE(again.Seen);
        doubleClicked = d.TargetEdit->text().toStdString();
        d.BitBtn2->click();
    });
    prompts_.clear();
    g.FileAssembly2->trigger();
    ASSERT_TRUE(shown.Seen);
    EXPECT_TRUE(hidden) << "the frame steps aside while the builder is shown";
    EXPECT_EQ(caption, "Pick A File");
    EXPECT_EQ(offered, (std::vector<std::string>{"index.htm", "news.htm"}));
    EXPECT_EQ(target, "Project_Root:\\news.htm");
    EXPECT_EQ(doubleClicked, "Project_Root:\\index.htm");
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SiteCommandsTest, TheAssemblyBuilderKeepsTheBytesOfEveryNameItShowsOrTakes)
{
    // Latin-1 names everywhere: the target picked from the project, the
    // header, the body folder and the tail of the stored definition.
    twoProjects();
    put("site/caf\xE9.htm", "old text");
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // the a and d of "ad" would become part of the escape. The name before it needs no split, as a
    // dot is not a hex digit.
    put("parts/h\xE9" "ad.htm", "<head>");
    put("parts/b\xF6" "dy/a01.cmp", "<one>");
    put("parts/b\xF6" "dy/a02.cmp", "<two>");
    put("parts/t\xE4" "il.htm", "<tail>");
    const std::string header = file("parts/h\xE9" "ad.htm"), bodies = file("parts/b\xF6" "dy"),
                      tail = file("parts/t\xE4" "il.htm");
    // From, To and Extension together select a01.cmp and a02.cmp in the body folder. The target
    // holds just the project prefix with its backslash, and the file name is filled in by the
    // picker.
    put("P1.INI", "[AllHTML]\r\ncaf\xE9.htm=\r\nindex.htm=\r\n\r\n[Definitions]\r\nPage=\r\n\r\n"
                  "[Page]\r\nHeader=" + header + "\r\nDirectory=" + bodies +
                  "\r\nFrom=a01\r\nExtension=cmp\r\nTo=a02\r\nTail=" + tail + "\r\nTarget=Project_Root:\\\r\n");
    TFrameForm& f = start();
    QString shownTarget, shownHeader;
    Watch<TMakeForm> shown([&](TMakeForm& d) {
        shownHeader = d.HeaderEdit->text();
        Watch<TSelectFileForm> picker([&](TSelectFileForm& p) {
            // Row 0 is the accented name, since this P1.INI lists it before index.htm.
            p.ListBox1->setCurrentRow(0);
            p.BitBtn1->click();
        });
        d.SelectProject1Click();
        shownTarget = d.TargetEdit->text();
        // Run builds the target file while the dialog stays open; the OK click after it stores the
        // definition, now with the picked target, and lets trigger() return.
        d.RunButton->click();
        d.BitBtn1->click();
    });
    prompts_.clear();
    f.FileAssembly2->trigger();
    ASSERT_TRUE(shown.Seen);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // Compared as QString through ShownName(), because toStdString() would give the accented
    // letter as two UTF-8 bytes and not as the single byte in the file name.
    EXPECT_EQ(shownHeader, ShownName(header));
    EXPECT_EQ(shownTarget, ShownName("Project_Root:\\caf\xE9.htm"));
    // Header, a01, a02 and tail are joined in that order with nothing between them. The former
    // content survives under the same base name, with .BAK in place of .htm.
    EXPECT_EQ(read("site/caf\xE9.htm"), "<head><one><two><tail>");
    EXPECT_EQ(read("site/caf\xE9.BAK"), "old text");
    // A set, because directory iteration has no fixed order. Besides the target and its backup, it
    // should hold just the two pages that SetUp() wrote.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(file("site"))) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"caf\xE9.BAK", "caf\xE9.htm", "index.htm", "news.htm"}))
        << "no second file under a mangled name";
    TRootDir& p = *f.Project;
    EXPECT_EQ(p.ReadFileList("AllHTML"), (std::vector<std::string>{"caf\xE9.htm", "index.htm"}));
    // P1.INI started without a NewHTML list, so this entry comes from the run: a freshly built
    // target counts as changed and is recorded relative to the root.
    EXPECT_EQ(p.ReadFileList("NewHTML"), std::vector<std::string>{"caf\xE9.htm"});
    // OK stores the definition as it was shown, name for name.
    const IniFile lists(file("P1.INI"));
    EXPECT_EQ(lists.ReadString("Page", "Header", ""), header);
    EXPECT_EQ(lists.ReadString("Page", "Directory", ""), bodies);
    EXPECT_EQ(lists.ReadString("Page", "Tail", ""), tail);
    EXPECT_EQ(lists.ReadString("Page", "Target", ""), "Project_Root:\\caf\xE9.htm");
}

TEST_F(SiteCommandsTest, ProjectNumbersStayWithin999AndANumberOutOfRangeLosesNoProject)
{
    // Projects P1 to P<n>, each with its root, and the given global keys.
    auto projects = [&](int n, const std::string& current, const std::string& count) {
        // The stored count and current number are passed apart from n, so that a test can make
        // them disagree with the sections that really exist.
        std::string ini = "[Sitevane]\r\nCurrentProject=" + current + "\r\nProjectCount=" + count + "\r\n";
        for (int i = 1; i <= n; ++i)
            ini += "\r\n[Project" + std::to_string(i) + "]\r\nName=P" + std::to_string(i) + "\r\nRoot=" + root_ + "\r\n";
        put("VELANU.INI", ini);
    };
    // The old frame goes before the prompts are cleared, so messages() afterwards covers the new
    // start alone. The explicit return type keeps the reference; plain auto would try to copy the
    // frame.
    auto restart = [&]() -> TFrameForm& {
        frame_.reset();
        prompts_.clear();
        return start();
    };
    // Made before the file exists and used across several rewrites of it, so the expectations hold
    // only if reads go to the file each time.
    const IniFile ini(file("VELANU.INI"));

    // 999 projects: New is refused, and nothing is numbered 1000.
    projects(999, "999", "999");
    TFrameForm& f = start();
    int listed = 0;
    Watch<TProjectMan> full([&](TProjectMan& d) {
        listed = d.ComboBox1->count();
        prompts_.answerInput("Thousand");
        d.NewButtonClick();
        prompts_.answerFiles({root_});
        d.RootEditClick();
        d.BitBtn1->click();
    });
    f.ProjectManager1->trigger();
    ASSERT_TRUE(full.Seen);
    EXPECT_EQ(listed, 999);
    EXPECT_EQ(messages(), std::vector<std::string>{"There can be no more than 999 projects."});
    EXPECT_EQ(ini.ReadInteger("Sitevane", "ProjectCount", 0), 999);
    EXPECT_EQ(ini.ReadInteger("Sitevane", "CurrentProject", 0), 999);
    // "None" is the default handed in, so getting it back means that no such entry was written.
    EXPECT_EQ(ini.ReadString("Project1000", "Name", "None"), "None");
    EXPECT_EQ(restart().Project->CurrentProject, 999);
    // Goes through frame_ because restart() has replaced the frame that f referred to.
    EXPECT_EQ(frame_->ProjectsPopup->actions().size(), 999);

    // What an older run left: project 1000 current and counted. No project is
    // current, the 999 stay listed and reachable, and New still overwrites none.
    projects(999, "1000", "1000");
    // put() replaces the whole file, so the present text is read back and the extra section added
    // to it. The argument is complete before the file is opened for writing.
    put("VELANU.INI", read("VELANU.INI") + "\r\n[Project1000]\r\nName=Thousand\r\nRoot=" + root_ + "\r\n");
    TFrameForm& g = restart();
    EXPECT_TRUE(g.Project->NoProject);
    EXPECT_EQ(messages(), std::vector<std::string>{"No default project available."});
    std::string last;
    Watch<TProjectMan> browse([&](TProjectMan& d) {
        listed = d.ComboBox1->count();
        last = d.ComboBox1->itemText(listed - 1).toStdString();
        prompts_.answerInput("Fresh");
        d.NewButtonClick();
        // The combo box index counts from 0 and projects from 1, so index 4 selects project 5,
        // which the title and the stored CurrentProject confirm below.
        d.ComboBox1Change(4);
        d.BitBtn1->click();
    });
    g.ProjectManager1->trigger();
    ASSERT_TRUE(browse.Seen);
    EXPECT_EQ(listed, 999);
    EXPECT_EQ(last, "P999");
    // The first message dates from the start, as the prompts were not cleared in between; the
    // second is the refusal of New.
    EXPECT_EQ(messages(), (std::vector<std::string>{"No default project available.",
                                                    "There can be no more than 999 projects."}));
    EXPECT_EQ(g.windowTitle().toStdString(), "Velanu [P5]");
    EXPECT_FALSE(g.Project->NoProject);
    EXPECT_TRUE(g.NewProjectFile1->isVisible());
    EXPECT_EQ(ini.ReadString("Project1", "Name", ""), "P1");
    EXPECT_EQ(ini.ReadInteger("Sitevane", "CurrentProject", 0), 5);
    EXPECT_EQ(restart().Project->CurrentProject, 5);
    EXPECT_EQ(frame_->ProjectsPopup->actions().size(), 999);

    // A current number far out of range with three projects: New makes the
    // fourth and leaves the others as they were.
    projects(3, "2147483647", "3");
    TFrameForm& h = restart();
    EXPECT_TRUE(h.Project->NoProject);
    Watch<TProjectMan> fresh([&](TProjectMan& d) {
        listed = d.ComboBox1->count();
        prompts_.answerInput("Fresh");
        d.NewButtonClick();
        prompts_.answerFiles({root_});
        d.RootEditClick();
        d.BitBtn1->click();
    });
    h.ProjectManager1->trigger();
    ASSERT_TRUE(fresh.Seen);
    EXPECT_EQ(listed, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ini.ReadString("Project" + std::to_string(i), "Name", ""), "P" + std::to_string(i));
    EXPECT_EQ(ini.ReadString("Project4", "Name", ""), "Fresh");
    EXPECT_EQ(ini.ReadInteger("Sitevane", "ProjectCount", 0), 4);
    EXPECT_EQ(restart().Project->CurrentProject, 4);
    EXPECT_EQ(frame_->ProjectsPopup->actions().size(), 4);
}

TEST_F(SiteCommandsTest, SwitchingProjectsClosesTheChildrenAndReopensTheOtherProjectsFiles)
{
    twoProjects();
    TFrameForm& f = start();
    ASSERT_EQ(openFiles(), (std::vector<std::string>{root_ + "/index.htm"}));
    ASSERT_EQ(popupItems(), (std::vector<std::string>{"Site", "Other"}));

    Watch<TProjectMan> shown([](TProjectMan& d) {
        // Item 1 is the second project. The selection is set and the change handler then called
        // with the same index, which stands in for a user's pick from the list.
        d.ComboBox1->setCurrentIndex(1);
        d.ComboBox1Change(1);
        d.BitBtn1Click();
    });
    f.ProjectManager1->trigger();
    ASSERT_TRUE(shown.Seen);
    // Reopening files and deleting closed windows are left to the event loop, so the window list
    // is checked only after it has had a few rounds.
    settle();

    EXPECT_EQ(f.windowTitle().toStdString(), "Velanu [Other]");
    EXPECT_EQ(openFiles(), (std::vector<std::string>{file("other/b.htm")}));
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{file("other/b.htm")}));
    EXPECT_EQ(f.ChildCount(), 1);
    EXPECT_EQ(f.TabSet->count(), 1);
    EXPECT_EQ(popupItems(), (std::vector<std::string>{"Site", "Other"})) << "rebuilt, not appended";
    // The first project's open files are kept for its next turn.
    const std::string ini = read("VELANU.INI");
    // The entry must follow the section header directly, which shows that the file was saved under
    // the project being left. The whole file is printed if the search fails.
    EXPECT_NE(ini.find("[OpenProject1Files]\r\n" + root_ + "/index.htm=\r\n"), std::string::npos) << ini;
    EXPECT_EQ(IniFile(file("VELANU.INI")).ReadInteger("Sitevane", "CurrentProject", 0), 2);

    // And back: the first project's file comes again, the second's is kept.
    Watch<TProjectMan> back([](TProjectMan& d) {
        d.ComboBox1->setCurrentIndex(0);
        d.ComboBox1Change(0);
        d.BitBtn1Click();
    });
    f.ProjectManager1->trigger();
    ASSERT_TRUE(back.Seen);
    settle();
    EXPECT_EQ(openFiles(), (std::vector<std::string>{root_ + "/index.htm"}));
    EXPECT_EQ(f.windowTitle().toStdString(), "Velanu [Site]");
}

TEST_F(SiteCommandsTest, AFileBothProjectsRetainIsReopenedAfterTheSwitch)
{
    // Two projects on one folder, both with index.htm open when last left.
    put("VELANU.INI",
        "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=2\r\nRetainOpenFiles=1\r\n\r\n"
        "[Project1]\r\nName=Site\r\nRoot=" + root_ + "\r\n\r\n"
        "[Project2]\r\nName=Mirror\r\nRoot=" + root_ + "\r\n\r\n"
        "[OpenProject1Files]\r\n" + root_ + "/index.htm=\r\n\r\n"
        "[OpenProject2Files]\r\n" + root_ + "/index.htm=\r\n");
    TFrameForm& f = start();
    ASSERT_EQ(openFiles(), (std::vector<std::string>{root_ + "/index.htm"}));
    // Takes the switch without the project manager: the project object is loaded first, then the
    // frame is told to swap its windows and title over to it.
    f.Project->LoadProject(2);
    FrameSite(f).OpenProject();
    settle();
    EXPECT_EQ(f.windowTitle().toStdString(), "Velanu [Mirror]");
    // The same path is closed and reopened within one switch. The list must hold it exactly once:
    // neither skipped as already open nor doubled.
    EXPECT_EQ(openFiles(), (std::vector<std::string>{root_ + "/index.htm"}));
    EXPECT_EQ(f.Project->OpenFiles, (std::vector<std::string>{root_ + "/index.htm"}));
}

TEST_F(SiteCommandsTest, ModifiedChildOfTheOldProjectAsksBeforeItCloses)
{
    twoProjects();
    TFrameForm& f = start();
    ASSERT_EQ(f.ChildCount(), 1);
    QWidget* editor = f.Children().front()->Editor;
    // A single typed character makes the editor modified, which is what brings up the question on
    // closing.
    QTest::keyClicks(editor, "x");
    prompts_.clear();
    prompts_.answer(mrNo);   // do not save
    f.Project->LoadProject(2);
    FrameSite(f).OpenProject();
    settle();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Save Changes to 'index.htm'?"}));
    // Answering no closes the window without writing, so the typed x never reaches the disk.
    EXPECT_EQ(read("site/index.htm"), "<HTML>index</HTML>");
    EXPECT_EQ(openFiles(), (std::vector<std::string>{file("other/b.htm")}));
}

TEST_F(SiteCommandsTest, CancelledCloseQuestionKeepsTheOldProjectAndItsWindow)
{
    twoProjects();
    TFrameForm& f = start();
    ASSERT_EQ(f.ChildCount(), 1);
    QTest::keyClicks(f.Children().front()->Editor, "x");
    prompts_.clear();
    prompts_.answer(mrCancel);
    f.Project->LoadProject(2);
    // Project 2 is already loaded when the question is cancelled, so OpenProject() has to report
    // failure and also bring the first project back, as the checks on number, title and window
    // below require.
    EXPECT_FALSE(FrameSite(f).OpenProject());
    settle();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Save Changes to 'index.htm'?"}));
    EXPECT_EQ(f.Project->CurrentProject, 1);
    EXPECT_EQ(f.windowTitle().toStdString(), "Velanu [Site]");
    EXPECT_EQ(openFiles(), (std::vector<std::string>{root_ + "/index.htm"}));
    EXPECT_EQ(read("site/index.htm"), "<HTML>index</HTML>");
}

TEST_F(SiteCommandsTest, UploadAsksTheMaskedPasswordAndClearsTheChangedFilesOnOk)
{
    if (!FtpServer::Available()) GTEST_SKIP() << FtpServer::Missing;
    QTemporaryDir serverHome;
    // Declared after its folder, so the server is destroyed before the folder is removed.
    FtpServer server;
    ASSERT_TRUE(server.Start(serverHome.path().toStdString(), "webmaster", "s3cret-Pw")) << server.Error();
    twoProjects("FTPAddress=127.0.0.1\r\nLoginName=webmaster\r\n");
    TFrameForm& f = start();
    ASSERT_EQ(f.ChildCount(), 1);   // the editing items and the FTP button are shown
    ASSERT_TRUE(f.FTPButton->isVisible());
    ASSERT_TRUE(f.FTPButton->isEnabled());

    struct {
        bool frameHidden = false, masked = false, okWithoutText = false;
        std::string project, caption;
    } seen;
    // Both watches run at once. This one finds no match while the upload form is on top and acts
    // when the password dialog opens above it.
    Watch<TGetStringForm> password([&](TGetStringForm& d) {
        seen.masked = d.PasswordMode();
        seen.okWithoutText = d.BitBtn1->isEnabled();
        seen.caption = d.windowTitle().toStdString();
        QTest::keyClicks(d.Edit1, "s3cret-Pw");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    Watch<TUploadForm> upload([&](TUploadForm& d) {
        seen.frameHidden = !f.isVisible();
        seen.project = d.ProjectPanel->text().toStdString();
        // The server's port is known only once it runs and is not in the settings, so it is set on
        // the form before the transfer starts.
        d.Ftp1.FtpPort = server.Port();
        d.Ftp1.Timeout = 10000;
        // Deferred so that this action can return first. The click leads to the password dialog,
        // and the poll set up below should be in place by then.
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.Button1, Qt::LeftButton); });
        auto* poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [&d, poll] {
            // Checking Running() alone would not do, as it is also false before the transfer
            // begins. The list still holds news.htm at that point, and OK is pressed once the list
            // is empty and nothing runs.
            if (d.Running() || d.Upload->count() > 0) return;
            poll->stop();
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        });
        poll->start(50);
    });
    QTest::mouseClick(f.FTPButton, Qt::LeftButton);
    ASSERT_TRUE(upload.Seen);
    ASSERT_TRUE(password.Seen);
    EXPECT_TRUE(seen.frameHidden);
    EXPECT_EQ(seen.project, "Site");
    EXPECT_TRUE(seen.masked);
    EXPECT_TRUE(seen.okWithoutText) << "an empty password is a valid answer";
    EXPECT_EQ(seen.caption, "Password");
    // The local news.htm is expected on the server as news.html, with its content unchanged.
    QFile sent(serverHome.filePath("news.html"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll().toStdString(), "<HTML>news</HTML>");
    EXPECT_TRUE(f.Project->ReadFileList(projectkeys::NewHTML).empty());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(SiteCommandsTest, CancelledUploadKeepsTheChangedFiles)
{
    // No server is started, because the form is cancelled before any transfer is asked for.
    twoProjects("FTPAddress=127.0.0.1\r\n");
    TFrameForm& f = start();
    Watch<TUploadForm> upload([](TUploadForm& d) { d.BitBtn2->click(); });
    f.Upload1->trigger();
    ASSERT_TRUE(upload.Seen);
    // The same list that OK empties in the test above must still name news.htm here, so the file
    // stays due for the next upload.
    EXPECT_EQ(f.Project->ReadFileList(projectkeys::NewHTML), (std::vector<std::string>{"news.htm"}));
    EXPECT_TRUE(f.isVisible());
}

} // namespace
} // namespace velanu::test
