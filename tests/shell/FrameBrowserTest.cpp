/*
 * Runs the frame's browser commands with a recording program standing in for the web browser and
 * checks the arguments it was started with. SetUp writes the page and the INI file before a frame
 * exists; startFake then builds the frame, which reads them, with fake editors as its children. A
 * test triggers a command, answers its dialog through withModal where there is one, and waits on
 * browser_ to learn whether a launch came.
 */
#include "ShellFixture.h"

#include "FakeEditForm.h"
#include "shell/About.h"
#include "shell/Browpref.h"
#include "shell/BrowserPreview.h"
#include "tests/support/RecordingProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace velanu::test {
namespace {

class FrameBrowserTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        std::filesystem::create_directories(file("bin"));
        browser_ = std::make_unique<RecordingProgram>(file("bin"), "web browser");
        // Spaces, quotes and a semicolon in one name show which characters the address escapes and
        // which it keeps.
        put("Site/my page; \"draft\".htm", "<P>draft</P>");
        // Netscape names the recording program but RunNetscape=0 leaves it off, so a test has to
        // switch it on before a launch can happen.
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + file("Site") + "\r\n\r\n[Browsers]\r\n"
                          "RunNetscape=0\r\nNetscape=" + browser_->path() + "\r\n");
    }
    TFrameForm& startFake()
    {
        // CreateChild is replaced before show(), so a child opened during start-up is a fake too.
        // Clearing prompts_ last keeps start-up messages out of a test's own count.
        frame_ = std::make_unique<TFrameForm>();
        frame_->CreateChild = [](TFrameForm& f) { return new FakeEditForm(f); };
        frame_->show();
        settle();
        prompts_.clear();
        return *frame_;
    }
    // Runs fn on the modal dialog that trigger opens.
    template <class Dialog>
    static void withModal(const std::function<void()>& trigger, const std::function<void(Dialog&)>& fn)
    {
        // The timer is queued before trigger() because a modal dialog blocks there; it fires
        // inside the dialog's own event loop. fn has to close the dialog, or trigger() does not
        // return. A failed ASSERT leaves only the lambda, so seen stays false and the check after
        // trigger() fails as well.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            seen = true;
            fn(*d);
        });
        trigger();
        EXPECT_TRUE(seen);
    }

    std::unique_ptr<RecordingProgram> browser_;
};

TEST_F(FrameBrowserTest, PreferencesEnableABrowserAndFileTestSavesAndShowsTheFileInIt)
{
    TFrameForm& f = startFake();
    EXPECT_FALSE(f.RunNetscape);
    withModal<TBrowserForm>([&] { f.Browsers2->trigger(); }, [](TBrowserForm& d) {
        EXPECT_TRUE(d.NetscapeCheck->isEnabled());
        QTest::mouseClick(d.NetscapeCheck, Qt::LeftButton);
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);   // the click was kept already
    });
    EXPECT_TRUE(f.RunNetscape);

    const std::string name = file("Site/my page; \"draft\".htm");
    ASSERT_TRUE(f.OpenFileChild(name, 1));
    // The cast holds because startFake's CreateChild makes nothing but FakeEditForm.
    auto* child = static_cast<FakeEditForm*>(f.ActiveChild());
    child->type(" more");
    f.button("TestButton")->click();
    EXPECT_EQ(child->saves, std::vector<std::string>{name});
    std::vector<std::string> args;
    ASSERT_TRUE(browser_->wait(args));
    EXPECT_EQ(args, std::vector<std::string>{PreviewAddress(name)});
    // The address is also spelled out, so a mistake in PreviewAddress cannot hide behind the
    // comparison above: a space becomes %20, a quote %22, and the semicolon stays. rfind from
    // position 0 tests the prefix only.
    EXPECT_EQ(args.front().rfind("file://" + file("Site") + "/my%20page;%20%22draft%22.htm", 0), 0u);
}

TEST_F(FrameBrowserTest, AnUntitledFileWhoseSaveIsCancelledIsNotShown)
{
    TFrameForm& f = startFake();
    f.RunNetscape = true;
    f.NewFile1->trigger();
    ASSERT_NE(f.ActiveChild(), nullptr);
    prompts_.cancel();
    f.Test1->trigger();
    std::vector<std::string> args;
    // A launch that must not happen can only be shown by waiting for it in vain.
    EXPECT_FALSE(browser_->wait(args, 300));
}

TEST_F(FrameBrowserTest, HelpIndexSaysWhenNoManualIsInstalledAndShowsOneThatIs)
{
    TFrameForm& f = startFake();
    f.RunNetscape = true;
    // The program comes without a manual: the command says so and starts
    // no browser.
    const std::string help = QCoreApplication::applicationDirPath().toStdString() + "/help";
    // This folder lies beside the test program, not in the test's home, so leftovers of an earlier
    // run must go first.
    std::filesystem::remove_all(help);
    ASSERT_EQ(HelpIndexFile(), help + "/manual.htm");
    f.Index1->trigger();
    EXPECT_EQ(messages(), std::vector<std::string>{"The manual is not installed: " + help +
                                                   "/manual.htm does not exist."});
    std::vector<std::string> args;
    EXPECT_FALSE(browser_->wait(args, 300));
    // A folder of that name is no manual either.
    std::filesystem::create_directories(help + "/manual.htm");
    prompts_.clear();
    f.Index1->trigger();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(browser_->wait(args, 300));
    // The folder called manual.htm has to go before a file can take its name.
    std::filesystem::remove_all(help);

    // One put beside the program is shown in the browser.
    std::filesystem::create_directories(help);
    std::ofstream(help + "/manual.htm") << "<P>manual</P>";
    prompts_.clear();
    f.Index1->trigger();
    // Removed before the ASSERT, so that a failure does not leave a manual behind for later runs.
    std::filesystem::remove_all(help);
    ASSERT_TRUE(browser_->wait(args));
    EXPECT_EQ(args, std::vector<std::string>{"file://" + help + "/manual.htm"});
    EXPECT_TRUE(messages().empty());
}

TEST_F(FrameBrowserTest, TheAboutBoxLabelsOpenTheirPages)
{
    TFrameForm& f = startFake();
    f.RunNetscape = true;
    std::vector<std::string> args;
    withModal<TAboutForm>([&] { f.About1->trigger(); }, [](TAboutForm& about) {
        QTest::mouseClick(about.findChild<QLabel*>("PelkLabel"), Qt::LeftButton);
        about.accept();
    });
    ASSERT_TRUE(browser_->wait(args));
    EXPECT_EQ(args, std::vector<std::string>{TesterHomePage});
}

} // namespace
} // namespace velanu::test
