/*
 * Drives a viewer with mouse, wheel and key events and checks selection, margin dragging,
 * auto-scroll, busy mode and search. The Mouse fixture turns columns and lines into pointer
 * positions and sends them to the viewport, while keys go to the view. The busy tests put events
 * into the queue before calling CheckAbort, which delivers them, refuses keys and clicks, and
 * answers false when the operation should stop. EnterBusy and ExitBusy must alternate: a second
 * entry or a spare exit raises.
 */
#include "TestView.h"

#include "platform/qt/AbortPump.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velanu;
using namespace velanu::test;

namespace {

constexpr int CW = TTestView::CW;
constexpr int LH = TTestView::LH;

// Owns one view and keeps a borrowed pointer to its viewport. The pointer dies with the view, so
// Make has to refresh it, and a test may call Make again to start over.
class Mouse : public ::testing::Test {
protected:
    void Make(std::vector<std::string> lines, int w = 400, int h = 320)
    {
        v = std::make_unique<TTestView>(std::move(lines));
        v->resize(w, h);
        v->show();
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
        QApplication::processEvents();
        vp = v->viewport();
    }
    // The client point of a column's left edge on a line (plus a pixel).
    QPoint At(int col, int line) const { return QPoint(v->LeftMargin + col * CW + 1, (line - v->TopLine) * LH + 2); }
    void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(vp, b, m, p);
    }
    void MoveTo(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Made by hand so that the left button is reported as held, with NoButton as the button
        // that changed. It is reported so even without a Press, so hovering and dragging differ
        // only in the view's own state.
        QMouseEvent e(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, m);
        QApplication::sendEvent(vp, &e);
    }
    void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(vp, b, m, p);
    }
    void ExpectSel(TPoint a, TPoint b, TSelModes mode)
    {
        EXPECT_EQ(v->SelStart, a) << v->SelStart.X << "," << v->SelStart.Y;
        EXPECT_EQ(v->SelEnd, b) << v->SelEnd.X << "," << v->SelEnd.Y;
        EXPECT_EQ(v->SelMode, mode);
    }
    std::unique_ptr<TTestView> v;
    QWidget* vp = nullptr;
};

} // namespace

TEST_F(Mouse, ClickLeavesNoSelectionAndShiftClickExtendsFromIt)
{
    Make({"0123456789", "abcdefghij"});
    Press(At(3, 0));
    EXPECT_TRUE(v->State & stMouseSelect);
    Release(At(3, 0));
    EXPECT_EQ(v->SelMode, selNone);
    EXPECT_FALSE(v->State & stMouseSelect);
    // Even a click without movement sets the anchor, and the Shift-click below takes its start (3,
    // 0) from it.
    EXPECT_EQ(v->Anchor, (TPoint{3, 0}));

    Press(At(6, 1), Qt::ShiftModifier);
    Release(At(6, 1), Qt::ShiftModifier);
    ExpectSel({3, 0}, {6, 1}, selStream);
    EXPECT_TRUE(v->State & stSelection);
}

TEST_F(Mouse, DragWithinALineRepaintsOnlyTheStrip)
{
    Make({"0123456789abcdef", "second", "third line"});
    Press(At(2, 0));
    MoveTo(At(5, 0));
    ExpectSel({2, 0}, {5, 0}, selStream);
    v->Invalidated.clear();
    MoveTo(At(9, 0));
    ExpectSel({2, 0}, {9, 0}, selStream);
    ASSERT_EQ(v->Invalidated.size(), 1u);
    // From column 5 to column 9 is four columns. The rectangle adds no LeftMargin, so this holds
    // for a margin of 0.
    EXPECT_EQ(v->Invalidated[0], QRect(5 * CW, 0, 4 * CW, LH)); // just the new characters

    v->Invalidated.clear();
    MoveTo(At(1, 0)); // back across the anchor: everything once
    // The anchor at column 2 was the start and is now the end, so characters on both sides of it
    // change.
    ExpectSel({1, 0}, {2, 0}, selStream);
    EXPECT_TRUE(v->FullInvalidated());

    MoveTo(At(1, 1)); // back over the anchor again
    ExpectSel({2, 0}, {1, 1}, selStream);
    v->Invalidated.clear();
    MoveTo(At(3, 2)); // the end onto another line: the rows between
    ExpectSel({2, 0}, {3, 2}, selStream);
    ASSERT_EQ(v->Invalidated.size(), 1u);
    EXPECT_EQ(v->Invalidated[0], QRect(0, LH, v->ClientWidth(), 2 * LH));
    Release(At(3, 2));
    ExpectSel({2, 0}, {3, 2}, selStream);
}

TEST_F(Mouse, DoubleClickSelectsWordsAndDragExtendsByWords)
{
    Make({"alpha beta gamma delta"});
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, At(12, 0)); // in "gamma"
    ExpectSel({11, 0}, {16, 0}, selWord);
    EXPECT_TRUE(v->State & stSelection);

    // mouseDClick lets go of the button, so the press and the double-click are sent apart here
    // with no release, which keeps the selection open for the moves below.
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, At(12, 0));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, At(12, 0), vp->mapToGlobal(At(12, 0)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    MoveTo(At(19, 0)); // into "delta": the whole word joins
    ExpectSel({11, 0}, {22, 0}, selWord);
    MoveTo(At(7, 0)); // back into "beta": the double-clicked word stays
    // Column 7 is in "beta", which starts at 6; the far edge stays at 16, the end of the word
    // first chosen.
    ExpectSel({6, 0}, {16, 0}, selWord);
    Release(At(7, 0));
    ExpectSel({6, 0}, {16, 0}, selWord);
}

TEST_F(Mouse, DoubleClickInTheLeftMarginSelectsAll)
{
    Make({"abc", "defgh"});
    v->SetLeftMargin(20);
    // x = 5 is left of the 20-pixel margin, so no word is looked for; the selection ends after the
    // fifth character of the last line.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    ExpectSel({0, 0}, {5, 1}, selStream);
}

TEST_F(Mouse, AltDragMakesAColumnBlockPastShortLines)
{
    // Alt+Shift too, for desktops whose window manager takes Alt+drag.
    for (Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
        SCOPED_TRACE(held & Qt::ShiftModifier ? "Alt+Shift" : "Alt");
        Make({"0123456789", "ab", "0123456789"});
        v->Anchor = TPoint{1, 1}; // not where a Shift-click would extend from
        Press(At(5, 0), held);
        MoveTo(At(8, 1), held);
        ExpectSel({5, 0}, {8, 1}, selColumn); // past the end of "ab"
        MoveTo(At(2, 2), held);               // down and left: still left column first
        ExpectSel({2, 0}, {5, 2}, selColumn);
        EXPECT_LE(v->SelStart.X, v->SelEnd.X);
        Release(At(2, 2), held);
        EXPECT_EQ(v->SelMode, selColumn);
    }
}

TEST_F(Mouse, InheritedEventsFireFirstForEveryButton)
{
    Make({"0123456789", "abcdefghij"});
    std::vector<std::string> seen;
    // Read when a handler runs, so the mark shows whether the view acted before it: a left press
    // comes without the mark and its release still with it.
    auto selecting = [this] { return v->State & stMouseSelect ? " selecting" : ""; };
    v->OnMouseDown = [&](TLinesViewer* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        EXPECT_EQ(s, v.get());
        seen.push_back("down " + std::to_string(b) + (sh & ssShift ? " shift " : " ") + std::to_string(x) +
                       "," + std::to_string(y) + selecting());
    };
    v->OnMouseMove = [&](TLinesViewer*, TShiftState, int32_t x, int32_t y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y) + selecting());
    };
    v->OnMouseUp = [&](TLinesViewer*, TMouseButton b, TShiftState, int32_t, int32_t) {
        seen.push_back("up " + std::to_string(b) + selecting());
    };
    Press(QPoint(10, 4), Qt::NoModifier, Qt::RightButton);
    Release(QPoint(10, 4), Qt::NoModifier, Qt::RightButton);
    Press(QPoint(10, 4), Qt::ShiftModifier);
    MoveTo(QPoint(30, 20));
    Release(QPoint(30, 20));
    v->SetState(stMouseDrag, true); // a block drag in progress starts no selection
    Press(QPoint(12, 4));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1 10,4", "up 1", "down 0 shift 10,4", "move 30,20 selecting",
                                              "up 0 selecting", "down 0 12,4"}));
}

TEST_F(Mouse, KeyUpFiresOnceForAHeldKey)
{
    Make({"abc"});
    std::vector<std::pair<uint16_t, TShiftState>> ups;
    v->OnKeyUp = [&](TLinesViewer*, uint16_t& key, TShiftState shift) { ups.emplace_back(key, shift); };
    QTest::keyClick(v.get(), Qt::Key_A);
    // The last argument marks an auto-repeat release, as sent while a key is held down; the list
    // below must have 0x42 only once.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
    QApplication::sendEvent(v.get(), &repeated);
    QTest::keyRelease(v.get(), Qt::Key_B, Qt::ControlModifier);
    // B with Ctrl held, then Ctrl itself.
    EXPECT_EQ(ups, (std::vector<std::pair<uint16_t, TShiftState>>{{0x41, 0}, {0x42, ssCtrl}, {0x11, 0}}));
}

TEST_F(Mouse, OtherButtonsAndDragsStartNoSelection)
{
    Make({"0123456789"});
    Press(At(4, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(v->State & stMouseSelect);
    EXPECT_EQ(v->CaretCol, 0);
    Release(At(4, 0), Qt::NoModifier, Qt::RightButton);

    v->SetState(stMouseDrag, true); // a block drag in progress
    Press(At(4, 0));
    EXPECT_FALSE(v->State & stMouseSelect);
    EXPECT_EQ(v->CaretCol, 0);
}

TEST_F(Mouse, MarginLineCanBeDragged)
{
    Make({"0123456789"});
    v->SetLeftMargin(16);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    QApplication::processEvents();
    MoveTo(QPoint(16, 5)); // onto the margin line
    EXPECT_EQ(v->Cursor(), Qt::SplitHCursor);
    Press(QPoint(16, 5));
    EXPECT_TRUE(v->State & stMouseDrag);
    // The text follows the margin at once, not at the next pass of the loop.
    int paints = v->Paints;
    MoveTo(QPoint(40, 5));
    EXPECT_EQ(v->LeftMargin, 40);
    // No events are processed after the count was read, so the painting must happen within the
    // move itself.
    EXPECT_GT(v->Paints, paints);
    paints = v->Paints;
    Release(QPoint(40, 5));
    EXPECT_FALSE(v->State & stMouseDrag);
    EXPECT_GT(v->Paints, paints);
    MoveTo(QPoint(100, 5));
    EXPECT_EQ(v->Cursor(), Qt::IBeamCursor);
}

TEST_F(Mouse, AutoScrollIntervals)
{
    Make({"x"}, 400, 320);
    const int cw = v->ClientWidth(), ch = v->ClientHeight();
    struct Case { int x, y, interval; };
    // The figures fit 100 / (1 + d / 16) in whole numbers, with d the pixels outside the client,
    // and a floor of 20: inside gives 100, 45 below gives 100 / 3 = 33, 60 to the right gives 100
    // / 4 = 25, and 85 above would give 16 but is held at 20.
    const Case cases[] = {
        {10, 10, 100}, {10, ch + 45, 33}, {10, ch + 10, 100}, {10, ch + 20, 50},
        {-25, 10, 50}, {10, -85, 20}, {cw + 60, 10, 25},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v->AutoScrollInterval(c.x, c.y), c.interval) << c.x << "," << c.y;
}

TEST_F(Mouse, AutoScrollKeepsScrollingWhileHeldBelow)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("line " + std::to_string(i));
    Make(lines);
    v->AutoScroll = true;
    Press(At(1, 2));
    EXPECT_EQ(v->AutoScrollTimerInterval(), 100);
    const QPoint below(20, v->ClientHeight() + 45);
    MoveTo(below);
    const int top = v->TopLine;
    // The timer's ticks, one by one: each puts the caret on the row under
    // the pointer, which the view scrolls up to its last row.
    const int rowsPast = below.y() / LH - (v->VisibleLines - 1);
    // With a client 320 pixels high and 16-pixel rows, 365 / 16 is row 22, and the last visible
    // row is 19, so each tick moves three lines.
    ASSERT_EQ(rowsPast, 3);
    for (int tick = 1; tick <= 4; ++tick) {
        v->AutoScrollStep();
        EXPECT_EQ(v->TopLine, top + tick * rowsPast);
        EXPECT_EQ(v->AutoScrollTimerInterval(), 33); // 45 pixels below
    }
    EXPECT_EQ(v->SelStart, (TPoint{1, 2}));
    EXPECT_EQ(v->SelEnd.Y, v->CaretLine);
    EXPECT_EQ(v->CaretLine, v->TopLine + v->VisibleLines - 1);
    const QPoint inside(20, 5 * LH + 2);
    MoveTo(inside);
    const int stopped = v->TopLine;
    // Back inside, a tick scrolls nothing and the interval is 100 again; the timer stops only on
    // release, shown by an interval of 0.
    v->AutoScrollStep();
    EXPECT_EQ(v->TopLine, stopped);
    EXPECT_EQ(v->AutoScrollTimerInterval(), 100);
    Release(inside);
    EXPECT_EQ(v->AutoScrollTimerInterval(), 0);
}

// --- busy mode and abort ------------------------------------------------------

TEST(Busy, PairsAndProgress)
{
    TTestView v({"abc"});
    std::vector<std::pair<int, int>> progress;
    v.OnProgressEvent = [&](TLinesViewer*, int32_t done, int32_t total, bool&) { progress.emplace_back(done, total); };
    v.EnterBusy(500);
    EXPECT_TRUE(v.State & stBusy);
    EXPECT_EQ(v.Cursor(), Qt::WaitCursor);
    // The failed entry must leave the running operation as it was: the total stays 500 and no
    // extra progress is reported, as the list further down shows.
    try {
        v.EnterBusy(1);
        FAIL();
    } catch (const EViewInternalError& e) {
        EXPECT_STREQ(e.what(), "Entering Busy Mode when already busy");
    }
    EXPECT_TRUE(v.CheckAbort(120));
    v.ExitBusy();
    EXPECT_FALSE(v.State & stBusy);
    EXPECT_EQ(v.Cursor(), Qt::IBeamCursor);
    // Entering reports 0 and leaving reports the total, whatever was last passed to CheckAbort
    // (120 here).
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 500}, {120, 500}, {500, 500}}));
    try {
        v.ExitBusy();
        FAIL();
    } catch (const EViewInternalError& e) {
        EXPECT_STREQ(e.what(), "Exiting Busy State when not busy");
    }
}

TEST(Busy, ProgressCancelAndAbortRequest)
{
    TTestView v({"abc"});
    // Stays set for the whole test; the later cases call CheckAbort(0), so this handler leaves
    // cancel false and Escape alone decides.
    v.OnProgressEvent = [](TLinesViewer*, int32_t done, int32_t, bool& cancel) { cancel = done == 7; };
    v.EnterBusy(10);
    EXPECT_TRUE(v.CheckAbort(3));
    EXPECT_FALSE(v.CheckAbort(7));
    v.ExitBusy();

    v.show();
    struct Case { bool handler; uint16_t response; bool goesOn; };
    // Without a handler Escape stops the operation at once. With one, its response decides: 6
    // stops and 7 goes on.
    const Case cases[] = {{false, 0, false}, {true, 6, false}, {true, 7, true}};
    for (const Case& c : cases) {
        BeepCounter beeps;
        v.OnAbortRequest = nullptr;
        if (c.handler)
            v.OnAbortRequest = [&](TLinesViewer*, uint16_t& r) { r = c.response; };
        v.EnterBusy(0);
        // Posted, not sent, so that it waits until CheckAbort takes it from the queue; the queue
        // owns and deletes the event.
        QApplication::postEvent(&v, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"));
        EXPECT_EQ(v.CheckAbort(0), c.goesOn) << c.response;
        v.ExitBusy();
    }
}

TEST(Busy, AbortPumpRefusesInputAndKeepsPainting)
{
    TTestView v({"abc"});
    v.resize(200, 100);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    std::string typed;
    v.OnKeyPress = [&](TLinesViewer*, char& c) { typed += c; };

    struct Key { int key; QString text; Qt::KeyboardModifiers mods = Qt::NoModifier; };
    struct Case { std::vector<Key> keys; bool aborted; };
    // What counts is the last press that carries a character: Escape then A goes on, A then Escape
    // stops, and Shift afterwards changes nothing. The character decides and not the key, so
    // Escape with Alt and no text does not abort.
    const Case cases[] = {
        {{{Qt::Key_Escape, "\x1b"}}, true},
        {{{Qt::Key_A, "a"}}, false},
        {{{Qt::Key_Escape, "\x1b"}, {Qt::Key_A, "a"}}, false}, // a later key takes it back
        {{{Qt::Key_A, "a"}, {Qt::Key_Escape, "\x1b"}}, true},
        {{{Qt::Key_Escape, "\x1b"}, {Qt::Key_Shift, ""}}, true}, // a key that types nothing does not
        {{{Qt::Key_Escape, "\x1b", Qt::ShiftModifier}}, true},   // the same character with Shift or Ctrl
        {{{Qt::Key_Escape, "\x1b", Qt::ControlModifier}}, true},
        {{{Qt::Key_Escape, "\x1b", Qt::ControlModifier | Qt::ShiftModifier}}, true},
        {{{Qt::Key_Escape, "", Qt::AltModifier}}, false},
    };
    for (const Case& c : cases) {
        BeepCounter beeps;
        v.EnterBusy(0);
        for (const Key& k : c.keys)
            QApplication::postEvent(&v, new QKeyEvent(QEvent::KeyPress, k.key, k.mods, k.text));
        EXPECT_EQ(!v.CheckAbort(0), c.aborted) << c.keys.back().key << " " << int(c.keys.back().mods);
        v.ExitBusy();
        // Each refused press beeps once, Escape and Shift included.
        EXPECT_EQ(beeps.count(), c.keys.size());
    }
    EXPECT_TRUE(typed.empty());

    // Releases pass, except that of a refused key; the wheel scrolls.
    std::vector<uint16_t> ups;
    v.OnKeyUp = [&](TLinesViewer*, uint16_t& key, TShiftState) { ups.push_back(key); };
    v.EnterBusy(0);
    // This release has no press within busy mode and passes as 0x11. B was refused on the way
    // down, so its release is held back too.
    QApplication::postEvent(&v, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier));
    QApplication::postEvent(&v, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    QApplication::postEvent(&v, new QKeyEvent(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b"));
    EXPECT_TRUE(v.CheckAbort(0));
    v.ExitBusy();
    EXPECT_EQ(ups, (std::vector<uint16_t>{0x11}));
    EXPECT_TRUE(typed.empty());

    // a mouse click only beeps; painting goes on
    BeepCounter beeps;
    v.EnterBusy(0);
    QPoint p(5, 5);
    QApplication::postEvent(v.viewport(), new QMouseEvent(QEvent::MouseButtonPress, p, v.viewport()->mapToGlobal(p),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    v.Invalidated.clear();
    v.SetState(stModified, true);
    int painted = 0;
    struct PaintSpy : QObject {
        int& n;
        explicit PaintSpy(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++n;
            return false;
        }
    } spy(painted);
    v.viewport()->installEventFilter(&spy);
    // update() merely schedules a paint, so the count can rise only if CheckAbort delivers it.
    v.viewport()->update();
    EXPECT_TRUE(v.CheckAbort(0));
    v.viewport()->removeEventFilter(&spy);
    EXPECT_GE(beeps.count(), 1u);
    EXPECT_FALSE(v.State & stMouseSelect);
    EXPECT_GE(painted, 1);
    v.ExitBusy();
}

TEST(Busy, WheelScrollsWhileBusy)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("line " + std::to_string(i));
    TTestView v(lines);
    v.resize(400, 320);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    BeepCounter beeps;
    v.EnterBusy(0);
    const QPoint centre = v.viewport()->rect().center();
    // Qt counts 120 to a wheel notch, and a negative value scrolls down.
    QApplication::postEvent(v.viewport(), new QWheelEvent(centre, v.viewport()->mapToGlobal(centre), QPoint(),
                                                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                                          Qt::NoScrollPhase, false));
    EXPECT_TRUE(v.CheckAbort(0));
    EXPECT_EQ(v.TopLine, 3); // three lines a notch, as outside busy mode
    EXPECT_EQ(beeps.count(), 0u);
    v.ExitBusy();
}

TEST(Busy, CloseAndQuitWaitForTheOperation)
{
    TTestView v({"abc"});
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    int quits = 0;
    v.EnterBusy(0);
    QApplication::postEvent(&v, new QCloseEvent);
    EXPECT_TRUE(v.CheckAbort(0)); // a close only waits
    EXPECT_TRUE(v.isVisible());
    QApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    EXPECT_FALSE(v.CheckAbort(0)); // a quit aborts
    // Leaving busy mode closes the window and repeats the quit; here the
    // repeated quit is taken out of the queue before it can end the tests.
    v.ExitBusy();
    // The repeated quit reaches the application object as a queued call, which Qt delivers as a
    // MetaCall event. Returning true swallows it. A filter on qApp sees the events of all objects,
    // hence the check of the receiver.
    struct Eat : QObject {
        int& n;
        explicit Eat(int& c) : n(c) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == qApp && e->type() == QEvent::MetaCall) {
                ++n;
                return true;
            }
            return false;
        }
    } eat(quits);
    qApp->installEventFilter(&eat);
    QApplication::processEvents();
    qApp->removeEventFilter(&eat);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(quits, 1);
}

TEST(Busy, EscapeAbortsALongSearch)
{
    TTestView v({"find the needle here"});
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.SearchBlocks = 5;
    v.SetSearchText("needle");
    // Queued before the search begins, so the key is already waiting when the search first checks
    // for an abort.
    QApplication::postEvent(&v, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"));
    EXPECT_FALSE(v.Search(nullptr));
    EXPECT_EQ(v.State & (stBusy | stSearching), 0);
    EXPECT_EQ(v.SelMode, selNone);

    EXPECT_TRUE(v.Search(nullptr)); // no key waiting: found and selected
    EXPECT_EQ(v.SelStart, (TPoint{9, 0}));
    EXPECT_EQ(v.SelEnd, (TPoint{15, 0}));
    EXPECT_EQ(v.CaretCol, 15);
    EXPECT_EQ(v.State & (stBusy | stSearching), 0);
}

TEST(Busy, SearchBitIsNeverLeftSet)
{
    TTestView v({"abc"});
    v.SetSearchText("b");
    v.EnterBusy(0); // some other operation holds busy mode
    EXPECT_THROW(v.Search(nullptr), EViewInternalError);
    // The bit must be clear after the failure, or later searches would be refused like the one at
    // the end of this test.
    EXPECT_EQ(v.State & stSearching, 0);
    EXPECT_TRUE(v.State & stBusy); // and it is not ended by the failed search
    v.ExitBusy();

    BeepCounter beeps;
    v.SetState(stSearching, true); // a search already running
    // A second search is refused with a beep and a false result, and leaves busy mode off.
    EXPECT_FALSE(v.Search(nullptr));
    EXPECT_EQ(beeps.count(), 1u);
    EXPECT_FALSE(v.State & stBusy);
}
