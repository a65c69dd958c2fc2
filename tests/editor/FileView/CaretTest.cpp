#include "TestView.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <functional>
#include <QTest>

#include <gtest/gtest.h>

using namespace velanu;
using namespace velanu::test;

namespace {

class Caret : public ::testing::Test {
protected:
    // 20 rows of 16 pixels, no horizontal bar for short lines.
    void Make(std::vector<std::string> lines, int w = 400, int h = 320)
    {
        v = std::make_unique<TTestView>(std::move(lines));
        v->resize(w, h);
        v->show();
        QApplication::processEvents();
    }
    void Keys(TShiftState held) { v->ForcedKeys = held; }
    void Put(int col, int line)
    {
        v->ForcedKeys = 0;
        v->GotoLine(line);
        v->GotoColumn(col);
        v->UpdateKeySelection();
    }
    void ExpectSel(TPoint a, TPoint b, TSelModes mode)
    {
        EXPECT_EQ(v->SelStart, a) << v->SelStart.X << "," << v->SelStart.Y;
        EXPECT_EQ(v->SelEnd, b) << v->SelEnd.X << "," << v->SelEnd.Y;
        EXPECT_EQ(v->SelMode, mode);
    }
    void ExpectInvariant()
    {
        EXPECT_EQ(v->CaretLine, v->TopLine + v->CaretRow);
        EXPECT_GE(v->CaretRow, 0);
        EXPECT_LT(v->CaretRow, v->VisibleLines);
    }
    std::unique_ptr<TTestView> v;
};

std::vector<std::string> Numbered(int n, const std::string& text = "line")
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back(text + std::to_string(i));
    return lines;
}

} // namespace

TEST_F(Caret, ShiftArrowsGrowAndShrinkFromTheAnchor)
{
    Make({"0123456789abcdef"});
    Put(5, 0);
    Keys(ssShift);
    for (int i = 0; i < 3; ++i)
        v->CharRight();
    ExpectSel({5, 0}, {8, 0}, selStream);
    EXPECT_TRUE(v->State & stSelection);
    for (int i = 0; i < 3; ++i)
        v->CharLeft();
    ExpectSel({5, 0}, {5, 0}, selStream); // empty, but still a stream selection
    EXPECT_FALSE(v->State & stSelection);
    v->CharLeft();
    ExpectSel({4, 0}, {5, 0}, selStream);
}

TEST_F(Caret, BackwardSelectionShrinksOntoTheAnchor)
{
    Make({"0123456789abcdef"});
    Put(8, 0);
    Keys(ssShift);
    v->CharLeft();
    v->CharLeft();
    ExpectSel({6, 0}, {8, 0}, selStream);
    v->CharRight();
    v->CharRight();
    v->CharRight();
    ExpectSel({8, 0}, {9, 0}, selStream);
}

TEST_F(Caret, ShiftDownAnchorsAtTheCaret)
{
    Make({"first line", "second line", "third"});
    Put(3, 0);
    Keys(ssShift);
    v->LineDown();
    EXPECT_EQ(v->Anchor, (TPoint{3, 0}));
    ExpectSel({3, 0}, {3, 1}, selStream);
    Keys(ssShift | ssCtrl); // Shift+Home reaches LineStart through the key table
    v->Keys().HandleKey(0x24, ssShift);
    ExpectSel({3, 0}, {0, 1}, selStream);
}

TEST_F(Caret, AltMakesAnOrderedColumnBlock)
{
    Make({"0123456789", "0123456789", "0123456789"});
    struct Case { int startCol, startLine; std::vector<void (TLinesViewer::*)()> moves; TPoint a, b; };
    const std::vector<Case> cases = {
        {2, 0, {&TLinesViewer::CharRight, &TLinesViewer::LineDown}, {2, 0}, {3, 1}},
        // above and left of the anchor: the columns are exchanged
        {5, 1, {&TLinesViewer::LineUp, &TLinesViewer::CharLeft}, {4, 0}, {5, 1}},
        // below and left of the anchor: kept ordered all the same
        {5, 0, {&TLinesViewer::LineDown, &TLinesViewer::CharLeft, &TLinesViewer::CharLeft}, {3, 0}, {5, 1}},
    };
    for (const Case& c : cases) {
        v->WPMode = false;
        Put(c.startCol, c.startLine);
        Keys(ssAlt);
        for (auto m : c.moves)
            (v.get()->*m)();
        ExpectSel(c.a, c.b, selColumn);
        EXPECT_LE(v->SelStart.X, v->SelEnd.X);
    }
}

TEST_F(Caret, PlainMoveDropsTheSelection)
{
    Make({"0123456789"});
    Put(2, 0);
    Keys(ssShift);
    v->CharRight();
    v->Invalidated.clear();
    Keys(0);
    v->CharRight();
    EXPECT_EQ(v->SelMode, selNone);
    EXPECT_TRUE(v->FullInvalidated());
    EXPECT_EQ(v->Anchor, (TPoint{4, 0}));
}

TEST_F(Caret, EndsOfTheTextBeep)
{
    Make({"ab", "cd"});
    for (bool wp : {false, true}) {
        v->WPMode = wp;
        BeepCounter beeps;
        Put(0, 0);
        v->LineUp();
        v->CharLeft();
        EXPECT_EQ(beeps.count(), 2u);
        v->TextEnd();
        v->LineDown();
        v->CharRight();
        EXPECT_EQ(beeps.count(), 4u) << "wp " << wp;
        EXPECT_EQ(v->CaretLine, 1);
        EXPECT_EQ(beeps.kinds[0], 0x40u);
    }
}

TEST_F(Caret, PageDownStopsOnTheLastLineSilently)
{
    Make(Numbered(30));
    BeepCounter beeps;
    Put(0, 0);
    v->PageDown();
    EXPECT_EQ(v->CaretLine, 19);
    v->PageDown();
    v->PageDown();
    EXPECT_EQ(v->CaretLine, 29);
    EXPECT_EQ(beeps.count(), 0u);
    ExpectInvariant();
    v->PageUp();
    EXPECT_EQ(v->CaretLine, 10);
    ExpectInvariant();
}

TEST_F(Caret, VerticalMovesKeepTheColumn)
{
    Make({std::string(45, 'a'), std::string(10, 'b'), std::string(45, 'c')}, 600);
    v->WPMode = true;
    Put(40, 0);
    v->LineDown();
    EXPECT_EQ(v->CaretCol, 10);
    EXPECT_EQ(v->CaretX, 80);
    v->LineDown();
    EXPECT_EQ(v->CaretCol, 40);

    v->WPMode = false; // the pixel x is kept, past the end of a short line
    Put(40, 0);
    v->LineDown();
    EXPECT_EQ(v->CaretCol, 10);
    EXPECT_EQ(v->CaretX, 320);
    v->LineDown();
    EXPECT_EQ(v->CaretCol, 40);
}

TEST_F(Caret, ScrollKeysMoveTheViewByOneLine)
{
    Make(Numbered(60));
    Put(0, 3);
    v->ScrollDown();
    EXPECT_EQ(v->TopLine, 1);
    EXPECT_EQ(v->CaretRow, 2);
    EXPECT_EQ(v->CaretLine, 3);
    EXPECT_EQ(v->Scrolled.back(), -TTestView::LH); // pixels moved, not repainted

    Put(0, 1); // row 0
    v->ScrollDown();
    EXPECT_EQ(v->TopLine, 2);
    EXPECT_EQ(v->CaretRow, 0);
    EXPECT_EQ(v->CaretLine, 2);
    v->ScrollUp();
    EXPECT_EQ(v->TopLine, 1);
    EXPECT_EQ(v->CaretLine, 2);
    ExpectInvariant();
}

TEST_F(Caret, FarJumpRepaintsAndPutsTheCaretOnTheBottomRow)
{
    Make(Numbered(100));
    Put(0, 0);
    v->Invalidated.clear();
    v->GotoLine(50);
    EXPECT_EQ(v->TopLine, 31);
    EXPECT_EQ(v->CaretRow, 19);
    EXPECT_TRUE(v->FullInvalidated());
    v->GotoLine(40); // on screen: the view stays
    EXPECT_EQ(v->TopLine, 31);
    v->GotoLine(5); // above: the caret on the top row
    EXPECT_EQ(v->TopLine, 5);
    EXPECT_EQ(v->CaretRow, 0);
    v->GotoLine(95); // below: the caret on the bottom row
    EXPECT_EQ(v->TopLine, 76);
    EXPECT_EQ(v->CaretRow, 19);
    ExpectInvariant();
}

TEST_F(Caret, PartlyVisibleLastRowDoesNotHoldTheCaret)
{
    Make(Numbered(100), 400, 312); // 19.5 rows: rounds to 20, the last cut
    ASSERT_EQ(v->VisibleLines, 20);
    Put(0, 0);
    v->GotoLine(19);
    EXPECT_EQ(v->CaretRow, 18);
    EXPECT_EQ(v->TopLine, 1);
}

TEST_F(Caret, RightEdgeScrollsOnlyAsFarAsNeeded)
{
    Make({std::string(200, 'x')}, 400, 160);
    const int cw = v->ClientWidth();
    v->WPMode = true;
    Put(0, 0);
    const int col = (cw - 1) / TTestView::CW + 1; // the first column past the edge
    v->GotoColumn(col);
    EXPECT_EQ(v->CaretX, cw - 1 - v->LeftMargin);
    EXPECT_EQ(v->HorzOffset + v->CaretX, col * TTestView::CW);
    v->LineStart();
    EXPECT_EQ(v->HorzOffset, 0);
    EXPECT_EQ(v->CaretX, 0);
}

TEST_F(Caret, GrowingTheWindowReturnsToTheStart)
{
    Make(Numbered(40), 400, 160);
    ASSERT_TRUE(v->VertScrollBar->Visible());
    Put(0, 30);
    ASSERT_GT(v->TopLine, 0);
    v->resize(400, 800);
    QApplication::processEvents();
    EXPECT_FALSE(v->VertScrollBar->Visible());
    EXPECT_EQ(v->TopLine, 0);
    EXPECT_EQ(v->CaretLine, 30);
    ExpectInvariant();

    // Sideways too: once the whole width fits, the view is back at x 0 and
    // the caret keeps its place in the text.
    Make({std::string(100, 'x')}, 400, 160);
    ASSERT_TRUE(v->HorzScrollBar->Visible());
    Put(90, 0);
    const int32_t x = v->HorzOffset + v->CaretX;
    ASSERT_EQ(x, 90 * TTestView::CW);
    ASSERT_GT(v->HorzOffset, 0);
    v->resize(1200, 160);
    QApplication::processEvents();
    EXPECT_FALSE(v->HorzScrollBar->Visible());
    EXPECT_EQ(v->HorzOffset, 0);
    EXPECT_EQ(v->CaretX, x);
    EXPECT_EQ(v->CaretCol, 90);
}

TEST_F(Caret, ThumbDragMovesTheCaretLineAndKeepsItsColumnInsideTheLine)
{
    std::vector<std::string> lines = Numbered(60, std::string(30, 'w'));
    lines[44] = "ab";
    Make(lines);
    v->WPMode = true;
    Put(30, 5);
    // a screenful or more away: the caret goes to the edge the view moved to
    v->VertScrollBar->Scroll(SB_THUMBTRACK, 25);
    EXPECT_EQ(v->TopLine, 25);
    EXPECT_EQ(v->CaretRow, 19);
    EXPECT_EQ(v->CaretLine, 44);
    // the column follows the short line, so the caret's offset stays on it
    EXPECT_EQ(v->CaretCol, 2);
    EXPECT_EQ(v->GetCaretOffset(), v->LineOffset(44) + 2);
    // less than a screenful: the caret keeps its text line while it is on screen
    v->VertScrollBar->Scroll(SB_THUMBTRACK, 27);
    EXPECT_EQ(v->CaretLine, 44);
    EXPECT_EQ(v->CaretRow, 17);
}

TEST_F(Caret, VerticalScrollingKeepsTheViewsHorizontalPlace)
{
    // Long lines with three short ones, the view scrolled right to the caret
    // on column 150 of line 5.
    std::vector<std::string> lines = Numbered(80, std::string(200, 'w'));
    lines[12] = lines[13] = lines[14] = "ab";
    QScrollBar* bar = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> scrolls = {
        {"bar arrow", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"wheel", [&] {
             QPoint centre = v->viewport()->rect().center();
             QWheelEvent down(centre, v->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(v->viewport(), &down);
         }},
        {"thumb drag", [&] {
             bar->setSliderDown(true);
             bar->setSliderPosition(bar->sliderPosition() + 1);
         }},
    };
    for (const auto& [name, scroll] : scrolls) {
        SCOPED_TRACE(name);
        Make(lines);
        bar = v->verticalScrollBar();
        v->WPMode = true;
        Put(150, 5);
        v->VertScrollBar->Scroll(SB_THUMBTRACK, 5); // the caret on the top row
        const int32_t offset = v->HorzOffset;
        ASSERT_GT(offset, 0);
        bool passedShort = false;
        while (v->CaretLine < 17) {
            scroll();
            ExpectInvariant();
            EXPECT_EQ(v->HorzOffset, offset) << "line " << v->CaretLine;
            const int32_t len = v->LenOf(v->CaretLine);
            // The column from the line under the caret: the wanted one, or
            // the end of a short line.
            EXPECT_EQ(v->CaretCol, std::min(150, len)) << "line " << v->CaretLine;
            EXPECT_EQ(v->HorzOffset + v->CaretX, std::min(150, len) * TTestView::CW);
            passedShort = passedShort || len == 2;
        }
        bar->setSliderDown(false);
        EXPECT_TRUE(passedShort);
        EXPECT_EQ(v->HorzOffset, offset);
        // Typing or moving brings the caret back into view.
        v->CharLeft();
        EXPECT_EQ(v->CaretCol, 149);
        EXPECT_GE(v->CaretX, 0);
    }
}

TEST_F(Caret, WordMovement)
{
    Make({"foo bar baz", "  next_word, x", "end"});
    struct Case { TPoint from; bool right; TPoint to; };
    const Case cases[] = {
        {{3, 0}, true, {4, 0}},   // from a word's end past one space: the next word, not the one after
        {{0, 0}, true, {4, 0}},
        {{5, 0}, true, {8, 0}},
        {{11, 0}, true, {2, 1}},  // over the line end and leading spaces
        {{2, 1}, true, {13, 1}},
        {{5, 0}, false, {4, 0}},  // from inside a word: its own start
        {{4, 0}, false, {0, 0}},  // from a word's start: the one before
        {{1, 0}, false, {0, 0}},
        {{0, 0}, false, {0, 0}},  // at the start of the text nothing is read before it
        {{2, 1}, false, {8, 0}},
        {{0, 2}, false, {13, 1}},
    };
    v->WPMode = true;
    for (const Case& c : cases) {
        Put(c.from.X, c.from.Y);
        if (c.right)
            v->WordRight();
        else
            v->WordLeft();
        EXPECT_EQ((TPoint{v->CaretCol, v->CaretLine}), c.to)
            << (c.right ? "right" : "left") << " from " << c.from.X << "," << c.from.Y << " got " << v->CaretCol
            << "," << v->CaretLine;
    }
    BeepCounter beeps;
    Put(3, 2);
    v->WordRight(); // at the end of the text
    EXPECT_EQ(beeps.count(), 1u);
}

TEST_F(Caret, SelectAllAndCancel)
{
    Make({"abc", "defg"});
    Put(1, 0);
    v->SelectAll();
    ExpectSel({0, 0}, {4, 1}, selStream);
    EXPECT_EQ(v->CaretLine, 1);
    v->CancelSelection();
    EXPECT_EQ(v->SelMode, selNone);
    EXPECT_FALSE(v->State & stSelection);
    EXPECT_EQ(v->CaretLine, 1);
}

TEST_F(Caret, ScrollBarButtonsScrollTheView)
{
    Make(Numbered(100));
    Put(0, 0);
    auto* bar = v->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v->TopLine, 19);
    EXPECT_EQ(bar->value(), 19);
    EXPECT_EQ(v->CaretRow, 0);
    EXPECT_EQ(v->CaretLine, 19);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v->TopLine, 80);
    EXPECT_EQ(bar->value(), 80);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(v->TopLine, 79);
    ExpectInvariant();
}

TEST_F(Caret, KeepCaretRowHoldsTheRowOnARelayout)
{
    Make(Numbered(100));
    Put(0, 15);
    v->VertScrollBar->Scroll(SB_THUMBTRACK, 10); // TopLine 10, the caret on row 5
    ASSERT_EQ(v->TopLine, 10);
    ASSERT_EQ(v->CaretRow, 5);
    v->KeepCaretRow = true;
    v->GotoLine(40);
    v->KeepCaretRow = false;
    EXPECT_EQ(v->TopLine, 35);
    EXPECT_EQ(v->CaretRow, 5);
    ExpectInvariant();
}

TEST_F(Caret, HorizontalScrollKeepsTheCaretOnItsTextWhileVisible)
{
    Make({std::string(200, 'x')}, 400, 160);
    v->WPMode = true;
    Put(10, 0);
    v->HorzScrollBar->Scroll(SB_THUMBTRACK, 40);
    EXPECT_EQ(v->HorzOffset, 40);
    EXPECT_EQ(v->CaretX, 40);
    EXPECT_EQ(v->CaretCol, 10);
    v->HorzScrollBar->Scroll(SB_THUMBTRACK, 200); // the caret's text left the screen
    EXPECT_EQ(v->HorzOffset, 200);
    EXPECT_EQ(v->CaretX, 0);
    EXPECT_EQ(v->CaretCol, 25);
}

TEST_F(Caret, ThumbAndWheelOnTheWidget)
{
    Make(Numbered(100));
    Put(0, 3);
    auto* bar = v->verticalScrollBar();
    // the thumb held: the view follows it, the thumb stays where the mouse has it
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    EXPECT_EQ(v->TopLine, 30);
    EXPECT_EQ(v->CaretLine, 30 + v->CaretRow);
    bar->setSliderPosition(32);
    EXPECT_EQ(v->TopLine, 32);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 32);

    QPoint centre = v->viewport()->rect().center();
    QWheelEvent down(centre, v->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &down);
    EXPECT_EQ(v->TopLine, 35); // three lines a notch
    EXPECT_EQ(bar->value(), 35);
    ExpectInvariant();
}

TEST_F(Caret, PaintingCanBeSuspended)
{
    Make(Numbered(100));
    QTest::qWaitForWindowExposed(v.get());
    v->SetPaintEnabled(false);
    v->Paints = 0;
    v->GotoLine(60); // the bar is frozen meanwhile
    EXPECT_NE(v->verticalScrollBar()->value(), v->TopLine);
    v->viewport()->repaint();
    EXPECT_EQ(v->Paints, 0);
    v->SetPaintEnabled(true);
    v->viewport()->repaint();
    EXPECT_GT(v->Paints, 0);
    EXPECT_EQ(v->verticalScrollBar()->value(), v->TopLine);
}
