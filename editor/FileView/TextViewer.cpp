/*
 * Joins a text store to a scrolling view: it turns offsets into line and column points and back,
 * and wraps, paints, searches and saves the text. Painting, measuring and navigation share one
 * line cursor (LineOffset, LineIndex, LineLen, LinePage), so a method first seats it on the line
 * it needs and leaves it where its walk ended. Offsets outlast a change of wrapping while points
 * do not, so layout changes read the caret's offset first and hand it to ResyncCaret afterwards.
 * After a far jump or a new wrap width, line numbers are estimates that AppIdle has formatted
 * piece by piece while the view has the focus.
 */
#include "editor/FileView/TextViewer.h"

#include "editor/TextBuff/SearchBlock.h"
#include "platform/qt/Beep.h"
#include "platform/qt/IdleHook.h"
#include "platform/qt/Printer.h"
#include "platform/qt/QtTextMetrics.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>

namespace velanu {

namespace {

// Lets the text store write into a standard stream.
class TOStreamAdapter : public TStream {
public:
  explicit TOStreamAdapter(std::ostream& S) : S_(S) {}
  // Output only ever goes to the end, so the position reached is also the size.
  int64_t GetSize() const override { return FPosition; }
  void SetSize(int64_t) override {}
  int32_t ReadAt(int64_t, void*, int32_t) override { throw EReadError(); }
  // The offset is ignored and bytes land wherever the stream stands, so this suits front-to-back
  // writing only. The state is tested after each block, which turns a failed write into an
  // exception instead of a silently shortened text.
  void WriteAt(int64_t, const void* Buffer, int32_t Count) override {
    S_.write(static_cast<const char*>(Buffer), Count);
    if (!S_)
      throw EWriteError();
  }

private:
  // Borrowed: the stream must outlive the adapter.
  std::ostream& S_;
};

} // namespace

TTextViewer::TTextViewer(QWidget* AOwner) : TLinesViewer(AOwner) {
  // Without a store there is nothing to format yet; SetMaxLineLength clears this once a text that
  // is not empty arrives.
  FormatDone = true;
  PageBreakFont = font();
  PageBreakFont.setPointSize(8);
  PageBreakFont.setWeight(QFont::Normal);
  PageBreakFont.setItalic(false);
  ScreenFont = std::make_unique<TQtTextMetrics>(ShownFont(), viewport());
  PrinterFont = std::make_unique<TQtTextMetrics>(font(), &Printer());
  connect(&TPrinterNotice::Instance(), &TPrinterNotice::Changed, this, [this] { PrinterChanged(); });
  SetCursor(Qt::IBeamCursor);
}

// The idle handler installed by FocusGot captures this, so it has to be taken out before the
// object goes.
TTextViewer::~TTextViewer() {
  if (IdleHooked)
    TIdleHook::SetOnIdle(SavedOnIdle);
  // The store holds plain pointers to the metrics members and callbacks into this view, so it is
  // destroyed while those still exist.
  OwnedBuffer.reset();
  Buffer = nullptr;
}

// --- text store and metrics ---

void TTextViewer::SetBuffer(std::unique_ptr<TLinesBuffer> NewBuffer) {
  // Takes ownership and destroys the previous store. Null is allowed and leaves a view without
  // text, which is why the other methods test Buffer before they use it.
  OwnedBuffer = std::move(NewBuffer);
  Buffer = OwnedBuffer.get();
  if (!Buffer)
    return;
  // Metrics come before the wrap mode, because setting the mode below measures lines with them.
  Buffer->SetCanvas(&Measures());
  Buffer->SetPrinter(PrinterFont.get());
  Buffer->OnSearchStatus = [this](TLinesBuffer*, int32_t Done, bool& Cancelled) {
    BufferSearchStatus(Done, Cancelled);
  };
  Buffer->OnChange = [this](TTextBuffer* Sender) { BufferChanged(Sender); };
  ResetCursorState();
  ResetLineCursor();
  SetState(stEmpty, Buffer->Size() == 0);
  // Setting the unchanged mode again passes it on to the new store, which has not been told of it.
  SetWrapMode(WrapMode);
  if (HandleAllocated())
    SetMaxLineLength(MaxLineLength);
}

void TTextViewer::SetMetrics(std::unique_ptr<TCharMetrics> NewMetrics) {
  // The old metrics are held until the method returns, so the store is switched to the new ones
  // before the object it pointed at is destroyed.
  std::unique_ptr<TCharMetrics> old = std::move(FixedMetrics);
  FixedMetrics = std::move(NewMetrics);
  if (Buffer)
    Buffer->SetCanvas(&Measures());
  FontChanged();
}

void TTextViewer::ApplyMetricsFont() {
  ScreenFont->SetFont(ShownFont());
  // The page is not zoomed: the printer measures the control's own font.
  PrinterFont->SetFont(font());
  // Fixed metrics override the line height and character width derived from the font. The width is
  // kept at 1 or more because wrap widths and scroll steps are multiples of it.
  if (FixedMetrics) {
    SetLineHeight(FixedMetrics->Height());
    AvgCharWidth = Max(1, FixedMetrics->AverageCharWidth());
    HorzScrollBar->ClickSize = AvgCharWidth;
  }
  if (Buffer)
    Buffer->FontChanged();
}

void TTextViewer::FontChanged() {
  TLinesViewer::FontChanged();
  // Metrics first, then wrapping: the wrap width is computed from AvgCharWidth, so the other order
  // would wrap by the old font.
  ApplyMetricsFont();
  SetWrapMode(WrapMode);
  InvalidateFormatting(0);
}

void TTextViewer::CreateWnd() {
  TLinesViewer::CreateWnd();
}

// --- wrapping ---

void TTextViewer::SetMaxLineLength(int32_t N) {
  MaxLineLength = N;
  if (!Buffer)
    return;
  switch (WrapMode) {
  // Nothing bounds the lines here, so the widest one starts at 0 and grows through WidenTo as
  // lines are measured.
  case opNone:
    Buffer->SetMaxWidth(0);
    WidestLine = 0;
    break;
  case opWrapScreenWidth: {
    // A narrow or minimised window still wraps after one character at least.
    const int32_t w = Max(ClientWidth() - 1 - LeftMargin - RightMargin, AvgCharWidth);
    // With a client width of 800 and margins of 10 each, lines wrap at 800 - 1 - 10 - 10 = 779
    // pixels.
    WidestLine = w;
    Buffer->SetMaxWidth(w);
    break;
  }
  case opAbsoluteWrap:
    // With a left margin of 10, characters 8 wide and N = 80 this gives 10 + 8 * 80 = 650.
    WidestLine = LeftMargin + AvgCharWidth * N;
    Buffer->SetMaxWidth(WidestLine);
    if (OnWrapModeChange)
      OnWrapModeChange(this);
    break;
  case opPrinter: {
    // The printer's text width in its own pixels, as the printer's widths
    // measure lines; the widest line is that width on the screen.
    const int32_t w = Max(1, PrinterPageWidth - PrintMarginRect.Left - PrintMarginRect.Right);
    Buffer->SetMaxWidth(w);
    // Converts by way of characters: 4800 printer pixels at 60 per character are 80 characters,
    // which at 8 screen pixels each make 640.
    WidestLine = int32_t(std::lround(double(w) / Buffer->GetActualCharWidth() * Buffer->GetAverageCharWidth()));
    break;
  }
  }
  // The new width moves the line starts, so the cursor is seated again on a line near its old
  // offset. Its line number is put back unchanged and is from then on only an estimate.
  const int32_t line = LineIndex;
  SeekLineNear(LineOffset);
  LineIndex = line;
  HorzScrollBar->SetLimit(Max(WidestLine, ClientWidth() - 1));
  InvalidateFormatting(0);
  FormatDone = Buffer->Size() == 0;
  EstimateLineCount();
}

void TTextViewer::SetWrapMode(TWrapModes Mode) {
  WrapMode = Mode;
  // Read before the store changes mode, as the caret's column has meaning only in the old line
  // layout.
  const int32_t offset = GetCaretOffset();
  if (Buffer)
    Buffer->SetMode(Mode == opPrinter ? lbPrinter : lbDisplay);
  // Wrap widths depend on the window, so until there is one the mode is merely stored and passed
  // to the store.
  if (HandleAllocated()) {
    SetMaxLineLength(MaxLineLength);
    ResyncCaret(offset);
    InvalidateAll();
  }
  if (OnWrapModeChange)
    OnWrapModeChange(this);
}

void TTextViewer::SetShowPageBreaks(TPageBreakDisplayModes Mode) {
  ShowPageBreaks = Mode;
  InvalidateAll();
}

void TTextViewer::SetShowLineBreaks(bool Value) {
  ShowLineBreaks = Value;
  InvalidateAll();
}

void TTextViewer::UpdateHorzPage() {
  const int32_t offset = GetCaretOffset();
  TLinesViewer::UpdateHorzPage();
  // Wrapping at the window's width sets the range itself. The range of the
  // old width is not set first: past the new page it would show the bar,
  // and the resize that showing it causes happens inside the bar's own
  // update, where the range set for the new width cannot reach the screen.
  if (WrapMode == opWrapScreenWidth)
    SetMaxLineLength(MaxLineLength);
  else
    HorzScrollBar->SetLimit(WidestLine + LeftMargin + AvgCharWidth);
  ResyncCaret(offset);
}

void TTextViewer::WidenTo(int32_t W) {
  // The range only grows here. When wrapping at the window's width the scroll range is left alone,
  // since SetMaxLineLength has already fitted it to the window.
  if (W > WidestLine) {
    WidestLine = W;
    if (WrapMode != opWrapScreenWidth)
      HorzScrollBar->SetLimit(W + LeftMargin + AvgCharWidth);
  }
}

// --- painting ---

void TTextViewer::PaintLines(int32_t Y, int32_t FirstLine, int32_t Count) {
  QPainter* canvas = Canvas();
  if (!Buffer || !canvas)
    return;
  QPainter& p = *canvas;
  if (PrinterCanvas()) {
    // The text is laid out for the printer meanwhile; EndPrint repaints.
    p.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
    return;
  }
  int32_t w, n;
  // Seats the shared cursor on the first row; the loop then moves it one view line per row and
  // leaves it on the last row reached.
  LoadLine(FirstLine, w, n);
  const int32_t cw = ClientWidth();
  const int32_t ch = ClientHeight();
  const QBrush brush = palette().brush(QPalette::Base);
  if (WrapMode == opWrapScreenWidth && RightMargin >= 1)
    p.fillRect(QRect(cw - RightMargin, 0, RightMargin, ch), brush);
  // The margin scrolls away with the text: a margin of 20 scrolled by 15 leaves a strip of 5, and
  // scrolled by 30 leaves none, while x0 below goes on to -10.
  const int32_t margin = Max(0, LeftMargin - HorzOffset);
  if (margin > 0)
    p.fillRect(QRect(0, 0, margin, ch), brush);

  p.setFont(ShownFont());
  p.setPen(palette().color(QPalette::Text));
  TGlyphCanvas text(p, *ScreenFont, Measures().Ascent());
  const int32_t x0 = LeftMargin - HorzOffset;
  const int32_t size = Buffer->Size();
  int32_t y = Y;
  for (int32_t i = 0; i < Count; ++i, y += LineHeight) {
    const bool hardRow = LineBreakKind == lbkHard || Buffer->IsPageBreak(LineOffset);
    if (hardRow) {
      DrawPageBreak(p, y);
    } else {
      // Only what can show: a very long line is drawn up to the window's edge.
      int32_t shown = LineLen;
      if (LinePixels > cw - x0) {
        int32_t q = LineOffset, reached;
        Buffer->PosFromX(q, cw - x0, reached);
        // The extra character is the one the window's edge cuts through. If the line starts at
        // 1000 and the edge falls in the character at 1100, 101 characters are drawn.
        shown = Min(LineLen, q - LineOffset + 1);
      }
      Buffer->Draw(text, x0, y, LineOffset, shown);
      DrawLineEnd(p, y);
    }
    if (SelMode != selNone && SelStart.Y <= LineIndex) {
      // If the selection ended above this line, reaches is false and nothing is inverted. Left and
      // right are pixels from the start of the text; x0 is added only when the bar is filled.
      const bool reaches = SelEnd.Y >= LineIndex;
      int32_t left, right = 0;
      if (SelMode == selColumn)
        left = ColumnLeft;
      else if (SelStart.Y < LineIndex)
        left = 0;
      else
        left = Buffer->TextWidth(LineOffset, LineOffset + Min(SelStart.X, LineLen));
      if (reaches) {
        if (SelMode == selColumn) {
          right = ColumnRight;
        } else if (SelEnd.Y > LineIndex) {
          // A page break row has no text to measure, so a selection running through it covers the
          // row to the window's edge.
          if (hardRow) {
            right = cw - x0;
          } else {
            // A line whose next line starts beyond its own text ends in a real break, so the bar
            // also takes in the mark drawn for it. A wrapped line has no mark and stops at its
            // text.
            right = LinePixels;
            if (ShowLineBreaks && LineOffset + LineLen != NextLineOffset)
              right += Buffer->GetCharWidth(182);
          }
        } else {
          right = Buffer->TextWidth(LineOffset, LineOffset + Min(SelEnd.X, LineLen));
        }
      }
      if (SelMode == selColumn) {
        // Over the characters the block's commands take (ColumnText.h): a
        // bound inside the line moves to the left edge of the character it
        // cuts; past the line's end the block is its bounds.
        auto edge = [&](int32_t X) {
          int32_t q = LineOffset, w = X;
          if (X < LinePixels)
            Buffer->PosFromX(q, X, w);
          return w;
        };
        left = edge(left);
        right = edge(right);
      }
      if (reaches && right > left) {
        // XOR with white inverts text and background alike. The mode is set back straight
        // afterwards, or the next row would be drawn inverted as well.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(left + x0, y, right - left, LineHeight), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
    }
    if (IsLastLine() || LineOffset >= size)
      break;
    NextViewLine();
  }
}

void TTextViewer::DrawPageBreak(QPainter& P, int32_t Y) {
  const int32_t cw = ClientWidth();
  const int32_t y2 = Y + LineHeight / 2;
  QPen pen(palette().color(QPalette::Text));
  pen.setStyle(HardPageBreakStyle);
  P.setPen(pen);
  P.drawLine(0, y2, cw, y2);
  P.save();
  P.setFont(PageBreakFont);
  const QFontMetrics fm(PageBreakFont);
  const QString caption = QStringLiteral("Page Break");
  // The box is centred and filled with the background before the caption is drawn, which cuts a
  // gap into the line: a caption 60 wide in a window of 800 starts at 370.
  QRect r = fm.boundingRect(caption);
  r.moveTo(cw / 2 - r.width() / 2, Y);
  P.fillRect(r, palette().brush(QPalette::Base));
  P.drawText(r, Qt::AlignHCenter | Qt::AlignTop, caption);
  P.restore();
  // The line's pen was set before the save, so restore brings that one back; the text pen has to
  // be set again for the rows that follow.
  P.setPen(palette().color(QPalette::Text));
}

void TTextViewer::DrawLineEnd(QPainter& P, int32_t Y) {
  const int32_t x = LeftMargin + LinePixels - HorzOffset;
  if (ShowLineBreaks) {
    TGlyphCanvas text(P, *ScreenFont, Measures().Ascent());
    // The first mark shows the end of the text, the second a real line break. A wrapped line meets
    // neither condition and gets no mark.
    if (IsLastLine() && LineOffset + LineLen >= Buffer->Size())
      text.Mark(x, Y, char(164));
    else if (LineOffset + LineLen != NextLineOffset)
      text.Mark(x, Y, char(182));
  }
  // A soft break is drawn along the top edge of the page's first line and takes no row of its own,
  // unlike a hard break.
  if (LineBreakKind == lbkSoft &&
      (ShowPageBreaks == pbAlways || (ShowPageBreaks == pbWYSIWYG && WrapMode == opPrinter))) {
    QPen pen(palette().color(QPalette::Text));
    pen.setStyle(SoftPageBreakStyle);
    P.setPen(pen);
    P.drawLine(0, Y, ClientWidth(), Y);
    P.setPen(palette().color(QPalette::Text));
  }
}

// --- pointer, focus, zoom, idle ---

void TTextViewer::UpdateMouseCursor(int32_t X, int32_t) {
  const int32_t cw = ClientWidth();
  const bool screenWrap = WrapMode == opWrapScreenWidth;
  // The margin line is a single pixel column: with a client width of 800 and a right margin of 10,
  // X = 790 is on the line and X = 791 is already in the margin.
  SetCursorState(1u << csOnMarginLine,
                 DragMargin && (X == LeftMargin - HorzOffset || (screenWrap && X == cw - RightMargin)));
  SetCursorState(1u << csInMargin,
                 (screenWrap && X > cw - RightMargin) || X < Max(0, LeftMargin - HorzOffset));
}

void TTextViewer::FocusGot() {
  TLinesViewer::FocusGot();
  // The IdleHooked test keeps a second focus event from saving this view's own handler as the
  // previous one, which AppIdle would then call without end.
  if (AutoIdle && !IdleHooked) {
    SavedOnIdle = TIdleHook::OnIdle();
    TIdleHook::SetOnIdle([this](QCoreApplication*, bool& Done) { AppIdle(Done); });
    IdleHooked = true;
  }
  CaretMoved();
}

void TTextViewer::FocusLost() {
  TLinesViewer::FocusLost();
  if (IdleHooked) {
    TIdleHook::SetOnIdle(SavedOnIdle);
    SavedOnIdle = nullptr;
    IdleHooked = false;
  }
}

void TTextViewer::ZoomChanged(int32_t OldZoom) {
  TLinesViewer::ZoomChanged(OldZoom);
  // Column bounds are kept in pixels, so a zoom makes them stale, while stream selections live by
  // offsets and need nothing. The bounds are swapped if the start corner lies to the right of the
  // end corner.
  if (SelMode == selColumn && Buffer) {
    // Each bound is measured on its own corner's line.
    SeekOffset(SelEndOffset);
    ColumnRight = Buffer->TextWidth(LineOffset, SelEndOffset);
    SeekOffset(SelStartOffset);
    ColumnLeft = Buffer->TextWidth(LineOffset, SelStartOffset);
    if (ColumnLeft > ColumnRight)
      std::swap(ColumnLeft, ColumnRight);
  }
}

void TTextViewer::AppIdle(bool& Done) {
  if (!Buffer) {
    Done = true;
    return;
  }
  // One piece of formatting is done per idle call, and Done = false asks for another, so long
  // texts are worked through without blocking input.
  if (LineNosUnknown || !FormatDone) {
    FormatLines();
    // The caret has not moved, but its line and page numbers may have been estimates until now, so
    // they are reported again.
    if (!LineNosUnknown && FormatDone)
      CaretMoved();
    Done = false;
  } else {
    Done = true;
  }
  const TPoint caret{CaretCol, CaretLine};
  // Comparing with the last reported position gives one report per change, however many idle calls
  // pass.
  if (!(caret == ReportedCaret)) {
    ReportedCaret = caret;
    CaretMoved();
  }
  if (IdleHooked && SavedOnIdle) {
    // The earlier handler is chained, and idling ends only when both are done. Starting from true
    // means a handler that leaves the flag alone does not keep the loop running.
    bool other = true;
    SavedOnIdle(QCoreApplication::instance(), other);
    Done = Done && other;
  }
}

// --- line information ---

void TTextViewer::GetLineInfo(int32_t Line, int32_t& Width, int32_t& Length, int32_t& Page,
                              int32_t& Section, int32_t& SectionStart) {
  if (!Buffer) {
    Width = Length = 0;
    Page = Section = 1;
    SectionStart = 0;
    return;
  }
  LoadLine(Line, Width, Length);
  // The caret's line may be one the formatter has not measured yet (a line
  // an edit just made, or one far ahead of the count): the horizontal range
  // takes it in before the caret is placed on it.
  WidenTo(Width);
  Page = LinePage;
  Section = CursorSection + 1;
  const int32_t count = static_cast<int32_t>(HardBreaks.size());
  // With hard breaks at 500 and 900, section 2 starts at 901 and section 0 at 0. The Min keeps the
  // index inside the list when the caret's section exceeds the known breaks.
  SectionStart = count > 0 && CaretSection > 0 ? HardBreaks[Min(CaretSection - 1, count - 1)] + 1 : 0;
  ResyncPage = LinePage;
  ResyncOffset = LineOffset;
}

int32_t TTextViewer::FirstLineOfPage(int32_t Page) {
  if (!Buffer)
    return 0;
  EnterBusy(PageTotal);
  try {
    // Pages are known only as far as the text has been formatted, so formatting runs on until the
    // wanted page is passed. A round that gets no further ends the loop, which would otherwise
    // never finish.
    while (!FormatDone && Page >= PageCount) {
      const int32_t before = FormatOffset;
      FormatLines();
      if (FormatOffset == before && !FormatDone)
        break;
    }
    // Backs up to the last line before the page, then steps forward onto the page's first line.
    // For page 3 from page 5 it stops at the end of page 2 and takes one step on; a page past the
    // end gives the last line.
    while (Page <= LinePage && PrevViewLine()) {
    }
    while (Page > LinePage && NextViewLine()) {
    }
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
  return LineIndex;
}

int32_t TTextViewer::PageOfLine(int32_t Line) {
  if (!Buffer)
    return 1;
  StepToLine(Line);
  return LinePage;
}

// --- positions ---

int32_t TTextViewer::GetTextSize() { return Buffer ? Buffer->Size() : 0; }

int32_t TTextViewer::GetSelLength() { return SelEndOffset - SelStartOffset; }

int32_t TTextViewer::PointToOffset(TPoint P) {
  if (!Buffer)
    return 0;
  // A selection corner already has its offset, so that is returned as stored. The cursor is still
  // moved to the line, because callers rely on it standing there as it does after the general
  // path.
  if (SelMode != selNone) {
    if (P == SelStart) {
      StepToLine(P.Y);
      return SelStartOffset;
    }
    if (P == SelEnd) {
      StepToLine(P.Y);
      return SelEndOffset;
    }
  }
  return OffsetOfLineCol(P.X, P.Y);
}

void TTextViewer::PosFromOffset(int32_t Offset, TPoint& Pos) {
  if (!Buffer) {
    Pos = TPoint{};
    return;
  }
  // An offset outside the text is pulled to its nearest end: in a text of 100, 250 becomes 100 and
  // -5 becomes 0.
  Offset = Max(0, Min(Offset, Buffer->Size()));
  TLineCursor::PosFromOffset(Offset, Pos.X, Pos.Y);
}

void TTextViewer::GotoOffset(int32_t Offset, bool Update) {
  TPoint p;
  PosFromOffset(Offset, p);
  // The line comes first, since a column can be placed only on the line the caret is on.
  GotoLine(p.Y);
  GotoColumn(p.X);
  if (Update && HandleAllocated())
    viewport()->update();
}

int32_t TTextViewer::GetCaretOffset() {
  if (!Buffer)
    return 0;
  SyncCursorToCaret();
  // Capped at the end of the text: a line starting at 95 with the caret in column 10 of a text of
  // 100 gives 100.
  return Min(LineOffset + Max(0, CaretCol), Buffer->Size());
}

int32_t TTextViewer::ColumnToX(int32_t Col) {
  if (!Buffer)
    return 0;
  SyncCursorToCaret();
  return Buffer->TextWidth(LineOffset, LineOffset + Max(0, Min(Col, LineLen)));
}

void TTextViewer::XToColumn(int32_t& X, int32_t& Col) {
  if (!Buffer) {
    X = 0;
    Col = 0;
    return;
  }
  SyncCursorToCaret();
  // Past the line's end the column is the line's length. X is pulled back to the text only in
  // WPMode and outside column selection; otherwise the caret may stand in the empty space.
  if (X > LineWidth) {
    if (WPMode && SelMode != selColumn)
      X = LineWidth;
    Col = LineLength;
    return;
  }
  if (X <= 0) {
    X = 0;
    Col = 0;
    return;
  }
  const int32_t wanted = X;
  int32_t q = LineOffset, reached = 0;
  Buffer->PosFromX(q, wanted, reached);
  X = reached;
  if (q >= Buffer->Size()) {
    Col = Buffer->Size() - LineOffset;
    return;
  }
  Col = q - LineOffset;
  // Rounds to the nearer edge by half an average character. With a width of 8 and a character
  // starting at 40, X = 45 moves on to the next column and X = 44 stays. X is returned as the edge
  // actually chosen.
  if (wanted - reached > AvgCharWidth / 2 && Col < LineLen) {
    ++Col;
    X = Buffer->TextWidth(LineOffset, LineOffset + Col);
  }
}

int32_t TTextViewer::OffsetOfPoint(TPoint Point, int32_t& Pad) {
  int32_t w, n;
  LoadLine(TopLine + Point.Y, w, n);
  const int32_t x = Point.X + HorzOffset;
  if (x <= LinePixels) {
    Pad = 0;
    int32_t q = LineOffset, reached;
    Buffer->PosFromX(q, x, reached);
    return Min(q, LineOffset + LineLen);
  }
  // Pad tells how many spaces would fill the gap between the line's end and the point: 50 pixels
  // past the end with spaces 8 wide give 6.
  Pad = (x - LinePixels) / Max(1, Buffer->GetCharWidth(' '));
  return LineOffset + LineLen;
}

void TTextViewer::SetSelection(TPoint Start, TPoint End, TSelModes Mode) {
  if (!Buffer) {
    TLinesViewer::SetSelection(Start, End, Mode);
    return;
  }
  int32_t o = SelStartOffset;
  if (Mode != selColumn)
    ColumnLeft = ColumnRight = 0;
  // Only a corner that moved is looked up again; the other keeps its stored offset. With no
  // selection so far, both are taken anew.
  if (!(Start == SelStart) || SelMode == selNone) {
    if (SelMode == selColumn || !(Start == TPoint{})) {
      o = OffsetOfLineCol(Start.X, Start.Y);
      // OffsetOfLineCol has left the cursor on that line, so LineOffset is the start to measure
      // from.
      ColumnLeft = Buffer->TextWidth(LineOffset, o);
    } else {
      o = 0;
    }
  }
  if (!(End == SelEnd) || SelMode == selNone) {
    if (SelMode != selColumn && End == TPoint{}) {
      SelEndOffset = 0;
    } else {
      SelEndOffset = OffsetOfLineCol(End.X, End.Y);
      // The caret's x is used instead of the text's width because in a column block it may stand
      // beyond the line's end. The caret must therefore already be at End when this is called.
      ColumnRight = CaretX + HorzOffset;
    }
  }
  SelStartOffset = o;
  // Dragging to the left gives bounds such as 300 and 120; painting needs them as 120 to 300.
  if (Mode == selColumn && ColumnLeft > ColumnRight)
    std::swap(ColumnLeft, ColumnRight);
  // Comes last because the tests above compare with the corners of the previous selection.
  TLinesViewer::SetSelection(Start, End, Mode);
}

void TTextViewer::ResyncCaret(int32_t Offset) {
  if (!Buffer)
    return;
  // Has to be cleared on every way out, hence the catch that resets it and throws on.
  KeepCaretRow = true;
  // A column block is a rectangle on the screen: its corners' offsets lie
  // at most at their lines' ends, so its bounds, a corner's column past its
  // line's end and the caret's x there are kept, not taken again from those
  // offsets.
  const bool column = SelMode == selColumn;
  const int32_t left = ColumnLeft, right = ColumnRight;
  const int32_t caretX = HorzOffset + CaretX, caretCol = CaretCol;
  auto corner = [&](int32_t At, TPoint Old) {
    TPoint p;
    PosFromOffset(At, p);
    if (column && Old.X > p.X) {
      int32_t w, n;
      LoadLine(p.Y, w, n);
      // Only a corner that now sits at its line's end gets its old column back: column 12 on a
      // line of 5 characters comes out of the offset as 5 and is restored to 12.
      if (p.X >= n)
        p.X = Old.X;
    }
    return p;
  };
  try {
    if (SelMode != selNone) {
      const TPoint a = corner(SelStartOffset, SelStart);
      const TPoint b = corner(SelEndOffset, SelEnd);
      const TSelModes mode = SelMode;
      SelMode = selNone; // the points are new: both offsets are taken again
      SetSelection(a, b, mode);
      if (column) {
        ColumnLeft = left;
        ColumnRight = right;
      }
    }
    GotoOffset(Offset, false);
    // The old x is restored only if the column came out the same and the caret had stood further
    // right, that is, in the space beyond the text.
    if (column && CaretCol == caretCol && caretX > HorzOffset + CaretX) {
      ScrollToX(caretX, false);
      UpdateCaretPos();
    }
  } catch (...) {
    KeepCaretRow = false;
    throw;
  }
  KeepCaretRow = false;
}

// --- navigation ---

bool TTextViewer::CheckAbortKeepingCursor(int32_t Done) {
  // The abort check dispatches painting, which walks the same cursor.
  const TCursorMark mark = MarkCursor();
  const bool go = CheckAbort(Done);
  RestoreCursor(mark);
  return go;
}

void TTextViewer::JumpToLine(int32_t LineNumber) {
  if (!Buffer)
    return;
  // Line numbers count from 1 here and from 0 in the view, so zero and below go to the top.
  if (LineNumber <= 0) {
    GotoLine(0);
    GotoColumn(0);
    return;
  }
  SetState(stLineJump, true);
  const int32_t target = LineNumber - 1;
  const int32_t from = LineOffset;
  int steps = 0;
  auto finish = [this] {
    SetState(stLineJump, false);
  };
  try {
    if (target <= LineIndex) {
      EnterBusy(LineOffset);
      try {
        // The abort check runs once per 100 lines to keep the walk fast. Aborting is not an error:
        // the view goes to the line reached so far.
        while (LineIndex > target && PrevViewLine())
          if (++steps >= 100) {
            steps = 0;
            if (!CheckAbortKeepingCursor(from - LineOffset))
              break;
          }
      } catch (...) {
        ExitBusy();
        throw;
      }
      ExitBusy();
    } else {
      EnterBusy(Buffer->Size() - LineOffset);
      try {
        while (LineIndex < target && NextViewLine())
          if (++steps >= 100) {
            steps = 0;
            if (!CheckAbortKeepingCursor(LineOffset - from))
              break;
          }
      } catch (...) {
        ExitBusy();
        throw;
      }
      ExitBusy();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Copied first, because the calls below work with the same cursor.
  const int32_t reached = LineIndex;
  // The line reached may lie beyond the line count estimated so far.
  if (reached > LastLine)
    SetLastLine(reached);
  GotoLine(reached);
  GotoColumn(0);
}

void TTextViewer::WordEnd(TPoint P, TPoint& Q) {
  // The search runs on offsets, so the point returned may lie on another view line than P.
  PosFromOffset(WordEndOffset(PointToOffset(P)), Q);
}

void TTextViewer::PrevWordStart(TPoint P, TPoint& Q) {
  PosFromOffset(PrevWordStartOffset(PointToOffset(P)), Q);
}

void TTextViewer::NextWordStart(TPoint P, TPoint& Q) {
  PosFromOffset(NextWordStartOffset(PointToOffset(P)), Q);
}

int32_t TTextViewer::AddBookmark() {
  return Buffer ? Buffer->AddBookmark(GetCaretOffset()) : -1;
}

void TTextViewer::DeleteBookmark(int32_t Handle) {
  if (Buffer)
    Buffer->DeleteBookmark(Handle);
}

void TTextViewer::GotoBookmark(int32_t Handle) {
  // A negative offset, also used when there is no store, means there is nowhere to go and gives
  // only a beep.
  const int32_t offset = Buffer ? Buffer->GetBookmark(Handle) : -1;
  if (offset >= 0)
    GotoOffset(offset, false);
  else
    MessageBeep(MB_OK_BEEP);
  InvalidateAll();
}

bool TTextViewer::FindPattern(const std::string& Pattern, uint16_t Options) {
  if (Pattern.empty() || !Buffer)
    return false;
  const bool down = Options & frDown;
  int32_t pos;
  // Starts beyond the current selection so that a repeated search does not find the same hit: down
  // from its end, up from one before its start. Search then replaces pos with the offset of the
  // hit.
  if (State & stSelection)
    pos = down ? SelEndOffset : Max(0, SelStartOffset - 1);
  else
    pos = GetCaretOffset();
  if (!Buffer->Search(pos, Pattern, Options))
    return false;
  const int32_t hit = pos;
  // Painting inside the search's abort checks may have moved the cursor.
  SyncCursorToCaret();
  if (std::abs(static_cast<int64_t>(hit) - LineOffset) > 4096) {
    // Too far to walk: the line is estimated and counted later.
    const int32_t size = Max(1, Buffer->Size());
    // For a hit at 50000 in a text of 100000 with 2000 as the last line, the line is taken as
    // 1000; at 50 lines per page that is page 21. LineNosUnknown makes AppIdle work out the true
    // numbers.
    LineIndex = static_cast<int32_t>(std::trunc(double(hit) / size * LastLine));
    CaretLine = LineIndex;
    LinePage = LineIndex / Max(1, AvgLinesPerPage) + 1;
    SeekLineNear(hit);
    LineNosUnknown = true;
    InvalidateFormatting(hit);
  }
  TPoint a, b;
  PosFromOffset(hit, a);
  PosFromOffset(hit + static_cast<int32_t>(Pattern.size()), b);
  Anchor = a;
  // Dropping the old selection makes SetSelection take both corners as new.
  SelMode = selNone;
  SetSelection(a, b, selStream);
  // Set directly from the hit, so the selection spans exactly the pattern's length whatever
  // columns the corners came to.
  SelStartOffset = hit;
  SelEndOffset = hit + static_cast<int32_t>(Pattern.size());
  GotoOffset(SelEndOffset, false);
  return true;
}

// --- read-outs ---

std::string TTextViewer::GetWordAtCaret() {
  if (!Buffer)
    return SearchText;
  // Goes back to a word start and from there to that word's end. At most 255 characters are
  // returned, and if there are none the last search text stands in.
  const int32_t start = PrevWordStartOffset(GetCaretOffset());
  const int32_t end = WordEndOffset(start);
  const int32_t n = Min(end - start, 255);
  if (n < 1)
    return SearchText;
  std::string s;
  Buffer->GetText(start, n, s);
  return s;
}

std::string TTextViewer::GetLineText(int32_t Line, int32_t Col, int32_t Count) {
  if (!Buffer)
    return {};
  StepToLine(Line);
  std::string s;
  Buffer->GetText(LineOffset + Min(Max(Col, 0), LineLen), Min(Count, 255), s);
  return s;
}

std::string TTextViewer::CopyToHandle() {
  std::string s(static_cast<size_t>(Max(0, GetSelLength())), '\0');
  if (Buffer && !s.empty())
    s.resize(static_cast<size_t>(
        Buffer->CopyToBuffer(s.data(), SelStartOffset, static_cast<int32_t>(s.size()))));
  return s;
}

// --- saving ---

void TTextViewer::SaveToStream(std::ostream& Stream) {
  if (!Buffer)
    return;
  TOStreamAdapter out(Stream);
  Buffer->WriteTo(out, 0, Buffer->Size());
}

void TTextViewer::SaveToFile(const std::string& FileName) {
  TSaveMode mode = SaveMode;
  // A handler has the final say on the mode. Without one there is nobody to ask, so smPrompt falls
  // back to line breaks.
  if (OnSaveModePrompt)
    OnSaveModePrompt(this, mode);
  else if (mode == smPrompt)
    mode = smLineBreaks;
  if (mode == smParagraph || !Buffer) {
    TLinesViewer::SaveToFile(FileName);
    return;
  }
  EnterBusy(Buffer->Size());
  try {
    // The file object lives inside this inner block, so it is already closed when the handler
    // deletes the file; some platforms refuse to delete an open one.
    try {
      TFileStream file(FileName, TFileMode::fmCreate);
      TLineCursor::WriteDisplayLines(*Buffer, file,
                                     [this](int32_t Done) { return CheckAbort(Done); });
    } catch (...) {
      // Nothing half-written is left to be taken for the text.
      std::remove(FileName.c_str());
      throw;
    }
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
}

void TTextViewer::SaveSelectionToFile(const std::string& FileName) {
  if (SelMode == selNone)
    throw EUserError("no text selected");
  // A column block is not one run of text, so it is gathered separately; other selections are
  // copied as a single range.
  const std::string block = SelMode == selColumn ? CopyColumn() : CopyToHandle();
  EnterBusy(static_cast<int32_t>(block.size()));
  try {
    std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
    if (!f)
      throw EFCreateError("Cannot create file " + FileName);
    f.write(block.data(), static_cast<std::streamsize>(block.size()));
    // Closed before the test because buffered bytes are written only now, and a full disk may not
    // show until then.
    f.close();
    if (f.fail())
      throw EWriteError();
  } catch (...) {
    ExitBusy();
    throw;
  }
  ExitBusy();
}

// --- clearing and the text store's events ---

void TTextViewer::Clear() {
  ResetCursorState();
  WidestLine = 0;
  if (Buffer)
    Buffer->Clear();
  TLinesViewer::Clear();
  FormatOffset = FormatLine = 0;
  FormatBreakKind = lbkNone;
  if (Buffer) {
    RestartFormatting();
    // Works out the width and scroll range again for the empty text, and marks formatting as done
    // since its size is 0.
    SetMaxLineLength(MaxLineLength);
  }
}

void TTextViewer::BufferChanged(TTextBuffer* Sender) {
  // Updated before the listener is called, so that it sees the state of the changed text.
  SetState(stEmpty, GetTextSize() == 0);
  if (OnChange)
    OnChange(Sender);
}

void TTextViewer::BufferSearchStatus(int32_t Done, bool& Cancelled) {
  // The senses are opposite: CheckAbort returns true to go on. It may also paint and so move the
  // cursor, which is why FindPattern seats the cursor again after searching.
  Cancelled = !CheckAbort(Done);
}

void TTextViewer::SetViewCaretLine(int32_t L) {
  CaretLine = Max(0, L);
  // The caret stays on the row its line is drawn on: when the top line
  // could not move with a corrected line number, the caret's row does.
  if (CaretLine - TopLine != CaretRow) {
    CaretRow = Max(0, Min(CaretLine - TopLine, VisibleLines - 1));
    TopLine = CaretLine - CaretRow;
    UpdateCaretPos();
  }
}

int32_t TTextViewer::ViewSelLine(int Which) const {
  switch (Which) {
  case slStart: return SelStart.Y;
  case slEnd: return SelEnd.Y;
  default: return Anchor.Y;
  }
}

// Changes the line number alone: columns and stored offsets stay, so this fits renumbering a line,
// not moving a corner in the text. Any value other than slStart and slEnd means the anchor.
void TTextViewer::SetViewSelLine(int Which, int32_t Line) {
  switch (Which) {
  case slStart: SelStart.Y = Line; break;
  case slEnd: SelEnd.Y = Line; break;
  default: Anchor.Y = Line; break;
  }
}

} // namespace velanu
