/*
 * Checks a line viewer widget over text held in memory: its state bits, events, row and margin
 * geometry, print metrics, saving and key table. Tests that need metrics, focus or delivered keys
 * work on a shown and active window, either from ShownView or beside a line edit that takes the
 * focus away; the others use a bare view and call its methods directly. SendKey delivers events
 * synchronously, so the view's public fields can be read right after it.
 */
#include "TestView.h"
#include "tests/support/PdfPrinter.h"

#include <QTemporaryDir>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace velanu;
using namespace velanu::test;

namespace {

// A shown, active view of the given client size (no scroll bars show for
// these short texts).
std::unique_ptr<TTestView> ShownView(std::vector<std::string> lines, int w = 400, int h = 160)
{
    auto v = std::make_unique<TTestView>(std::move(lines));
    v->resize(w, h);
    v->show();
    v->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
    v->setFocus();
    QApplication::processEvents();
    return v;
}

// Delivers exactly one press and one release, each finished before the call returns. Nothing
// derives the text from the key or the modifiers, so a caller that sends Ctrl+C must also pass the
// control character it types.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(LinesViewer, NewViewAndClear)
{
    TTestView fresh({"abc"});
    EXPECT_EQ(fresh.State, stEmpty);
    EXPECT_EQ(fresh.LineHeight, 1); // metrics come with the window
    EXPECT_EQ(fresh.AvgCharWidth, 1);

    auto v = ShownView({"abc", "def"});
    EXPECT_EQ(v->LineHeight, TTestView::LH);
    v->SetState(stInsert | stClipboard | stModified | stUndo | stSelection, true);
    v->Clear();
    // only insert mode and the clipboard bit survive; the text is not empty
    EXPECT_EQ(v->State, stInsert | stClipboard);
    // One empty line counts as an empty text, so stEmpty now joins the two bits that survive.
    v->SetText({""});
    v->Clear();
    EXPECT_EQ(v->State, stInsert | stClipboard | stEmpty);
    EXPECT_EQ(v->SelMode, selNone);
    EXPECT_EQ(v->PageTotal, 1);
    EXPECT_EQ(v->ReportedCaret.Y, -1);
}

TEST(LinesViewer, DoClearFiresAroundClear)
{
    auto v = ShownView({"abc"});
    std::vector<std::string> seen;
    v->OnBeforeClear = [&](TLinesViewer*) { seen.push_back("before"); };
    // The sender check is folded into the recorded word, so one comparison covers both the order
    // and the sender.
    v->OnAfterClear = [&](TLinesViewer* s) { seen.push_back(s == v.get() ? "after" : "?"); };
    v->DoClear();
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after"}));
}

TEST(LinesViewer, StateChangeFiresOnlyWhileFocused)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* v = new TTestView({"abc"});
    layout->addWidget(other);
    layout->addWidget(v);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    int fired = 0;
    v->OnStateChange = [&](TLinesViewer* s) { EXPECT_EQ(s, v); ++fired; };
    other->setFocus();
    QApplication::processEvents();
    v->SetState(stModified, true);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(v->State & stModified, stModified);

    v->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(fired, 1); // on getting the focus
    v->SetState(stModified, true); // unchanged, still reported
    v->SetState(stModified, false);
    // One report from gaining the focus and one from each SetState call make three, though the
    // first call changed nothing.
    EXPECT_EQ(fired, 3);

    other->setFocus();
    QApplication::processEvents();
    // Taken after the focus has gone, so a report made while losing it would not disturb the
    // comparison.
    int before = fired;
    v->SetState(stUndo, true);
    EXPECT_EQ(fired, before);
}

TEST(LinesViewer, EnterAndExitEvents)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* v = new TTestView({"abc"});
    layout->addWidget(other);
    layout->addWidget(v);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // The handlers are set only after the line edit has the focus, so the list holds a single
    // visit to the view.
    std::vector<std::string> seen;
    v->OnEnter = [&](TLinesViewer*) { seen.push_back("enter"); };
    v->OnExit = [&](TLinesViewer*) { seen.push_back("exit"); };
    v->setFocus();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit"}));
}

TEST(LinesViewer, VisibleLinesRoundsHalfToEvenAndKeepsOneRow)
{
    // The figures fit rows of 16 pixels: 104 / 16 is 6.5 and goes down to the even 6, 120 / 16 is
    // 7.5 and goes up to 8, while 110 / 16 is 6.875 and gives 7.
    struct Case { int height; int expected; };
    // a client smaller than half a line still keeps one row for the caret
    const Case cases[] = {{100, 6}, {104, 6}, {120, 8}, {110, 7}, {5, 1}};
    auto v = ShownView({"abc", "def"});
    for (const Case& c : cases) {
        v->resize(400, c.height);
        QApplication::processEvents();
        ASSERT_EQ(v->ClientHeight(), c.height);
        EXPECT_EQ(v->VisibleLines, c.expected) << c.height;
        EXPECT_EQ(v->VertScrollBar->PageSize(), c.expected);
    }
}

TEST(LinesViewer, TinyWindowPageMovesGoTheRightWay)
{
    std::vector<std::string> lines(40, "line");
    auto v = ShownView(lines, 400, 5);
    ASSERT_EQ(v->VisibleLines, 1);
    v->GotoLine(10);
    // A page of one row moves by VisibleLines - 1 rows: the caret stays,
    // and never goes the wrong way.
    v->PageDown();
    EXPECT_EQ(v->CaretLine, 10);
    EXPECT_EQ(v->TopLine, 10);
    EXPECT_EQ(v->CaretRow, 0);
    v->PageUp();
    EXPECT_EQ(v->CaretLine, 10);
    EXPECT_EQ(v->TopLine, 10);
    EXPECT_EQ(v->CaretRow, 0);
}

TEST(LinesViewer, MarginsAreClampedToTheClient)
{
    auto v = ShownView({"abc"}, 200, 100);
    const int cw = v->ClientWidth();
    struct Case { bool left; int value; int expected; };
    // The left margin is held to 0 through cw - 2 and the right one to 1 through cw - 1. The left
    // cases run first and leave LeftMargin at cw - 2, yet the right margin may still go down to 1:
    // its limits come from the client width, not from the other margin.
    const Case cases[] = {
        {true, -5, 0}, {true, 10, 10}, {true, 5000, cw - 2},
        {false, 0, 1}, {false, -3, 1}, {false, 12, 12}, {false, 5000, cw - 1},
    };
    for (const Case& c : cases) {
        if (c.left) {
            v->SetLeftMargin(c.value);
            EXPECT_EQ(v->LeftMargin, c.expected) << "left " << c.value;
        } else {
            v->SetRightMargin(c.value);
            EXPECT_EQ(v->RightMargin, c.expected) << "right " << c.value;
        }
    }
}

TEST(LinesViewer, PrintMetrics)
{
    QTemporaryDir dir;
    TPdfPrinter letter((dir.path() + "/out.pdf").toStdString(), QPageSize::Letter, 300);
    TTestView v({"abc"});
    v.PrintHeight = 0;
    v.UpdatePrintMetrics();
    // With no print height there is nothing to divide the page by, and the count is a fixed 66.
    EXPECT_EQ(v.LinesPerPage, 66);
    v.PrintHeight = 50;
    v.UpdatePrintMetrics();
    // the printer's 300 dpi Letter page less 0.75 and 1 inch margins
    EXPECT_EQ(v.PrinterPageWidth, 2550);
    EXPECT_EQ(v.PrinterPageHeight, 3300);
    EXPECT_EQ(v.PrintMarginRect.Top, 225);
    EXPECT_EQ(v.PrintMarginRect.Bottom, 300);
    EXPECT_EQ(v.PrintMarginRect.Left, 150);
    // The division drops the remainder: 3300 - 225 - 300 leaves 2775 dots, and 2775 / 50 gives 55
    // whole lines.
    EXPECT_EQ(v.LinesPerPage, (3300 - 225 - 300) / 50);
    EXPECT_DOUBLE_EQ(v.GetPrintMargin(1), 0.5);
    EXPECT_DOUBLE_EQ(v.GetPrintMargin(4), 1.0);
}

TEST(LinesViewer, SaveToFile)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "velanu_fileview_save";
    fs::create_directories(dir);
    fs::path file = dir / "out.htm";

    auto v = ShownView({"<p>", "x</p>"});
    v->SaveToFile(file.string());
    // Binary mode keeps the stream from translating line ends, so the comparison sees the single
    // LF between the lines as written.
    std::ifstream in(file, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "<p>\nx</p>");
    EXPECT_EQ(v->State & stBusy, 0);

    // a failed write leaves no half-written file, ends busy mode, passes the error on
    v->FailWrite = true;
    v->FailWriteAfter = "<p>";
    EXPECT_THROW(v->SaveToFile(file.string()), std::runtime_error);
    // The same name was written successfully above, so this also shows that the earlier file does
    // not survive a failed save.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(v->State & stBusy, 0);

    // a file that cannot be created: reported, busy mode ended
    v->FailWrite = false;
    EXPECT_THROW(v->SaveToFile((dir / "missing" / "x.htm").string()), EViewError);
    EXPECT_EQ(v->State & stBusy, 0);
    fs::remove_all(dir);
}

TEST(LinesViewer, AbstractOperationsRaise)
{
    TTestView v;
    EXPECT_THROW(v.SaveSelectionToFile("x"), EViewAbstractError);
    EXPECT_THROW(v.GetWordAtCaret(), EViewAbstractError);
}

// --- the key table ------------------------------------------------------------

TEST(LinesViewerKeys, DefaultTable)
{
    TTestView v;
    // Indexed by command, so the order must follow the ki constants and the table needs an entry
    // for each index below kiViewKeyCount. The low byte is the key code and 0x100 stands for Ctrl:
    // 323 is 0x143, Ctrl with C (0x43), and the quick key 337 is 0x151, Ctrl with Q (0x51).
    const TKeyDefinition defaults[] = {301, 27, 323, 37, 39, 293, 295, 36, 35, 38, 40, 33, 34, 292, 291, 294, 296};
    for (int i = 0; i < TLinesViewer::kiViewKeyCount; ++i)
        EXPECT_EQ(v.GetKey(i), defaults[i]) << i;
    EXPECT_EQ(v.QuickKey, 337);
    EXPECT_EQ(v.CancelKey(), 27);
    EXPECT_EQ(v.Keys().QuickKey, 0x151);
}

TEST(LinesViewerKeys, CommandsRunAndSwallowTheirCharacter)
{
    auto v = ShownView({"hello world"});
    std::string typed;
    v->OnKeyPress = [&](TLinesViewer*, char& c) { typed += c; };

    SendKey(v.get(), Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(v->Copies, 1);
    EXPECT_TRUE(typed.empty());
    SendKey(v.get(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(v->Copies, 2);

    SendKey(v.get(), Qt::Key_A, Qt::NoModifier, "a"); // unbound: types
    SendKey(v.get(), Qt::Key_Right, Qt::NoModifier);  // bound: moves, types nothing
    EXPECT_EQ(typed, "a");
    EXPECT_EQ(v->CaretCol, 1);

    // typed text arrives as one Windows-1252 byte, never with Ctrl or Alt
    SendKey(v.get(), Qt::Key_E, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    // The euro sign, U+20AC, is byte 0x80 in Windows-1252, whereas the accented letter before it
    // keeps its value 0xE9.
    SendKey(v.get(), Qt::Key_E, Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC"));
    SendKey(v.get(), Qt::Key_D, Qt::AltModifier, "d");
    EXPECT_EQ(typed, std::string("a\xE9\x80"));
    BeepCounter beeps;
    SendKey(v.get(), Qt::Key_A, Qt::NoModifier, QString::fromUtf8("\xC4\x81")); // no such byte
    EXPECT_EQ(typed.size(), 3u);
    EXPECT_EQ(beeps.count(), 1u);
}

TEST(LinesViewerKeys, QuickKeyPrefixOnTheWidget)
{
    // Events built by hand: a simulated Ctrl+D would first press Ctrl,
    // which uses up the prefix.
    auto v = ShownView({"abc"});
    v->SetKey(TLinesViewer::kiCopy, 0x444); // quick key, then D
    std::string typed;
    v->OnKeyPress = [&](TLinesViewer*, char& c) { typed += c; };

    SendKey(v.get(), Qt::Key_Q, Qt::ControlModifier, "\x11");
    SendKey(v.get(), Qt::Key_D, Qt::NoModifier, "d");
    EXPECT_EQ(v->Copies, 1);
    EXPECT_TRUE(typed.empty());

    SendKey(v.get(), Qt::Key_Q, Qt::ControlModifier, "\x11");
    // A press of Shift alone spends the prefix, so the D that follows is ordinary text.
    SendKey(v.get(), Qt::Key_Shift, Qt::ShiftModifier);
    SendKey(v.get(), Qt::Key_D, Qt::NoModifier, "d");
    EXPECT_EQ(v->Copies, 1);
    EXPECT_EQ(typed, "d");

    SendKey(v.get(), Qt::Key_Q, Qt::ControlModifier, "\x11");
    // The second key must match with its modifiers: 0x444 has no Ctrl bit, so Ctrl+D neither
    // copies nor counts as handled.
    SendKey(v.get(), Qt::Key_D, Qt::ControlModifier, "\x04");
    EXPECT_FALSE(v->KeyHandled);
    EXPECT_EQ(v->Copies, 1);
    EXPECT_EQ(typed, "d"); // Ctrl+D types nothing either
}

TEST(LinesViewerKeys, RebindingKeepsOneRecordPerKey)
{
    TTestView v({"abc"});
    // two properties on one word: the later binding wins
    v.SetKey(TLinesViewer::kiCopy, 0x25);
    v.Keys().HandleKey(0x25, 0);
    EXPECT_EQ(v.Copies, 1);
    EXPECT_EQ(v.GetKey(TLinesViewer::kiLeftArrow), 0x25); // still holds the word

    // setting the earlier one again unbinds the word from the later command
    v.SetKey(TLinesViewer::kiLeftArrow, 0x825);
    // The word 0x25 had a single record, taken over by Copy. Moving the arrow command off that
    // word removes the record, so neither command answers to it.
    EXPECT_FALSE(v.Keys().HandleKey(0x25, 0));
    EXPECT_EQ(v.Copies, 1);
}

TEST(LinesViewerKeys, UndefinedCommandRaisesAndStillSwallowsTheCharacter)
{
    TTestView v({"abc"});
    v.SetKey(TLinesViewer::kiViewKeyCount, 0x14A); // an index without a command
    uint16_t key = 'J';
    try {
        v.KeyDown(key, ssCtrl);
        FAIL() << "no exception";
    } catch (const EViewInternalError& e) {
        EXPECT_STREQ(e.what(), "Undefined key handler");
    }
    // The flag has to be set in spite of the exception, or the character of the same key press
    // would go on to be typed.
    EXPECT_TRUE(v.KeyHandled);
}

TEST(LinesViewerKeys, TabIsAKeyUnlessWantTabsIsOff)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* v = new TTestView({"abc"});
    // The only other widget here that takes the focus, so Tab lands on it once the view lets the
    // key through.
    auto* other = new QLineEdit(&window);
    layout->addWidget(v);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    v->setFocus();
    std::string typed;
    v->OnKeyPress = [&](TLinesViewer*, char& c) { typed += c; };
    QTest::keyClick(v, Qt::Key_Tab);
    EXPECT_EQ(typed, "\t");
    EXPECT_TRUE(v->hasFocus());
    v->WantTabs = false;
    QTest::keyClick(v, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(typed, "\t");
}

TEST(LinesViewerKeys, ShiftAndAltSelectionFromRealKeys)
{
    auto v = ShownView({"0123456789", "0123456789", "0123456789"});
    QTest::keyClick(v.get(), Qt::Key_Right);
    // The plain move before this leaves the caret at column 1, which is where the selection
    // starts; the shifted moves then carry its end to (2, 1) and on to the end of the text.
    QTest::keyClick(v.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(v.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(v->SelMode, selStream);
    EXPECT_EQ(v->SelStart, (TPoint{1, 0}));
    EXPECT_EQ(v->SelEnd, (TPoint{2, 1}));
    QTest::keyClick(v.get(), Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(v->SelEnd, (TPoint{10, 2}));

    QTest::keyClick(v.get(), Qt::Key_Home, Qt::ControlModifier); // a plain move drops it
    EXPECT_EQ(v->SelMode, selNone);
    QTest::keyClick(v.get(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(v.get(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(v.get(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(v->SelMode, selColumn);
    EXPECT_EQ(v->SelStart, (TPoint{0, 0}));
    EXPECT_EQ(v->SelEnd, (TPoint{2, 1}));
    QTest::keyClick(v.get(), Qt::Key_Escape); // cancels, caret stays
    EXPECT_EQ(v->SelMode, selNone);
    EXPECT_EQ(v->CaretLine, 1);
}
