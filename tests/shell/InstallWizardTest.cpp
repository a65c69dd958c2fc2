/*
 * Runs the first-start wizard with mouse clicks, key presses and drop events, then checks its
 * buttons, its messages and the ini files it leaves behind. The fixture prepares a TInstallPlaces
 * whose search path leads either to one recorded browser program or to an empty folder, and each
 * wizard test builds its form from that, except the last. Finish writes VELANU.INI and, when files
 * were dropped, a new P1.INI; Cancel writes neither, and a failed write leaves the window open.
 * The last test lets the main frame start the wizard, so PATH has to be changed before the frame
 * starts.
 */
#include "ShellFixture.h"

#include "platform/IniFile.h"
#include "shell/PInstall.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"
#include "tests/support/RecordingProgram.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace velanu::test {
namespace {

TEST(FindBrowserProgramTest, TakesTheFirstKnownBrowserThatIsAnExecutableFileInAnAbsoluteFolder)
{
    QTemporaryDir dir;
    const std::string a = dir.path().toStdString() + "/a", b = dir.path().toStdString() + "/b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b + "/firefox");   // a folder, no program
    RecordingProgram chromium(a, "chromium"), opener(a, "xdg-open");
    // A plain stream creates the file without execute permission, so the name matches a known
    // browser but the file must still be passed over.
    std::ofstream(a + "/firefox") << "not executable";
    EXPECT_EQ(FindBrowserProgram(""), "");
    EXPECT_EQ(FindBrowserProgram(b), "");
    // In b the name firefox is a folder and in a it is not executable, so chromium is the first
    // name left, ahead of xdg-open. The empty entry between the two colons is skipped, and the
    // slash at the end of the last entry is not doubled in the result.
    EXPECT_EQ(FindBrowserProgram(b + "::" + a + "/"), a + "/chromium");
    RecordingProgram firefox(b + "/..", "x-www-browser");
    // Folder a comes first in this path and holds chromium, yet x-www-browser from the second
    // folder wins. The order of the known names therefore counts before the order of the folders.
    EXPECT_EQ(FindBrowserProgram(a + ":" + dir.path().toStdString()),
              dir.path().toStdString() + "/x-www-browser");

    // A relative entry of PATH is never searched.
    const std::string cwd = QDir::currentPath().toStdString();
    // From here both relative entries would lead to a program, a/chromium and ./x-www-browser. The
    // empty result thus shows that they were refused, not that nothing was there.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(FindBrowserProgram("a:."), "");
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes away and other tests run.
    QDir::setCurrent(QString::fromStdString(cwd));
}

class InstallFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base class goes first because home_ and file() come from it.
        ShellTest::SetUp();
        places_.IniFileName = file("VELANU.INI");
        places_.StartRoot = home_ + "/Site";
        std::filesystem::create_directories(home_ + "/bin");
        // This folder exists but stays empty, so a search in it fails for want of a program and
        // not for want of a folder.
        std::filesystem::create_directories(home_ + "/nothing");
    }
    // Works on a copy, so places_ itself never gets a search path. The program is held by the
    // fixture and outlives the form that found it, which lets a test compare the label with
    // browser_->path().
    TInstallPlaces withBrowser()
    {
        browser_ = std::make_unique<RecordingProgram>(home_ + "/bin", "firefox");
        TInstallPlaces p = places_;
        p.SearchPath = home_ + "/bin";
        return p;
    }
    TInstallPlaces withoutBrowser()
    {
        TInstallPlaces p = places_;
        p.SearchPath = home_ + "/nothing";
        return p;
    }
    std::string value(const std::string& name, const char* section, const char* key)
    {
        // The file is opened anew for each value, so the answer comes from disk. The default
        // "(missing)" tells an absent key from one that is empty or holds "None".
        return IniFile(file(name)).ReadString(section, key, "(missing)");
    }
    static void drop(QWidget* target, const std::vector<std::string>& names)
    {
        QMimeData data;
        QList<QUrl> urls;
        // Addresses as a file manager gives them: every byte of the name kept.
        for (const std::string& n : names)
            urls << QUrl::fromEncoded(QByteArray::fromStdString(LocalFileUrl(n)));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Qt hands a drop to the widget that accepted the enter event before it. Without this
        // first event the drop below would reach nobody.
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    TInstallPlaces places_;
    std::unique_ptr<RecordingProgram> browser_;
};

// A radio button answers clicks on its mark and text only, not on the whole
// width the layout gives it.
void clickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2)); }

// The page and the enabled state of Previous, Next and Finish.
std::string state(const TInstallForm& f)
{
    // For example "3P-F" is page 3 with Previous and Finish enabled and Next disabled.
    return std::to_string(f.PageIndex()) + (f.PreviousButton->isEnabled() ? "P" : "-") +
           (f.NextButton->isEnabled() ? "N" : "-") + (f.FinishButton->isEnabled() ? "F" : "-");
}

// A browser found on the search path takes the Netscape place, whatever its file name, and its
// button is checked but locked. The wizard then skips page 0: it starts on page 1 with Previous
// disabled, so the browser page cannot be reached.
TEST_F(InstallFormTest, AFoundBrowserIsCheckedAndTheWizardStartsOnTheProjectPage)
{
    TInstallForm form(withBrowser());
    EXPECT_TRUE(form.BrowserFound);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(form.NetscapeRadio->isChecked());
    EXPECT_FALSE(form.NetscapeRadio->isEnabled());
    EXPECT_EQ(form.NetscapeLabel->text().toStdString(), browser_->path());
    EXPECT_EQ(form.HomepageDirLabel->text().toStdString(), home_ + "/Site");
    EXPECT_EQ(form.HomepageDirLabel2->text().toStdString(), home_ + "/Site");

    // Pages and buttons: 0 browser, 1 project, 2 internet, 3 final, 4 import.
    std::vector<std::string> seen{state(form)};
    auto next = [&] { QTest::mouseClick(form.NextButton, Qt::LeftButton); seen.push_back(state(form)); };
    auto prev = [&] { QTest::mouseClick(form.PreviousButton, Qt::LeftButton); seen.push_back(state(form)); };
    // The first state was taken before this, so it is the constructor's work. The clicks need a
    // shown form, as clickRadio aims by the height the layout gives the button.
    form.show();
    next();
    prev();
    next();
    next();
    clickRadio(form.YesImportRadio);
    // Taken before moving on: choosing the import is enough to turn 3P-F into 3PNF, because page 4
    // now follows. Choosing no import takes Next away again.
    seen.push_back(state(form));
    next();
    prev();
    clickRadio(form.NoImportRadio);
    seen.push_back(state(form));
    // Page 2 had Finish disabled on the way up and has it enabled now. Once page 3 has been
    // reached, Finish stays available on the earlier pages.
    prev();
    EXPECT_EQ(seen, (std::vector<std::string>{"1-N-", "2PN-", "1-N-", "2PN-", "3P-F", "3PNF",
                                              "4P-F", "3PNF", "3P-F", "2PNF"}));
}

TEST_F(InstallFormTest, WithoutABrowserItSaysSoAndAsksForOne)
{
    TInstallForm form(withoutBrowser());
    EXPECT_FALSE(form.BrowserFound);
    EXPECT_EQ(messages(), std::vector<std::string>{"BrowserName could not be found."});
    EXPECT_EQ(state(form), "0-N-");
    for (QRadioButton* r : {form.NetscapeRadio, form.MosaicRadio, form.ExplorerRadio}) {
        EXPECT_FALSE(r->isEnabled());
        EXPECT_FALSE(r->isChecked());
    }

    // The answer is queued before the click, because the click itself asks for the file.
    prompts_.answerFiles({"/opt/mosaic/bin/mosaic"});
    QTest::mouseClick(form.MosaicButton, Qt::LeftButton);
    EXPECT_EQ(prompts_.shown().back().request.initialDir, "/usr/bin");
    EXPECT_TRUE(form.MosaicRadio->isEnabled());
    EXPECT_TRUE(form.MosaicRadio->isChecked());
    EXPECT_EQ(form.MosaicLabel->text(), "/opt/mosaic/bin/mosaic");
    prompts_.answerFiles({"/opt/ie/iexplore"});
    QTest::mouseClick(form.ExplorerButton, Qt::LeftButton);
    // The first request started in /usr/bin; this one starts in the folder of the program chosen
    // just before, although that was for another browser.
    EXPECT_EQ(prompts_.shown().back().request.initialDir, "/opt/mosaic/bin");
    // One browser is chosen.
    EXPECT_TRUE(form.ExplorerRadio->isChecked());
    EXPECT_FALSE(form.MosaicRadio->isChecked());
    // A cancelled request changes nothing: the Netscape button stays locked and the earlier choice
    // stays checked.
    prompts_.cancel();
    QTest::mouseClick(form.NetscapeButton, Qt::LeftButton);
    EXPECT_FALSE(form.NetscapeRadio->isEnabled());
    EXPECT_TRUE(form.ExplorerRadio->isChecked());

    std::vector<std::string> seen{state(form)};
    form.show();
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(form.NextButton, Qt::LeftButton);
        seen.push_back(state(form));
    }
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(form.PreviousButton, Qt::LeftButton);
        seen.push_back(state(form));
    }
    // Page 1 has Previous enabled here, unlike in the test with a browser, because page 0 is part
    // of the walk. Finish appears on page 3 and stays enabled all the way back to page 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"0-N-", "1PN-", "2PN-", "3P-F", "2PNF", "1PNF",
                                              "0-NF"}));
}

TEST_F(InstallFormTest, LeavingTheEmailAddressGuessesTheFtpData)
{
    TInstallForm form(withBrowser());
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus events reach a field only in the active window, and the guess hangs on the field
    // losing its focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.NextButton->click();
    // Setting the text alone guesses nothing. The field must have the focus first, so that Tab can
    // take it away.
    auto leave = [&](const char* address) {
        form.EmailEdit->setFocus();
        form.EmailEdit->setText(address);
        QTest::keyClick(form.EmailEdit, Qt::Key_Tab);
    };
    // The fields carry their hints.
    EXPECT_EQ(form.EmailEdit->toolTip(), "Your E-mail address will be used for the mailto tag");
    EXPECT_EQ(form.InlogEdit->toolTip(), "Ask your provider if you're not sure");
    EXPECT_EQ(form.UploadEdit->toolTip(), "Ie, something like www, ask your provider if you are not sure");
    EXPECT_TRUE(form.DomainEdit->toolTip().contains("provider.com"));
    leave("ann.smith");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(form.DomainEdit->text().isEmpty());

    // The address is split at its first @, so the login is "ann" and the second @ stays in the
    // domain.
    leave("ann@provider.example@x");
    EXPECT_EQ(form.DomainEdit->text(), "provider.example@x");
    EXPECT_EQ(form.InlogEdit->text(), "ann");
    form.DomainEdit->setText("");
    // Only empty fields are filled. The domain was cleared and takes the new value, while the
    // login keeps "ann" although the address now says bob. The message still comes.
    leave("bob@other.example");
    EXPECT_EQ(form.DomainEdit->text(), "other.example");
    EXPECT_EQ(form.InlogEdit->text(), "ann");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Tried to guess your FTP data.",
                                                    "Tried to guess your FTP data."}));
}

TEST_F(InstallFormTest, DroppedFilesUnderTheRootAreListedUntilOneIsNot)
{
    TInstallForm form(withBrowser());
    const std::string root = home_ + "/Site";
    const std::string longName(120, 'x');
    // The repeated A.HTM is listed once, the slash in Sub/b.htm becomes a backslash, and the
    // 120-letter name is kept whole. The name with '=' is left out: names become keys in P1.INI,
    // where that sign ends the key.
    drop(&form, {root + "/A.HTM", root + "/Sub/b.htm", root + "/" + longName + ".htm",
                 root + "/A.HTM", root + "/a=b.htm"});
    // Site2 begins with the text of the root but is another folder. The first name outside the
    // root ends the drop, so d.htm is not listed although it lies under the root. The next two
    // drops test the same with Siteold and with the root itself.
    drop(&form, {root + "2/c.htm", root + "/d.htm"});
    drop(&form, {root + "old/e.htm"});
    drop(&form, {root, root + "/f.htm"});
    EXPECT_EQ(form.Collected(),
              (std::vector<std::string>{"A.HTM", "Sub\\b.htm", longName + ".htm"}));
    EXPECT_TRUE(messages().empty());

    // The root may change afterwards; the list is read against the new one.
    std::string offered;
    // While this object lives, the function stands in for the folder window, so the click below
    // returns at once with the new root.
    DefaultDirScope chooser([&](const std::string& start) {
        offered = start;
        return std::optional<std::string>(home_ + "/Other");
    });
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(offered, root);
    EXPECT_EQ(form.HomepageDirLabel->text().toStdString(), home_ + "/Other");
    EXPECT_EQ(form.HomepageDirLabel2->text().toStdString(), home_ + "/Other");
    drop(&form, {home_ + "/Other/g.htm"});
    EXPECT_EQ(form.Collected().back(), "g.htm");
}

TEST_F(InstallFormTest, ChangeDirectoryShowsTheFolderChooserAtTheRoot)
{
    TInstallForm form(withBrowser());
    std::filesystem::create_directories(home_ + "/Site");
    std::filesystem::create_directories(home_ + "/Pages");
    std::string startedAt;
    auto pick = [&](const std::string& folder, bool ok) {
        // The click further down does not return until the chooser closes. The timer has to be set
        // first, so that it fires inside the chooser's own event loop and can answer it.
        QTimer::singleShot(50, [&, folder, ok] {
            auto* chooser = dynamic_cast<TDefaultDir*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            startedAt = chooser->Directory();
            chooser->SetDirectory(folder);
            (ok ? chooser->BitBtn1 : chooser->BitBtn2)->click();
        });
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    };
    pick(home_ + "/Pages", false);
    EXPECT_EQ(startedAt, home_ + "/Site");
    EXPECT_EQ(form.HomepageDirLabel->text().toStdString(), home_ + "/Site") << "Cancel keeps the root";
    pick(home_ + "/Pages", true);
    EXPECT_EQ(form.HomepageDirLabel->text().toStdString(), home_ + "/Pages");
    EXPECT_EQ(form.HomepageDirLabel2->text().toStdString(), home_ + "/Pages");
}

TEST_F(InstallFormTest, FinishWritesTheFirstProjectThatTheModelThenLoads)
{
    TInstallForm form(withBrowser());
    form.ProjectNameEdit->setText("Ann's Site");
    form.EmailEdit->setText("ann@provider.example");
    form.DomainEdit->setText("ftp.provider.example");
    form.InlogEdit->setText("ann");
    form.UploadEdit->setText("www");
    const std::string root = home_ + "/Site";
    // Names that differ only in case, or hold 8-bit bytes, are files of their own.
    drop(&form, {root + "/index.htm", root + "/Index.htm", root + "/caf\xE9.htm",
                 root + "/news/May.htm"});
    form.show();
    // Two steps lead from page 1 to page 3, where Finish becomes enabled.
    for (int i = 0; i < 2; ++i) QTest::mouseClick(form.NextButton, Qt::LeftButton);
    QTest::mouseClick(form.FinishButton, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);

    const std::tuple<const char*, const char*, std::string> keys[] = {
        {"Sitevane", "Version", "Beta 3e"},
        {"Sitevane", "CurrentProject", "1"},
        {"Sitevane", "ProjectCount", "1"},
        {"Browsers", "RunNetscape", "1"},
        {"Browsers", "RunMosaic", "0"},
        {"Browsers", "RunExplorer", "0"},
        {"Browsers", "Netscape", browser_->path()},
        // Nothing found or chosen: no program, as every reader expects.
        {"Browsers", "Mosaic", "None"},
        {"Browsers", "Explorer", "None"},
        {"Project1", "Name", "Ann's Site"},
        {"Project1", "Root", root},
        {"Project1", "Email", "ann@provider.example"},
        {"Project1", "FTPAddress", "ftp.provider.example"},
        {"Project1", "FTPDirectory", "www"},
        {"Project1", "LoginName", "ann"},
    };
    for (const auto& [section, key, expected] : keys)
        EXPECT_EQ(value("VELANU.INI", section, key), expected) << section << " " << key;
    // The files keep the order of the drop, and the folder separator is written as a backslash.
    // The byte E9 alone is not valid UTF-8, so finding it here shows that names travel as bytes.
    EXPECT_EQ(read("P1.INI"), "[AllHTML]\r\nindex.htm=\r\nIndex.htm=\r\ncaf\xE9.htm=\r\n"
                              "news\\May.htm=\r\n");

    TRootDir project;
    project.SetIniFile(file("VELANU.INI"));
    EXPECT_FALSE(project.NoProject);
    EXPECT_EQ(project.Name, "Ann's Site");
    // The ini file holds the root without a slash at its end; the model adds it on loading.
    EXPECT_EQ(project.RootDir, root + "/");
    EXPECT_EQ(project.ReadFileList("AllHTML"),
              (std::vector<std::string>{"index.htm", "Index.htm", "caf\xE9.htm", "news\\May.htm"}));
}

TEST_F(InstallFormTest, AnExistingListIsKeptAndNoListIsMadeWithoutFiles)
{
    // The list ends its lines with a bare line feed, while the wizard writes carriage returns too.
    // An equal text afterwards therefore means the file was not rewritten, even with the same
    // entries.
    put("P1.INI", "[AllHTML]\nold.htm=\n");
    {
        TInstallForm form(withBrowser());
        drop(&form, {home_ + "/Site/new.htm"});
        // Calling the handler directly finishes from the first page, without walking to page 3.
        form.FinishButtonClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(read("P1.INI"), "[AllHTML]\nold.htm=\n");

    std::filesystem::remove(file("P1.INI"));
    TInstallForm form(withBrowser());
    form.FinishButtonClick();
    EXPECT_TRUE(exists("VELANU.INI"));
    EXPECT_FALSE(exists("P1.INI"));
}

TEST_F(InstallFormTest, CancelWritesNothingAndAFailedWriteKeepsTheWizardOpen)
{
    {
        TInstallForm form(withBrowser());
        drop(&form, {home_ + "/Site/index.htm"});
        form.show();
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(exists("VELANU.INI"));
    EXPECT_FALSE(exists("P1.INI"));

    TInstallPlaces p = withBrowser();
    // The parent folder does not exist, so the file cannot be created and the handler must report
    // the full name and leave the form open.
    p.IniFileName = home_ + "/missing/VELANU.INI";
    TInstallForm form(p);
    form.show();
    form.FinishButtonClick();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages(), std::vector<std::string>{"Could not write " + p.IniFileName + "."});
}

TEST_F(InstallFormTest, TheFrameRunsTheWizardAtFirstStartAndReadsWhatItWrote)
{
    browser_ = std::make_unique<RecordingProgram>(home_ + "/bin", "firefox");
    const char* oldPath = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    // PATH is replaced, not extended, so a browser installed on the machine cannot be found in
    // place of the recorded one.
    setenv("PATH", (home_ + "/bin").c_str(), 1);
    TFrameForm::SetInstallWizard(RunInstallWizard);
    bool ran = false;
    // Queued before start(), which does not return while the wizard is open. A failed ASSERT
    // leaves just this lambda, so the flag is checked later to prove that the wizard was met and
    // filled in.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TInstallForm*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        ran = true;
        wizard->ProjectNameEdit->setText("Home");
        wizard->NextButton->click();
        wizard->NextButton->click();
        wizard->FinishButton->click();
    });
    TFrameForm& frame = start();
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages().empty());
    // The project name was typed into the wizard and comes back in the frame's title, so the frame
    // read the new ini file after the wizard closed.
    EXPECT_EQ(frame.windowTitle(), "Velanu [Home]");
    EXPECT_TRUE(frame.RunNetscape);
    EXPECT_EQ(frame.NetscapePath, browser_->path());
    EXPECT_EQ(frame.MosaicPath, "None");
}

} // namespace
} // namespace velanu::test
