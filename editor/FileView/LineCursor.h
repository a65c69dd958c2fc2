#pragma once
// The line cursor and the background line counter of the text view.
//
// A text may be far larger than what is ever shown, and its line numbers
// depend on the wrap width, so the view never lays out the whole text at
// once. It keeps one cursor: the measured description of one view line
// (start, length, width, page), moved a view line at a time. A far jump
// re-anchors the cursor proportionally to the text size and marks line
// numbers as estimates (LineNosUnknown); the formatter counts lines in idle
// passes of at most 100 lines and puts the true numbers back once it has
// counted past the cursor, the caret's line (the resync point) and the
// selection end.
//
// Page rules: a view line that begins with a form feed starts a page (a
// hard break, recorded in HardBreaks); counting from the last hard break at
// or before a line, every LinesPerPage-th line starts a page by count (a
// soft break).
//
// No widget here: whatever the cursor needs of the view (its top line,
// caret line, line count, selection lines, repaints) it asks through the
// pure virtual hooks below, so it runs over a text store with fixed-width
// metrics in tests.
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/TextBuff/LinesBuffer.h"
#include "editor/TextBuff/Stream.h"

namespace velanu {

// Raised when the user aborts writing a text: the partial file must not be
// taken for the saved text.
class ESaveAborted : public Exception {
public:
  ESaveAborted() : Exception("Save aborted") {}
};

class TLineCursor {
public:
  // LineBreakKind / FormatBreakKind
  enum : uint8_t { lbkNone = 0, lbkSoft = 1, lbkHard = 2 };

  TLineCursor() = default;
  virtual ~TLineCursor() = default;
  TLineCursor(const TLineCursor&) = delete;
  TLineCursor& operator=(const TLineCursor&) = delete;

  // The text the cursor walks; not owned here.
  TLinesBuffer* Buffer = nullptr;

  // --- line-number knowledge ---
  bool LineNosUnknown = false;
  int32_t ResyncOffset = 0; // start of the caret's line as last loaded
  int32_t ResyncPage = 0;

  // --- the line cursor ---
  int32_t NextLineOffset = 0;
  int32_t PrevLineOffset = 0;
  int32_t LineOffset = 0;
  int32_t LineIndex = 0;
  int32_t LineLen = 0;    // characters without the line break
  int32_t LinePixels = 0;
  int32_t LinePage = 1;
  uint8_t LineBreakKind = lbkNone;
  int32_t CursorSection = -1; // index in HardBreaks of the last hard break at or before the cursor

  // --- the formatter ---
  int32_t FormatOffset = 0; // start of the first line not yet counted
  int32_t FormatLine = 0;
  uint8_t FormatBreakKind = lbkNone;
  bool FormatDone = true;
  int32_t FormatDepth = 0;
  int32_t PageCount = 1;
  int32_t AvgLinesPerPage = 1;
  std::vector<int32_t> HardBreaks;

  // --- the selection as text offsets ---
  int32_t SelStartOffset = 0;
  int32_t SelEndOffset = 0;

  // --- line cursor ---
  bool IsLastLine();
  bool NextViewLine();
  bool PrevViewLine();
  void ResetLineCursor();
  void SeekOffset(int32_t Offset);
  // Re-anchors at the line holding Offset without counting; LineIndex stays
  // what the caller set.
  void SeekLineNear(int32_t Offset);
  void LoadLine(int32_t Line, int32_t& Width, int32_t& Len);
  void SeekLastLine();
  // Steps line by line to Line (or as near as the text allows).
  void StepToLine(int32_t Line);

  // Where the cursor stands, to put it back after something else walked it.
  struct TCursorMark {
    int32_t Next, Prev, Offset, Index, Len, Pixels, Page, Section;
    uint8_t Kind;
  };
  TCursorMark MarkCursor() const {
    return {NextLineOffset, PrevLineOffset, LineOffset, LineIndex, LineLen,
            LinePixels,     LinePage,       CursorSection, LineBreakKind};
  }
  void RestoreCursor(const TCursorMark& M) {
    NextLineOffset = M.Next;
    PrevLineOffset = M.Prev;
    LineOffset = M.Offset;
    LineIndex = M.Index;
    LineLen = M.Len;
    LinePixels = M.Pixels;
    LinePage = M.Page;
    CursorSection = M.Section;
    LineBreakKind = M.Kind;
  }

  // --- formatter ---
  // One idle pass counts at most this many lines, so typing stays responsive.
  static constexpr int32_t PassLines = 100;
  void FormatLines();
  void InvalidateFormatting(int32_t Offset);
  // The text changed after the line start Offset, whose line number and
  // page are known: counting goes on from that line instead of the top.
  void InvalidateFormattingAt(int32_t Offset, int32_t Line, int32_t Page);
  void EstimateLineCount();
  void RestartFormatting();
  void CountPage();
  bool IsHardBreakLine(int32_t Line, int32_t Index) const;
  bool IsSoftBreakLine(int32_t Line, int32_t Index) const;
  // Back to an empty, fully formatted state (the view's clear).
  void ResetCursorState();

  // --- offsets and positions ---
  int32_t TextSize() const { return Buffer ? Buffer->Size() : 0; }
  // (column, line) of Offset; the cursor moves to that line.
  void PosFromOffset(int32_t Offset, int32_t& Col, int32_t& Line);
  // Offset of (Col, Line), the column clamped to the line; the cursor moves
  // to that line.
  int32_t OffsetOfLineCol(int32_t Col, int32_t Line);

  // --- words: digits, letters, underscore and the 8-bit letters ---
  bool IsWordAt(int32_t Offset);
  int32_t WordEndOffset(int32_t Offset);
  int32_t PrevWordStartOffset(int32_t Offset);
  int32_t NextWordStartOffset(int32_t Offset);

  // Writes the text as displayed: each view line's characters followed by
  // CR LF, none after the last line. Continue is asked at the first line
  // end and at every hundredth after it, with the offset written so far;
  // false raises ESaveAborted.
  static void WriteDisplayLines(TLinesBuffer& Text, TStream& Dest,
                                const std::function<bool(int32_t Done)>& Continue);

protected:
  // --- what the cursor needs of the view ---
  virtual int32_t ViewTopLine() const = 0;
  virtual void SetViewTopLine(int32_t Line) = 0;
  virtual int32_t ViewCaretLine() const = 0;
  virtual void SetViewCaretLine(int32_t Line) = 0;
  virtual void SetViewCaretPage(int32_t Page) = 0;
  virtual int32_t ViewLastLine() const = 0;
  virtual void SetViewLastLine(int32_t Line) = 0;
  virtual int32_t ViewPageTotal() const = 0;
  virtual void SetViewPageTotal(int32_t Pages) = 0;
  virtual int32_t ViewVisibleLines() const = 0;
  virtual int32_t ViewLinesPerPage() const = 0;
  // Lines of the selection start, end and anchor.
  virtual int32_t ViewSelLine(int Which) const = 0;
  virtual void SetViewSelLine(int Which, int32_t Line) = 0;
  // True while the mouse selects or drags: counting then waits.
  virtual bool ViewMouseBusy() const = 0;
  // The next idle pass reports the caret again.
  virtual void ForgetReportedCaret() = 0;
  virtual void RepaintView() = 0;
  virtual void SetVertBarPosition(int32_t Line) = 0;
  // The widest line met so far grows to W.
  virtual void WidenTo(int32_t W) = 0;
  // The widest line met so far: a line that cannot pass it need not be
  // measured for WidenTo.
  virtual int32_t ViewWidestLine() const { return 0; }

  enum : int { slStart = 0, slEnd = 1, slAnchor = 2 };

private:
  void MeasureCurrent();
  uint8_t BreakKindOf(int32_t Line, int32_t Index) const;
  void MarkLineNosKnown();
  int32_t PageLines() const;
};

} // namespace velanu
