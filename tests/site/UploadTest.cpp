// The upload manager against a real FTP server on loopback.
#include "tests/site/UploadFixture.h"

#include "platform/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <QTcpServer>

#include <algorithm>

#include <gmock/gmock.h>

using namespace velanu;
using namespace velanu::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The prompt that ends a complete walk. Tests of a success compare the last recorded prompt with
// it, since prompts about created folders may come before; tests of a failure check that it is
// absent from the whole list.
const char* const kDone = "All files have been uploaded.";

// Gives the row texts from top to bottom, so a comparison also checks the order. These are the
// texts as shown: with a folder selected in ComboBox1 the row for news\a.htm reads a.htm, so full
// names have to be checked in UploadBak instead.
std::vector<std::string> items(const QListWidget* w)
{
    std::vector<std::string> out;
    for (int i = 0; i < w->count(); ++i) out.push_back(w->item(i)->text().toStdString());
    return out;
}

std::vector<std::string> entries(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

// The events go to the viewport because an item view takes its mouse input there, and
// visualItemRect answers in viewport coordinates. The row must exist and the list must be on a
// form that is shown, as openForm leaves it.
void doubleClick(QListWidget* list, int row)
{
    QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// One walk and what it must leave behind. Folders and stored paths are relative to the server's
// home and use forward slashes, while names in files use the backslashes of the list file. The
// second half of a stored pair is the local name, because contentOf derives the expected bytes
// from it. A case that leaves out created claims that no folder had to be made.
struct WalkCase {
    const char* what;
    std::vector<std::string> files;        // NewHTML in order
    std::string ftpDirectory;
    std::vector<std::string> existing;     // folders already on the server
    std::vector<std::string> commands;     // what the walk sends after the login
    std::vector<std::pair<std::string, std::string>> stored;   // server path, from file
    int created = 0;                       // folders the walk had to make
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// WalkCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds just the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one UploadFixture already derives from.
class UploadWalkTest : public UploadFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(UploadWalkTest, SendsEveryFileIntoItsFolder)
{
    const WalkCase& c = GetParam();
    // The server has to run before openForm, which copies server.Port() into the form.
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    for (const auto& d : c.existing) QDir(home.path()).mkpath(QString::fromStdString(d));
    // The directory and the changed files must be in place before openForm, which copies
    // FTPDirectory into RemoteRoot and fills the Upload list from NewHTML. A later change to the
    // project would not reach this form.
    frame.project.FTPDirectory = c.ftpDirectory;
    changedFiles(c.files);
    auto form = openForm();
    runWalk(*form);

    EXPECT_THAT(walkCommands(*form), ElementsAreArray(c.commands));
    for (const auto& [remote, local] : c.stored)
        EXPECT_EQ(onServer(remote), contentOf(local)) << remote;
    // A folder that can't be entered gives one such prompt before it is made, so the number of
    // prompts is the number of folders created. In "folders made" these are www and news, hence 2;
    // in the deep case site, pub, a, b, c and d give 6.
    int created = 0;
    for (const auto& t : prompts.texts())
        if (t.rfind("Permission denied while trying to change to \"", 0) == 0) ++created;
    EXPECT_EQ(created, c.created);
    // Calling back() on an empty vector is undefined, so the test has to end here if nothing was
    // prompted.
    ASSERT_FALSE(prompts.texts().empty());
    EXPECT_EQ(prompts.texts().back(), kDone);

    // After success: nothing left to send, OK offered, Upload not.
    EXPECT_THAT(form->UploadBak, IsEmpty());
    // The folder entries go together with their last files; "all files" stays even when the list
    // is empty.
    EXPECT_THAT(entries(form->ComboBox1), ElementsAre("all files"));
    EXPECT_EQ(form->Upload->count(), 0);
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_EQ(form->ServerPanel->text().toStdString(), "Offline");

    // The password went to the server and nowhere else.
    EXPECT_THAT(logLines(*form), Contains("PASS You don't want to see it"));
    EXPECT_THAT(form->Log->toPlainText().toStdString(), Not(HasSubstr(kPassword)));
}

// The expected commands show two rules. A lower-case .htm ending becomes .html, while B.HTM,
// c.html and d.htmx keep their names. Moving between folders goes up just to the shared parent:
// after a\b\c\x.htm, the file a\d\y.htm shares a, so two "CWD .." leave c and b, and then d is
// entered. A folder is tried with CWD first; if that fails, MKD and a second CWD follow. A leading
// slash in the FTP directory adds "CWD /", and doubled or trailing separators add nothing.
INSTANTIATE_TEST_SUITE_P(
    Walks, UploadWalkTest,
    ::testing::Values(
        WalkCase{"folders there",
                 {"index.htm", "news\\a.htm", "news\\b.htm"}, "www", {"www/news"},
                 {"CWD www", "STOR index.html", "CWD news", "STOR a.html", "STOR b.html", "QUIT"},
                 {{"www/index.html", "index.htm"}, {"www/news/a.html", "news\\a.htm"},
                  {"www/news/b.html", "news\\b.htm"}}},
        WalkCase{"folders made",
                 {"index.htm", "news\\a.htm", "news\\b.htm"}, "www", {},
                 {"CWD www", "MKD www", "CWD www", "STOR index.html", "CWD news", "MKD news",
                  "CWD news", "STOR a.html", "STOR b.html", "QUIT"},
                 {{"www/index.html", "index.htm"}, {"www/news/a.html", "news\\a.htm"}}, 2},
        WalkCase{"sibling folders",
                 {"news\\a.htm", "img\\b.gif"}, "www", {"www/news", "www/img"},
                 {"CWD www", "CWD news", "STOR a.html", "CWD ..", "CWD img", "STOR b.gif", "QUIT"},
                 {{"www/news/a.html", "news\\a.htm"}, {"www/img/b.gif", "img\\b.gif"}}},
        WalkCase{"login folder, names kept but .htm",
                 {"a.htm", "B.HTM", "c.html", "d.htmx"}, "", {},
                 {"STOR a.html", "STOR B.HTM", "STOR c.html", "STOR d.htmx", "QUIT"},
                 {{"a.html", "a.htm"}, {"B.HTM", "B.HTM"}, {"c.html", "c.html"},
                  {"d.htmx", "d.htmx"}}},
        WalkCase{"root after a folder",
                 {"news\\a.htm", "top.htm"}, "", {"news"},
                 {"CWD news", "STOR a.html", "CWD ..", "STOR top.html", "QUIT"},
                 {{"news/a.html", "news\\a.htm"}, {"top.html", "top.htm"}}},
        WalkCase{"deep folders, separators around the FTP directory",
                 {"a\\b\\c\\x.htm", "a\\d\\y.htm"}, "/site//pub\\", {},
                 {"CWD /", "CWD site", "MKD site", "CWD site", "CWD pub", "MKD pub", "CWD pub", "CWD a",
                  "MKD a", "CWD a", "CWD b", "MKD b", "CWD b", "CWD c", "MKD c", "CWD c",
                  "STOR x.html", "CWD ..", "CWD ..", "CWD d", "MKD d", "CWD d", "STOR y.html",
                  "QUIT"},
                 {{"site/pub/a/b/c/x.html", "a\\b\\c\\x.htm"}, {"site/pub/a/d/y.html", "a\\d\\y.htm"}},
                 6}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so the rest is
        // replaced: "folders there" becomes folders_there. Two descriptions that differ just in
        // punctuation would give the same name, which GoogleTest rejects. The cast keeps isalnum
        // defined for negative char values.
        std::string n;
        for (char ch : std::string(info.param.what)) n += std::isalnum((unsigned char)ch) ? ch : '_';
        return n;
    });

using UploadTest = UploadFixture;

TEST_F(UploadTest, WrongPasswordIsRefusedAndNothingIsLost)
{
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"index.htm"});
    // Set before openForm copies it into Ftp1; the server was started with kPassword and so
    // refuses the login.
    frame.project.Password = "wrong-pass";
    auto form = openForm();
    runWalk(*form);
    EXPECT_THAT(prompts.texts(), ElementsAre("Access denied to FTP server."));
    EXPECT_EQ(form->ServerPanel->text().toStdString(), "Offline");
    // The login failed before any file was due, so OK is enabled again. A walk that stops after
    // the login leaves it disabled, as the next test checks.
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm"));
    EXPECT_THAT(form->Log->toPlainText().toStdString(), Not(HasSubstr("wrong-pass")));
    EXPECT_EQ(onServer("index.html"), "<missing>");
}

TEST_F(UploadTest, RefusedFolderCreationStopsTheWalk)
{
    FtpServerOptions noMkd;
    // These permissions leave out creating folders. CWD www fails because the folder isn't there,
    // MKD www is refused, and the walk stops without a STOR or a QUIT.
    noMkd.perm = "elradfwT";
    if (!needServer(noMkd)) GTEST_SKIP() << FtpServer::Missing;
    frame.project.FTPDirectory = "www";
    changedFiles({"index.htm"});
    auto form = openForm();
    runWalk(*form);
    EXPECT_THAT(walkCommands(*form), ElementsAre("CWD www", "MKD www"));
    EXPECT_EQ(prompts.texts().back(), "Big %$#@: MakeDirectory failed!");
    EXPECT_THAT(prompts.texts(), Not(Contains(kDone)));
    EXPECT_FALSE(form->BitBtn1->isEnabled());   // OK would forget files never sent
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm"));
}

TEST_F(UploadTest, RefusedStoreIsNoSuccessEvenWhenTheServerHangsUpLater)
{
    // Storing is not allowed, and an idle client is dropped after a second.
    FtpServerOptions readOnly;
    // The refused STOR has to stop the walk by itself. The short idle limit then makes the server
    // close the connection, and that late close must not be taken for the normal end of a session.
    readOnly.perm = "elr";
    readOnly.idle = 1;
    if (!needServer(readOnly)) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"only.htm"});
    auto form = openForm();
    runWalk(*form);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->Log->toPlainText().contains("Connection closed") ||
                     form->ServerPanel->text() == "Offline"; },
        10000));
    QTest::qWait(1500);   // the server's hang-up has come and gone
    EXPECT_THAT(prompts.texts(), Not(Contains(kDone)));
    ASSERT_FALSE(prompts.texts().empty());
    // The first prompt is the one checked, because the later hang-up may add others after it.
    EXPECT_THAT(prompts.texts().front(), HasSubstr("The upload stopped"));
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    EXPECT_THAT(form->UploadBak, ElementsAre("only.htm"));
}

TEST_F(UploadTest, ServerGoneMidTransferKeepsTheChangedFiles)
{
    FtpServerOptions slow;
    slow.throttle = 64 * 1024;
    if (!needServer(slow)) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"a.htm"});
    std::string big;
    // One copy of contentOf("a.htm") has 269 bytes, so big.gif gets 1,101,824. With the throttle
    // this keeps the transfer going long enough to be cut off in the middle.
    for (int i = 0; i < 4096; ++i) big += contentOf("a.htm");
    writeBytes(frame.project.RootDir + "big.gif", big);
    ASSERT_TRUE(frame.project.AddToFileLists("big.gif"));

    // RunUploadManager runs the dialog itself, so the test acts through this callback, which gets
    // the form before the walk. The port has to be set here because the project holds an address
    // but no port.
    int result = RunUploadManager(frame, [&](TUploadForm& f) {
        f.Ftp1.FtpPort = server.Port();
        f.Ftp1.Timeout = 10000;
        // The form's own handler is kept and called first, so the form still sees the progress. It
        // is captured by value because this local is gone by the time the transfer reports
        // anything.
        auto inner = f.Ftp1.OnFtpInfo;
        f.Ftp1.OnFtpInfo = [&, inner](TFtp* s, int code, const std::string& t) {
            inner(s, code, t);
            // Waiting for big.gif means a.htm has already been sent, so the test also shows that a
            // file which did arrive stays in the list when the walk fails. The Running check lets
            // the stop happen once, although progress is reported repeatedly.
            if (code == ftpInfoProgress && f.Ftp1.RemoteFile == "big.gif" && server.Running())
                server.Stop();
        };
        // The zero timer starts the walk as soon as events are handled, well before the first poll
        // at 50 ms. If the poll came first, it would find no walk running and cancel the dialog at
        // once.
        QTimer::singleShot(0, &f, [&] { f.Button1Click(); });
        // Once the walk has ended, the user can only cancel.
        auto* poll = new QTimer(&f);
        QObject::connect(poll, &QTimer::timeout, &f, [&f] {
            if (!f.Running()) {
                EXPECT_FALSE(f.BitBtn1->isEnabled());
                EXPECT_THAT(f.UploadBak, ElementsAre("a.htm", "big.gif"));
                f.BitBtn2->click();
            }
        });
        poll->start(50);
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_THAT(prompts.texts(), Not(Contains(kDone)));
    EXPECT_THAT(prompts.texts(),
                Contains(HasSubstr("The connection to the FTP server was closed before all files "
                                   "were uploaded.")));
    // Cancel must leave the list file alone: ClearChangedFiles is not called and both names remain
    // in NewHTML for another try.
    EXPECT_EQ(frame.cleared, 0);
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::NewHTML), ElementsAre("a.htm", "big.gif"));
    EXPECT_EQ(frame.hidden, 1);
    EXPECT_EQ(frame.shownAgain, 1);
}

TEST_F(UploadTest, EscapeMidTransferCancelsQuietly)
{
    FtpServerOptions slow;
    slow.throttle = 64 * 1024;
    if (!needServer(slow)) GTEST_SKIP() << FtpServer::Missing;
    std::string big;
    for (int i = 0; i < 4096; ++i) big += contentOf("big.htm");
    writeBytes(frame.project.RootDir + "big.htm", big);
    ASSERT_TRUE(frame.project.AddToFileLists("big.htm"));

    bool pressed = false;
    int result = RunUploadManager(frame, [&](TUploadForm& f) {
        f.Ftp1.FtpPort = server.Port();
        auto inner = f.Ftp1.OnFtpInfo;
        f.Ftp1.OnFtpInfo = [&, inner](TFtp* s, int code, const std::string& t) {
            inner(s, code, t);
            // Progress is reported many times during a transfer; the flag limits the test to one
            // Escape and later proves that the key was pressed while data was moving.
            if (code == ftpInfoProgress && !pressed) {
                pressed = true;
                // The key is sent from the event loop and not from inside the handler, so the
                // dialog doesn't close while Ftp1 is still in the middle of its own call.
                QTimer::singleShot(0, &f, [&f] { QTest::keyClick(&f, Qt::Key_Escape); });
            }
        };
        QTimer::singleShot(0, &f, [&] { f.Button1Click(); });
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(result, mrCancel);
    QTest::qWait(300);   // nothing of the dropped session comes back
    EXPECT_THAT(prompts.texts(), IsEmpty());
    EXPECT_EQ(frame.cleared, 0);
    // A cancelled walk also has to take back its wait cursor, or the whole application would keep
    // it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::NewHTML), ElementsAre("big.htm"));
}

TEST_F(UploadTest, OkAfterTheUploadErasesTheChangedFilesOnly)
{
    FtpServerOptions measured;   // slow enough for a transfer time to show
    measured.throttle = 1024 * 1024;
    if (!needServer(measured)) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"index.htm", "news\\a.htm"});
    std::string big;
    // A copy has 273 bytes, so pic.gif has 409,500. The log line matched at the end of the test
    // must therefore begin with "409500 bytes transferred in".
    for (int i = 0; i < 1500; ++i) big += contentOf("pic.gif");
    writeBytes(frame.project.RootDir + "news/pic.gif", big);
    ASSERT_TRUE(frame.project.AddToFileLists("news\\pic.gif"));
    std::vector<std::string> log;
    int result = RunUploadManager(frame, [&](TUploadForm& f) {
        // The log is copied when the dialog finishes, because the test has no form left to read
        // once RunUploadManager has returned.
        QObject::connect(&f, &QDialog::finished, [&] { log = logLines(f); });
        f.Ftp1.FtpPort = server.Port();
        EXPECT_EQ(f.ProjectPanel->text().toStdString(), "Test site");
        EXPECT_THAT(items(f.FileListBox1), ElementsAre("index.htm"));
        QTimer::singleShot(0, &f, [&] { f.Button1Click(); });
        auto* poll = new QTimer(&f);
        QObject::connect(poll, &QTimer::timeout, &f, [&f] {
            // OK is also enabled before a walk begins. The zero timer above has to start the walk
            // before this first fires; otherwise OK would be pressed with nothing sent.
            if (!f.Running() && f.BitBtn1->isEnabled()) f.BitBtn1->click();
        });
        poll->start(50);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(prompts.texts().back(), kDone);
    EXPECT_EQ(frame.cleared, 1);
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::NewHTML), IsEmpty());
    // OK empties NewHTML, the list of changed files, while AllHTML still names the files of the
    // project.
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::AllHTML),
                ElementsAre("index.htm", "news\\a.htm", "news\\pic.gif"));
    EXPECT_EQ(onServer("news/a.html"), contentOf("news\\a.htm"));
    EXPECT_EQ(onServer("news/pic.gif"), big);
    EXPECT_THAT(log, Contains(::testing::MatchesRegex(
                         std::to_string(big.size()) +
                         " bytes transferred in [0-9]+\\.[0-9][0-9] seconds \\([0-9]+\\.[0-9]K per "
                         "second\\)")));
}

TEST_F(UploadTest, UploadAgainAfterAStopSendsWhatIsLeft)
{
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    frame.project.FTPDirectory = "www";
    changedFiles({"news\\a.htm", "news\\b.htm"});
    // The name stays in NewHTML while its file is gone, so the walk sends a.htm and then stops at
    // b.htm.
    QFile::remove(QString::fromStdString(frame.project.RootDir + "news/b.htm"));
    auto form = openForm();
    runWalk(*form);
    ASSERT_EQ(prompts.texts().size(), 3u);   // two folders made, then the stop
    EXPECT_THAT(prompts.texts().back(), HasSubstr("The upload stopped"));
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_FALSE(form->BitBtn1->isEnabled());

    // The missing file is back; the session still open is dropped and a new
    // walk sends the folder's files again.
    writeBytes(frame.project.RootDir + "news/b.htm", contentOf("news\\b.htm"));
    // Puts the log back to its first line so that walkCommands sees the second walk alone. That
    // walk needs no MKD, since the first one made both folders, and it sends a.htm again because a
    // stopped walk takes nothing off the list.
    form->Log->setPlainText("Log");
    runWalk(*form);
    EXPECT_EQ(prompts.texts().back(), kDone);
    EXPECT_THAT(walkCommands(*form),
                ElementsAre("CWD www", "CWD news", "STOR a.html", "STOR b.html", "QUIT"));
    EXPECT_EQ(onServer("www/news/b.html"), contentOf("news\\b.htm"));
    EXPECT_TRUE(form->BitBtn1->isEnabled());
}

TEST_F(UploadTest, UnsafeNamesInTheListAreNeverSent)
{
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    // A list file edited by hand, or written by something else.
    writeBytes(site.path().toStdString() + "/outside.htm", "private");
    changedFiles({"ok.htm"});
    IniFile lists(frame.project.GetProjectIniName());
    // These go straight into the list file, past AddToFileLists. The root is the folder site
    // inside the temporary directory, so ..\outside.htm and news\..\..\outside.htm both lead to
    // the file written above. The others have an empty folder name, a leading separator and a
    // forward slash inside a name.
    for (const char* bad : {"..\\outside.htm", "news\\..\\..\\outside.htm", "a\\\\b.htm",
                            "\\abs.htm", "x/y.htm"})
        ASSERT_TRUE(lists.WriteString(projectkeys::NewHTML, bad, ""));
    auto form = openForm();
    // The bad names are reported together in one prompt while the form is filled, before Upload is
    // pressed.
    ASSERT_EQ(prompts.texts().size(), 1u);
    EXPECT_THAT(prompts.texts()[0], HasSubstr("can not be uploaded"));
    EXPECT_THAT(prompts.texts()[0], HasSubstr("..\\outside.htm"));
    EXPECT_THAT(form->UploadBak, ElementsAre("ok.htm"));
    runWalk(*form);
    EXPECT_THAT(walkCommands(*form), ElementsAre("STOR ok.html", "QUIT"));
    EXPECT_EQ(prompts.texts().back(), kDone);
    // Lists files and folders alike, so a folder made for one of the bad names would show up too.
    QStringList onTheServer = QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    EXPECT_EQ(onTheServer, QStringList{"ok.html"});
}

TEST_F(UploadTest, ShortPasswordIsAskedForAndCancelStartsNothing)
{
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"index.htm"});
    frame.project.Password = "";
    auto form = openForm();
    frame.passwordAnswers = {""};   // cancelled
    // Called directly and not through runWalk, because a cancelled password must leave no walk to
    // wait for.
    form->Button1Click();
    EXPECT_THAT(frame.passwordCaptions, ElementsAre("Password"));
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_THAT(logLines(*form), ElementsAre("Log"));

    // Replaces the old answer instead of adding to it: AskPassword leaves an empty entry at the
    // front when it reports a cancel, so an answer put behind it would not be reached.
    frame.passwordAnswers = {kPassword};
    runWalk(*form);
    EXPECT_EQ(prompts.texts().back(), kDone);
    EXPECT_EQ(frame.project.Password, "");   // the project keeps its own
    EXPECT_THAT(form->Log->toPlainText().toStdString(), Not(HasSubstr(kPassword)));
}

TEST_F(UploadTest, ListsAreLockedWhileTheWalkRuns)
{
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"index.htm", "news\\a.htm"});
    auto form = openForm();
    // The checks below follow without returning to the event loop, so they see the form as it is
    // just after the walk has begun.
    form->Button1Click();
    for (QWidget* w : std::initializer_list<QWidget*>{form->ComboBox1, form->Add, form->Remove,
                                                      form->Button1, form->BitBtn1})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    form->Upload->setCurrentRow(0);
    // Called directly because a click on the disabled Remove button would do nothing. RemoveClick
    // itself has to refuse while the walk runs, or the list would change under it.
    form->RemoveClick();   // as a double click would
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm", "news\\a.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Running(); }, 30000));
    EXPECT_EQ(prompts.texts().back(), kDone);
    EXPECT_TRUE(form->ComboBox1->isEnabled());
}

TEST_F(UploadTest, AnAbsoluteFtpDirectoryStartsAtTheServersRoot)
{
    // The login folder is not the server's root.
    FtpServerOptions belowRoot;
    // The login folder lies below the server's home, so a relative and an absolute FTP directory
    // lead to different places. It is created before the server starts.
    belowRoot.login = "home/webmaster";
    ASSERT_TRUE(QDir(home.path()).mkpath("home/webmaster"));
    if (!needServer(belowRoot)) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"index.htm", "news\\a.htm"});
    struct Case {
        const char* ftpDirectory;
        std::string site;   // where the files land, below the server's root
    };
    const Case cases[] = {
        {"/var/www", "var/www/"},
        {"www", "home/webmaster/www/"},
        {"", "home/webmaster/"},
        {"/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ftpDirectory);
        // The form is opened anew in this loop to pick up the changed FTPDirectory, and the
        // prompts are cleared so that the last one belongs to the current case.
        prompts.clear();
        frame.project.FTPDirectory = c.ftpDirectory;
        auto form = openForm();
        runWalk(*form);
        ASSERT_FALSE(prompts.texts().empty());
        EXPECT_EQ(prompts.texts().back(), kDone);
        EXPECT_EQ(onServer(c.site + "index.html"), contentOf("index.htm"));
        EXPECT_EQ(onServer(c.site + "news/a.html"), contentOf("news\\a.htm"));
        // The conversion to std::string compares the characters; two plain char pointers would be
        // compared as addresses.
        if (c.ftpDirectory == std::string("/var/www"))
            EXPECT_THAT(walkCommands(*form),
                        ElementsAre("CWD /", "CWD var", "MKD var", "CWD var", "CWD www", "MKD www",
                                    "CWD www", "STOR index.html", "CWD news", "MKD news",
                                    "CWD news", "STOR a.html", "QUIT"));
    }
    // The absolute path must not have been followed from the login folder as well.
    EXPECT_EQ(onServer("home/webmaster/var/www/index.html"), "<missing>");
}

TEST_F(UploadTest, NamesGoToTheServerAsTheBytesTheyAreOnDisk)
{
    if (!needServer()) GTEST_SKIP() << FtpServer::Missing;
    // The byte E9 is é in Latin-1 and not valid UTF-8 here, so a name converted to text and back
    // would not find its file again. When adding names, note that a hex escape also swallows hex
    // digits that follow it.
    const std::string cafe = "caf\xE9.htm", folder = "r\xE9sum\xE9s\\cv \xE9t\xE9.htm";
    changedFiles({cafe, "my page.htm", "Index.htm", "index.htm", folder});
    auto form = openForm();
    // The list shows the same name as readable text, with é as U+00E9, while UploadBak keeps the
    // original bytes.
    EXPECT_EQ(form->Upload->item(0)->text(), QString::fromUtf8("caf\xC3\xA9.htm"));
    // One more from the browser of local files.
    const std::string added = "new \xC0.gif";
    writeBytes(frame.project.RootDir + added, contentOf(added));
    // The folder was listed when the form opened, so it is set again to bring in the file just
    // written.
    form->SetDirectory(frame.project.RootDir);
    const int row = FindName(form->FileListBox1, added);
    ASSERT_GE(row, 0);
    form->FileListBox1->setCurrentRow(row);
    form->AddClick();
    EXPECT_THAT(form->UploadBak, ElementsAre(cafe, "my page.htm", "Index.htm", "index.htm", folder, added));
    // Adding a file selects its folder in ComboBox1, so the test goes back to "all files" and
    // calls the change handler itself.
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox1Change();
    runWalk(*form);
    ASSERT_FALSE(prompts.texts().empty());
    EXPECT_EQ(prompts.texts().back(), kDone);
    const std::pair<std::string, std::string> stored[] = {
        {"caf\xE9.html", cafe}, {"my page.html", "my page.htm"}, {"Index.html", "Index.htm"},
        {"index.html", "index.htm"}, {"r\xE9sum\xE9s/cv \xE9t\xE9.html", folder}, {added, added}};
    for (const auto& [remote, local] : stored) EXPECT_EQ(onServer(remote), contentOf(local)) << remote;
}

// --- lists, without a server ------------------------------------------------

TEST_F(UploadTest, FilterAddAndRemoveKeepListAndFolderEntriesInStep)
{
    changedFiles({"index.htm", "news\\a.htm", "news\\b.htm", "img\\c.gif"});
    auto form = openForm();
    // A folder gets one entry however many files it has, in the order in which the list first
    // names it: news comes before img.
    EXPECT_THAT(entries(form->ComboBox1),
                ElementsAre("all files", "root:\\", "root:\\news\\", "root:\\img\\"));
    EXPECT_THAT(items(form->Upload), ElementsAre("index.htm", "news\\a.htm", "news\\b.htm",
                                                 "img\\c.gif"));

    form->ComboBox1->setCurrentIndex(2);
    form->ComboBox1Change();
    EXPECT_THAT(items(form->Upload), ElementsAre("a.htm", "b.htm"));

    // Removing a folder's last file while it is shown drops its entry.
    form->Upload->setCurrentRow(0);
    // Row 0 is chosen twice because b.htm moves up once a.htm is gone. The second removal empties
    // news, so its entry disappears and the selection falls back to "all files".
    form->RemoveClick();
    form->Upload->setCurrentRow(0);
    form->RemoveClick();
    EXPECT_THAT(entries(form->ComboBox1), ElementsAre("all files", "root:\\", "root:\\img\\"));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_THAT(items(form->Upload), ElementsAre("index.htm", "img\\c.gif"));

    // With all files shown, removing img's only file drops img's entry.
    form->Upload->setCurrentRow(1);
    form->RemoveClick();
    EXPECT_THAT(entries(form->ComboBox1), ElementsAre("all files", "root:\\"));
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm"));

    // Nothing chosen.
    form->Upload->setCurrentRow(-1);
    form->RemoveClick();
    EXPECT_EQ(prompts.texts().back(), "Select a file first.");

    // Add from the browser: a file in a sub-folder selects its folder.
    writeBytes(frame.project.RootDir + "docs/new.htm", "new");
    form->SetDirectory(frame.project.RootDir + "docs");
    doubleClick(form->FileListBox1, 0);
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm", "docs\\new.htm"));
    EXPECT_EQ(form->ComboBox1->currentText().toStdString(), "root:\\docs\\");
    EXPECT_THAT(items(form->Upload), ElementsAre("new.htm"));

    // Removing the rest leaves nothing to upload.
    doubleClick(form->Upload, 0);
    // The first double click removes new.htm, the one file in docs, which brings back "all files";
    // row 0 is then index.htm, and this click removes it.
    doubleClick(form->Upload, 0);
    EXPECT_THAT(form->UploadBak, IsEmpty());
    EXPECT_FALSE(form->Button1->isEnabled());
}

TEST_F(UploadTest, AddRefusesFilesOutsideTheRoot)
{
    changedFiles({"index.htm"});
    // A sibling folder whose name begins with the root's.
    std::string sibling = root + "2";
    writeBytes(sibling + "/x.htm", "x");
    writeBytes(site.path().toStdString() + "/y.htm", "y");
    auto form = openForm();
    for (const std::string& dir : {sibling, site.path().toStdString()}) {
        form->SetDirectory(dir);
        // Makes sure that a file can be selected; with an empty list the prompt would be about
        // selecting a file and not about the root.
        ASSERT_GT(form->FileListBox1->count(), 0);
        form->FileListBox1->setCurrentRow(0);
        form->AddClick();
        EXPECT_EQ(prompts.texts().back(), "Sorry, not in the root") << dir;
    }
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm"));
}

TEST_F(UploadTest, OkWithoutUploadingErasesTheChangedFiles)
{
    changedFiles({"index.htm", "news\\a.htm"});
    int result = RunUploadManager(frame, [](TUploadForm& f) {
        // OK without a walk counts as done: the changed files are forgotten though nothing was
        // sent, and no prompt asks about it. No server is needed.
        QTimer::singleShot(0, &f, [&f] { f.BitBtn1->click(); });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(frame.cleared, 1);
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::NewHTML), IsEmpty());
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::AllHTML), ElementsAre("index.htm", "news\\a.htm"));
    EXPECT_TRUE(prompts.texts().empty());
}

TEST_F(UploadTest, AServerNobodyAnswersIsAnInvalidServer)
{
    changedFiles({"index.htm"});
    // A port nobody listens on: take a free one and let it go.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const uint16_t port = probe.serverPort();
    probe.close();
    auto form = openForm();
    // Replaces the port that openForm took from a server this test never starts.
    form->Ftp1.FtpPort = port;
    runWalk(*form);
    EXPECT_THAT(prompts.texts(), ElementsAre("Invalid Server: 127.0.0.1"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_THAT(form->UploadBak, ElementsAre("index.htm"));
    form->BitBtn2->click();
    EXPECT_THAT(frame.project.ReadFileList(projectkeys::NewHTML), ElementsAre("index.htm"));
}

TEST_F(UploadTest, TheByteCounterFollowsTheTransferAndIsResetAfterIt)
{
    FtpServerOptions slow;
    slow.throttle = 256 * 1024;
    if (!needServer(slow)) GTEST_SKIP() << FtpServer::Missing;
    changedFiles({"big.gif"});
    std::string big;
    while (big.size() < 600 * 1024) big += contentOf("big.gif");
    writeBytes(frame.project.RootDir + "big.gif", big);
    auto form = openForm();
    EXPECT_EQ(form->ByteCounterPanel->text(), "ByteCounter");
    std::vector<qint64> counts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        bool number = false;
        const qint64 n = form->ByteCounterPanel->text().toLongLong(&number);
        // The caption "ByteCounter" doesn't parse as a number and is skipped. Repeated readings
        // are dropped, so the later check for sorted counts means that they really rise.
        if (number && (counts.empty() || counts.back() != n)) counts.push_back(n);
    });
    watch.start(10);
    runWalk(*form);
    watch.stop();
    EXPECT_EQ(onServer("big.gif"), big);
    // Several counts on the way, rising, none beyond the file; then the
    // panel's own caption again.
    ASSERT_GE(counts.size(), 2u);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_GT(counts.front(), 0);
    EXPECT_LE(counts.back(), qint64(big.size()));
    EXPECT_EQ(form->ByteCounterPanel->text(), "ByteCounter");
}

TEST_F(UploadTest, UploadCommandNeedsAProjectAndAnFtpServer)
{
    frame.project.FTPAddress = "";
    EXPECT_EQ(RunUploadManager(frame), mrCancel);
    frame.project.NoProject = true;
    frame.project.CurrentProject = 0;
    // FTPAddress is still empty here, so the second prompt shows that a missing project is
    // reported before a missing server.
    EXPECT_EQ(RunUploadManager(frame), mrCancel);
    EXPECT_THAT(prompts.texts(),
                ElementsAre("First fill in the FTP settings with the Project Manager. Select the "
                            "File Menu, then Project Manager.",
                            "Select a project first."));
    // The frame is not hidden for a dialog that never opens.
    EXPECT_EQ(frame.hidden, 0);
    EXPECT_EQ(frame.cleared, 0);
}

TEST_F(UploadTest, RemoteRootNormalized)
{
    // Both kinds of separator become one backslash, runs of them collapse, and those at either end
    // go: a//b\\c gives a\b\c. Since /www/ and www both give www, the result no longer tells
    // whether the path began at the server's root.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"www", "www"}, {"www\\", "www"}, {"/www/", "www"},
        {"a//b\\\\c", "a\\b\\c"}, {"\\", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeRemoteRoot(in), out) << in;
}

} // namespace
