/*
 * Moves a cursor over the view lines of a text and numbers those lines and their pages. The cursor
 * walks line by line by measuring with Buffer, or jumps far by estimating an offset from a line
 * number. Separately, FormatLines counts from the start in limited passes, collecting hard breaks
 * in HardBreaks. Where the count meets the cursor or the caret's line, its exact number replaces
 * the estimate; until then LineNosUnknown is set. The invalidating methods set the count back, and
 * later passes resume from there.
 */
#include "editor/FileView/LineCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/MinMax.h"
#include "editor/TextBuff/SearchBlock.h"

namespace velanu {

// At least 1, because the page rules divide by it.
int32_t TLineCursor::PageLines() const {
  return Max(1, ViewLinesPerPage());
}

// --- page rules ---

bool TLineCursor::IsHardBreakLine(int32_t Line, int32_t Index) const {
  return Index >= 0 && Index < static_cast<int32_t>(HardBreaks.size()) && HardBreaks[Index] == Line;
}

bool TLineCursor::IsSoftBreakLine(int32_t Line, int32_t Index) const {
  const int32_t lpp = PageLines();
  if (!HardBreaks.empty() && Index >= 0) {
    const int32_t h = HardBreaks[Min(Index, static_cast<int32_t>(HardBreaks.size()) - 1)];
    return Line > h && (Line - h) % lpp == 0;
  }
  return Line >= 1 && Line % lpp == 0;
}

uint8_t TLineCursor::BreakKindOf(int32_t Line, int32_t Index) const {
  if (IsHardBreakLine(Line, Index))
    return lbkHard;
  if (IsSoftBreakLine(Line, Index))
    return lbkSoft;
  return lbkNone;
}

// --- line cursor ---

void TLineCursor::MeasureCurrent() {
  // NextLine moves the offset it is given, so it works on a copy; LineOffset must stay at the
  // start of the line.
  int32_t p = LineOffset;
  Buffer->NextLine(p, LinePixels, LineLen);
  NextLineOffset = Max(p, LineOffset);
}

bool TLineCursor::IsLastLine() {
  const int32_t size = TextSize();
  // Both tests are needed. In a text of "ab" and CR LF the first line has its next offset at 4,
  // the size, but ends at 2, so the empty line at 4 still follows it.
  return NextLineOffset >= size && LineOffset + LineLen >= size;
}

bool TLineCursor::NextViewLine() {
  if (IsLastLine())
    return false;
  PrevLineOffset = LineOffset;
  LineOffset = NextLineOffset;
  MeasureCurrent();
  ++LineIndex;
  // Walking past the supposed last line proves that number too low, so counting is opened again.
  if (FormatDone && LineIndex > ViewLastLine())
    FormatDone = false;
  // CursorSection is the index of the last hard break at or before the cursor, -1 for none, so the
  // break that could start this line is the one after it.
  if (IsHardBreakLine(LineIndex, CursorSection + 1)) {
    ++LinePage;
    ++CursorSection;
    LineBreakKind = lbkHard;
  } else if (IsSoftBreakLine(LineIndex, CursorSection)) {
    ++LinePage;
    LineBreakKind = lbkSoft;
  } else {
    LineBreakKind = lbkNone;
  }
  return true;
}

bool TLineCursor::PrevViewLine() {
  // Equal offsets mean that no earlier line is known, as on the first line.
  if (LineOffset <= PrevLineOffset)
    return false;
  const int32_t oldLine = LineOffset;
  LineOffset = PrevLineOffset;
  if (PrevLineOffset < 1) {
    LineIndex = 0;
    LineOffset = 0;
    PrevLineOffset = 0;
    MeasureCurrent();
  } else {
    // PrevLineOffset is used up: find the start of the line before the new
    // current one by measuring forward from the start of its hard line.
    int32_t q = LineOffset;
    Buffer->PrevLineStart(q);
    PrevLineOffset = q;
    const int32_t size = TextSize();
    while (q < oldLine && q < size) {
      const int32_t start = q;
      int32_t w = 0, n = 0;
      Buffer->NextLine(q, w, n);
      if (q <= start)
        break;
      // If the scan starts at 100 and steps back from 200 to 150, the row at 100 becomes
      // PrevLineOffset, the row at 150 supplies width and length, and q ends at 200 as
      // NextLineOffset.
      if (start < LineOffset)
        PrevLineOffset = start;
      else if (start == LineOffset) {
        LinePixels = w;
        LineLen = n;
      }
    }
    NextLineOffset = q;
    --LineIndex;
  }
  if (IsHardBreakLine(LineIndex, CursorSection)) {
    LineBreakKind = lbkHard;
  } else if (IsHardBreakLine(LineIndex + 1, CursorSection)) {
    // A hard break was stepped over.
    --LinePage;
    --CursorSection;
    LineBreakKind = IsSoftBreakLine(LineIndex, CursorSection) ? lbkSoft : lbkNone;
  } else if (IsSoftBreakLine(LineIndex, CursorSection)) {
    LineBreakKind = lbkSoft;
  } else {
    LineBreakKind = lbkNone;
    // The line just left had started a page by count, so the page number drops with it.
    if (IsSoftBreakLine(LineIndex + 1, CursorSection))
      --LinePage;
  }
  LinePage = Max(1, LinePage);
  return true;
}

void TLineCursor::ResetLineCursor() {
  // The resync point stays: it is the caret's line, wherever the cursor goes
  // (painting the first row resets the cursor too).
  NextLineOffset = PrevLineOffset = LineOffset = 0;
  LineIndex = 0;
  if (Buffer->IsPageBreak(0)) {
    CursorSection = 0;
    LinePage = 2;
    LineBreakKind = lbkHard;
  } else {
    CursorSection = -1;
    LinePage = 1;
    LineBreakKind = lbkNone;
  }
  MeasureCurrent();
}

void TLineCursor::SeekOffset(int32_t Offset) {
  if (TextSize() == 0 || Offset < 1) {
    RestartFormatting();
    return;
  }
  while (Offset < LineOffset)
    if (!PrevViewLine())
      break;
  // An offset at or past the end of the text leaves the cursor on the last line, where
  // NextViewLine refuses to go on.
  while (Offset >= NextLineOffset)
    if (!NextViewLine())
      break;
}

// Finds a line by offset alone. Apart from the reset for offsets below 1, LineIndex is left as it
// is, so the caller sets it first: section and break kind are derived from it at the end.
void TLineCursor::SeekLineNear(int32_t Offset) {
  if (Offset < 1) {
    ResetLineCursor();
    return;
  }
  Offset = Min(Offset, TextSize());
  // Wrapped rows can only be found by measuring from the start of a hard line, hence the way back
  // before going forward.
  int32_t p = Offset;
  Buffer->PrevLineStart(p);
  Buffer->PrevLineStart(p);
  PrevLineOffset = LineOffset = p;
  MeasureCurrent();
  while (Offset >= NextLineOffset && !IsLastLine()) {
    PrevLineOffset = LineOffset;
    LineOffset = NextLineOffset;
    MeasureCurrent();
  }
  const auto it = std::upper_bound(HardBreaks.begin(), HardBreaks.end(), LineIndex);
  CursorSection = static_cast<int32_t>(it - HardBreaks.begin()) - 1;
  LineBreakKind = BreakKindOf(LineIndex, CursorSection);
}

void TLineCursor::StepToLine(int32_t Line) {
  while (LineIndex < Line)
    if (!NextViewLine())
      break;
  while (LineIndex > Line)
    if (!PrevViewLine())
      break;
}

// Chooses the cheapest way to Line: reset for the first line, a walk within two screens, a seek
// from the end when Line is near it, and otherwise an estimate. StepToLine then covers whatever
// distance is left.
void TLineCursor::LoadLine(int32_t Line, int32_t& Width, int32_t& Len) {
  if (Line != LineIndex) {
    const int32_t reach = 2 * ViewVisibleLines();
    if (Line <= 0) {
      ResetLineCursor();
    } else if (std::abs(static_cast<int64_t>(LineIndex) - Line) > reach) {
      const int32_t last = ViewLastLine();
      if (static_cast<int64_t>(Line) + reach >= last) {
        SeekLastLine();
      } else {
        // A far jump: estimate where the line starts instead of walking.
        LineIndex = Line;
        // A guess from the average page length, held until the count reaches this line.
        LinePage = Line / Max(1, AvgLinesPerPage) + 1;
        SeekLineNear(static_cast<int32_t>(
            std::trunc(static_cast<double>(TextSize()) * (static_cast<double>(Line) / last))));
        // Set before the call below: with the flag on, a target the count has already passed sends
        // it back to 0, so it meets the cursor again and corrects the estimated number.
        LineNosUnknown = true;
        InvalidateFormatting(LineOffset);
      }
    }
    StepToLine(Line);
    if (LineIndex > FormatLine && !LineNosUnknown && FormatDone) {
      FormatLine = LineIndex;
      FormatOffset = LineOffset;
    }
  }
  Width = LinePixels;
  Len = LineLen;
}

void TLineCursor::SeekLastLine() {
  if (!FormatDone)
    LineNosUnknown = true;
  // Needed before the seek, which derives the section from it, and again at the end, since the
  // seek resets the index to 0 for a text of one byte or none.
  LineIndex = ViewLastLine();
  SeekLineNear(TextSize() - 1);
  // The offset before the end lies on the line before an empty last line.
  while (!IsLastLine()) {
    PrevLineOffset = LineOffset;
    LineOffset = NextLineOffset;
    MeasureCurrent();
  }
  LineIndex = ViewLastLine();
  LinePage = ViewPageTotal();
}

// --- formatter ---

void TLineCursor::CountPage() {
  ++PageCount;
  AvgLinesPerPage = Max(1, FormatLine / PageCount);
  const int32_t top = ViewTopLine();
  if (top <= FormatLine && FormatLine < top + PageLines())
    RepaintView();
}

void TLineCursor::MarkLineNosKnown() {
  LineNosUnknown = false;
  ForgetReportedCaret();
  RepaintView();
}

void TLineCursor::FormatLines() {
  // A nested call returns at once. The same depth makes the invalidating methods do nothing during
  // a pass, so the count is not moved under the loop.
  if (FormatDepth > 0)
    return;
  ++FormatDepth;
  struct TDepth {
    int32_t& D;
    ~TDepth() { --D; }
  } depth{FormatDepth};

  const int32_t size = TextSize();
  if (FormatOffset == 0 && HardBreaks.empty() && Buffer->IsPageBreak(0)) {
    HardBreaks.push_back(0);
    if (LineIndex >= FormatLine)
      CursorSection = 0;
    CountPage();
    FormatBreakKind = lbkHard;
  }
  // Lines that cannot be wider than the widest met so far need no width.
  int32_t widest = ViewWidestLine();
  // Measures the line at From; true when it is a form feed. Past the end of
  // the text a line is empty and stays where it is, as NextLine leaves it.
  auto measure = [&](int32_t From, int32_t& Next, int32_t& Len) {
    TLinesBuffer::TLineStep step;
    if (Buffer->NextLines(From, &step, 1, widest) < 1) {
      Next = From;
      Len = 0;
      return false;
    }
    Next = Max(step.Next, From);
    Len = step.Count;
    if (step.Width > 0) {
      WidenTo(step.Width);
      widest = Max(widest, step.Width);
    }
    return step.PageBreak;
  };
  int32_t next = 0, len = 0;
  measure(FormatOffset, next, len);
  if (ViewMouseBusy())
    return;

  // The next line that starts a page by count, so that no line needs a
  // division: soft breaks fall every lpp lines after the last hard one.
  const int32_t lpp = PageLines();
  auto nextSoftAfter = [&](int32_t Line) {
    const int32_t h = HardBreaks.empty() ? 0 : HardBreaks.back();
    return h + (Max(Line, h) - h) / lpp * lpp + lpp;
  };
  int32_t nextSoft = nextSoftAfter(FormatLine);
  for (int counted = 0;;) {
    // The top line is shifted before the caret line is overwritten, as the shift needs the old
    // value: a caret estimated at 1000 and counted at 1012 moves a top line of 990 to 1002.
    if (FormatOffset == ResyncOffset) {
      // The true line number replaces the estimate; the screen keeps its rows.
      SetViewTopLine(ViewTopLine() + FormatLine - ViewCaretLine());
      SetViewCaretPage(PageCount);
      SetViewCaretLine(FormatLine);
    }
    // The count has met the cursor, which takes over the exact line, page and section.
    if (FormatOffset == LineOffset) {
      LineIndex = FormatLine;
      LinePage = PageCount;
      LineBreakKind = FormatBreakKind;
      CursorSection = static_cast<int32_t>(HardBreaks.size()) - 1;
    }
    if (SelStartOffset >= FormatOffset && SelStartOffset <= FormatOffset + len)
      SetViewSelLine(slStart, FormatLine);
    if (SelEndOffset >= FormatOffset && SelEndOffset <= FormatOffset + len)
      SetViewSelLine(slEnd, FormatLine);

    const bool atEnd = next >= size && FormatOffset + len >= size;
    if (atEnd && !FormatDone) {
      SetViewLastLine(FormatLine);
      FormatDone = true;
      SetViewPageTotal(PageCount);
      SetVertBarPosition(ViewTopLine());
    }
    // At the end every line has been counted, so the numbers are known even
    // when an offset lies past the last line's start.
    if (LineNosUnknown &&
        (atEnd || (FormatOffset >= LineOffset && FormatOffset >= ResyncOffset &&
                   FormatOffset >= SelEndOffset))) {
      MarkLineNosKnown();
      if (FormatDone)
        break;
    }
    if (atEnd || counted >= PassLines)
      break;

    // The lines after this one that start no page and hold none of the
    // offsets watched above are passed in one go: only their widths count.
    const int32_t quiet = Min(PassLines, counted + (nextSoft - FormatLine)) - counted - 1;
    if (quiet > 0) {
      int32_t watch = size;
      for (const int32_t x : {ResyncOffset, LineOffset, SelStartOffset, SelEndOffset})
        if (x >= next)
          watch = Min(watch, x);
      // The line that passes the furthest of these three offsets must not be skipped, since the
      // check above declares the numbers known there.
      if (LineNosUnknown) {
        const int32_t known = Max(Max(LineOffset, ResyncOffset), SelEndOffset);
        watch = known <= next ? next : Min(watch, known);
      }
      int32_t w = widest;
      const int32_t passed = Buffer->PassLines(next, quiet, watch, w);
      if (w > widest) {
        WidenTo(w);
        widest = w;
      }
      FormatLine += passed;
      counted += passed;
    }
    ++counted;
    FormatOffset = next;
    ++FormatLine;
    const bool pageBreak = measure(FormatOffset, next, len);
    if (pageBreak) {
      HardBreaks.push_back(FormatLine);
      CountPage();
      FormatBreakKind = lbkHard;
      nextSoft = nextSoftAfter(FormatLine);
    } else if (FormatLine == nextSoft) {
      CountPage();
      FormatBreakKind = lbkSoft;
      nextSoft += lpp;
    } else {
      FormatBreakKind = lbkNone;
    }
  }
}

void TLineCursor::InvalidateFormatting(int32_t Offset) {
  if (FormatDepth > 0)
    return;
  // Nothing counted so far is affected, so the position of the count is kept.
  if (Offset >= FormatOffset) {
    // A change on the last counted line can add lines after it: count on.
    if (FormatDone)
      FormatDone = false;
    return;
  }
  // The caret's line can serve as a restart point only if its number is exact and the change does
  // not lie before it; otherwise counting begins again at the top.
  if (LineNosUnknown || Offset < ResyncOffset || ResyncOffset < 1) {
    FormatOffset = FormatLine = 0;
    FormatBreakKind = lbkNone;
    PageCount = 1;
    HardBreaks.clear();
    CursorSection = -1;
  } else {
    PageCount = Max(1, ResyncPage);
    FormatOffset = ResyncOffset;
    FormatLine = ViewCaretLine();
    // Breaks after the restart line will be found again and would be doubled. One on the line
    // itself stays, because the loop adds breaks only for lines after it.
    while (!HardBreaks.empty() && HardBreaks.back() > FormatLine)
      HardBreaks.pop_back();
    CursorSection = static_cast<int32_t>(HardBreaks.size()) - 1;
    FormatBreakKind = BreakKindOf(FormatLine, CursorSection);
  }
  FormatDone = false;
  LineNosUnknown = true;
}

// Like InvalidateFormatting, but resumes at a line whose number and page the caller knows. Offset
// has to be the start of that view line, since the next pass measures from it.
void TLineCursor::InvalidateFormattingAt(int32_t Offset, int32_t Line, int32_t Page) {
  if (FormatDepth > 0)
    return;
  if (Offset < 1 || LineNosUnknown || Offset >= FormatOffset) {
    InvalidateFormatting(Offset);
    return;
  }
  FormatOffset = Offset;
  FormatLine = Line;
  PageCount = Max(1, Page);
  while (!HardBreaks.empty() && HardBreaks.back() > Line)
    HardBreaks.pop_back();
  CursorSection = static_cast<int32_t>(HardBreaks.size()) - 1;
  FormatBreakKind = BreakKindOf(Line, CursorSection);
  FormatDone = false;
  LineNosUnknown = true;
}

void TLineCursor::EstimateLineCount() {
  if (FormatDone)
    return;
  if (TextSize() == 0) {
    SetViewLastLine(0);
    SetViewPageTotal(1);
    return;
  }
  FormatLines();
  // A finished count needs no estimate, and an offset of 0 cannot be divided by.
  if (FormatDone || FormatOffset <= 0)
    return;
  // Scales the counted part up to the whole text: 1,000 lines in the first 50,000 of 1,000,000
  // bytes give 20,000 lines.
  const int32_t estimate = static_cast<int32_t>(std::trunc(
      static_cast<double>(TextSize()) / FormatOffset * static_cast<double>(FormatLine)));
  const int32_t old = ViewLastLine();
  const int32_t reach = 2 * ViewVisibleLines();
  const int32_t delta = estimate - old;
  // Lines near the old end stay near the new end.
  auto shifted = [&](int32_t Line) {
    return Line > reach && std::abs(static_cast<int64_t>(Line) - old) <= reach ? Line + delta : Line;
  };
  SetViewTopLine(shifted(ViewTopLine()));
  LineIndex = shifted(LineIndex);
  SetViewCaretLine(shifted(ViewCaretLine()));
  for (int which : {slStart, slEnd, slAnchor})
    SetViewSelLine(which, shifted(ViewSelLine(which)));
  SetViewLastLine(estimate);
  SetViewPageTotal(estimate / PageLines() + 1);
}

void TLineCursor::RestartFormatting() {
  LineNosUnknown = false;
  ResetLineCursor();
  EstimateLineCount();
}

void TLineCursor::ResetCursorState() {
  NextLineOffset = PrevLineOffset = LineOffset = 0;
  LineLen = LinePixels = 0;
  // Makes EstimateLineCount return at once until an invalidation clears it.
  FormatDone = true;
  FormatOffset = FormatLine = 0;
  FormatBreakKind = lbkNone;
  PageCount = LinePage = AvgLinesPerPage = 1;
  LineNosUnknown = false;
  SelStartOffset = SelEndOffset = ResyncOffset = ResyncPage = 0;
  HardBreaks.clear();
  CursorSection = -1;
  LineBreakKind = lbkNone;
  LineIndex = 0;
}

// --- offsets and positions ---

void TLineCursor::PosFromOffset(int32_t Offset, int32_t& Col, int32_t& Line) {
  SeekOffset(Offset);
  // Not limited to the line's length: an offset inside the line break gives a column beyond
  // LineLen.
  Col = Offset - LineOffset;
  Line = LineIndex;
}

int32_t TLineCursor::OffsetOfLineCol(int32_t Col, int32_t Line) {
  StepToLine(Line);
  // A column outside the line is moved to its nearer end, and a line past the last one gives an
  // offset on the last.
  return LineOffset + Min(Max(Col, 0), LineLen);
}

// --- words ---

bool TLineCursor::IsWordAt(int32_t Offset) {
  // The range is tested first so that no character outside the text is read.
  return Offset >= 0 && Offset < TextSize() &&
         IsWordChar(static_cast<unsigned char>(*Buffer->GetCharPtr(Offset)));
}

int32_t TLineCursor::WordEndOffset(int32_t Offset) {
  const int32_t size = TextSize();
  Offset = Max(Offset, 0);
  while (Offset < size && IsWordAt(Offset))
    ++Offset;
  return Offset;
}

// In "foo bar", offset 3 gives 0, while 4 and 5 both give 4. With no word before it the result is
// 0.
int32_t TLineCursor::PrevWordStartOffset(int32_t Offset) {
  if (Offset >= TextSize())
    Offset = TextSize() - 1;
  while (Offset >= 0 && !IsWordAt(Offset))
    --Offset;
  while (Offset >= 0 && IsWordAt(Offset))
    --Offset;
  return Offset + 1;
}

// In "foo bar", offset 1 gives 4; without a further word the result is the text size.
int32_t TLineCursor::NextWordStartOffset(int32_t Offset) {
  const int32_t size = TextSize();
  Offset = WordEndOffset(Offset);
  while (Offset < size && !IsWordAt(Offset))
    ++Offset;
  return Offset;
}

// --- saving as displayed ---

void TLineCursor::WriteDisplayLines(TLinesBuffer& Text, TStream& Dest,
                                    const std::function<bool(int32_t Done)>& Continue) {
  // Each view line is followed by CR LF unless the text ends with it, so a wrap becomes a real
  // line break in Dest.
  static const char CRLF[2] = {'\r', '\n'};
  const int32_t size = Text.Size();
  std::vector<char> chunk(8192);
  int32_t pos = 0;
  int32_t lineEnds = 0;
  for (;;) {
    const int32_t start = pos;
    int32_t width = 0, count = 0;
    Text.NextLine(pos, width, count);
    for (int32_t at = start; at < start + count;) {
      // A copy may deliver less than asked for; the loop goes on from what arrived.
      const int32_t n = Text.CopyToBuffer(chunk.data(), at, Min(start + count - at, 8192));
      if (n <= 0)
        throw EReadError();
      Dest.Write(chunk.data(), n);
      at += n;
    }
    // The text ends with this line unless a line break follows it.
    if (pos >= size && start + count >= size)
      break;
    // Asked at the first line end and at each hundredth after it. A refusal raises, and what was
    // written stays in Dest.
    if (lineEnds % 100 == 0 && Continue && !Continue(pos))
      throw ESaveAborted();
    ++lineEnds;
    Dest.Write(CRLF, 2);
    // Ends the loop if NextLine made no progress.
    if (pos <= start)
      break;
  }
}

} // namespace velanu
