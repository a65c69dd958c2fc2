#pragma once
// The lines view over a text store. The lines viewer knows lines only
// through abstract operations; this class answers them from the text
// through the line cursor (LineCursor.h), wraps lines by a wrap mode, paints
// page breaks, line-end marks and the inverted selection, counts lines in
// idle time and navigates. It does not edit (TBigEditor does).
#include "editor/FileView/LineCursor.h"
#include "editor/FileView/LinesViewer.h"
#include "platform/qt/QtTextMetrics.h"

#include <QFont>

class QCoreApplication;

#include <functional>
#include <memory>
#include <string>

namespace velanu {

class TTextViewer;

enum TWrapModes : uint8_t { opNone, opWrapScreenWidth, opAbsoluteWrap, opPrinter };
enum TSaveMode : uint8_t { smParagraph, smLineBreaks, smPrompt };
enum TPageBreakDisplayModes : uint8_t { pbNever, pbAlways, pbWYSIWYG };

using TSavePromptEvent = std::function<void(TTextViewer* Sender, TSaveMode& Mode)>;

class TTextViewer : public TLinesViewer, public TLineCursor {
public:
  explicit TTextViewer(QWidget* AOwner = nullptr);
  ~TTextViewer() override;

  // --- settings ---
  TSaveMode SaveMode = smPrompt;
  bool ShowLineBreaks = false;
  TPageBreakDisplayModes ShowPageBreaks = pbAlways;
  TWrapModes WrapMode = opNone;
  TWrapModes SavedWrapMode = opNone;
  Qt::PenStyle HardPageBreakStyle = Qt::SolidLine;
  Qt::PenStyle SoftPageBreakStyle = Qt::DotLine;
  int32_t SavedCaretOffset = 0;
  int32_t MaxLineLength = 0;
  TSavePromptEvent OnSaveModePrompt;
  TViewNotifyEvent OnWrapModeChange;
  int32_t WidestLine = 0;
  QFont PageBreakFont;
  bool AutoIdle = false;
  bool IdleHooked = false;
  std::function<void(QCoreApplication*, bool&)> SavedOnIdle;
  int32_t ColumnLeft = 0;
  int32_t ColumnRight = 0;

  // The text store, owned. Replacing it frees the old one.
  TLinesBuffer* GetBuffer() const { return Buffer; }
  virtual void SetBuffer(std::unique_ptr<TLinesBuffer> NewBuffer);
  // Metrics to measure and draw with in place of the font's (fixed widths
  // in tests); null goes back to the font's.
  void SetMetrics(std::unique_ptr<TCharMetrics> Metrics);

  void SetWrapMode(TWrapModes Mode);
  void SetMaxLineLength(int32_t N);
  void SetShowPageBreaks(TPageBreakDisplayModes Mode);
  void SetShowLineBreaks(bool Value);
  void WidenTo(int32_t W) override;
  int32_t ViewWidestLine() const override { return WidestLine; }

  // The application's idle handler while this view has the focus.
  void AppIdle(bool& Done);

  // --- positions and navigation ---
  using TLineCursor::PosFromOffset;
  void PosFromOffset(int32_t Offset, TPoint& Pos);
  void GotoOffset(int32_t Offset, bool Update);
  int32_t OffsetOfPoint(TPoint Point, int32_t& Pad);
  void SyncCursorToCaret() { StepToLine(CaretLine); }

  // --- overrides of the lines viewer ---
  int32_t ColumnToX(int32_t Col) override;
  void SaveToStream(std::ostream& Stream) override;
  void FocusLost() override;
  void FocusGot() override;
  void ZoomChanged(int32_t OldZoom) override;
  void NextWordStart(TPoint P, TPoint& Q) override;
  void PrevWordStart(TPoint P, TPoint& Q) override;
  void WordEnd(TPoint P, TPoint& Q) override;
  int32_t GetSelLength() override;
  int32_t GetTextSize() override;
  void ResyncCaret(int32_t Offset) override;
  void GetLineInfo(int32_t Line, int32_t& Width, int32_t& Length, int32_t& Page, int32_t& Section,
                   int32_t& SectionStart) override;
  int32_t FirstLineOfPage(int32_t Page) override;
  int32_t PageOfLine(int32_t Line) override;
  void FontChanged() override;
  void PaintLines(int32_t Y, int32_t FirstLine, int32_t Count) override;
  void Clear() override;
  int32_t GetCaretOffset() override;
  void SetSelection(TPoint Start, TPoint End, TSelModes Mode) override;
  bool FindPattern(const std::string& Pattern, uint16_t Options) override;
  void XToColumn(int32_t& X, int32_t& Col) override;
  int32_t PointToOffset(TPoint P) override;
  void UpdateHorzPage() override;
  void UpdateMouseCursor(int32_t X, int32_t Row) override;
  int32_t AddBookmark() override;
  void DeleteBookmark(int32_t Handle) override;
  std::string GetWordAtCaret() override;
  std::string GetLineText(int32_t Line, int32_t Col, int32_t Count) override;
  void GotoBookmark(int32_t Handle) override;
  void JumpToLine(int32_t LineNumber) override;
  void SaveToFile(const std::string& FileName) override;
  void SaveSelectionToFile(const std::string& FileName) override;
  // The stream selection's bytes.
  std::string CopyToHandle() override;
  // The column block as rows ending in CR LF.
  std::string CopyColumn() override;
  void CopyToClipboard() override;
  std::string GetSelectionText() override;

  // --- printing ---
  // Begins the printer's document and lays the whole text out for the
  // printer (Wysiwyg: in the printer's wrap mode); EndPrint puts the view's
  // wrap mode and caret back and ends the document.
  void BeginPrint(bool Wysiwyg) override;
  void EndPrint() override;
  void DrawLineText(int32_t X, int32_t Y, bool& PageBreakFollows, int Mode, int32_t Line) override;
  // The printer's settings changed: print metrics, printer widths and the
  // wrap are measured again.
  void PrinterChanged();

  // Handlers bound to the text store.
  void BufferChanged(TTextBuffer* Sender);
  void BufferSearchStatus(int32_t Done, bool& Cancelled);

protected:
  void DrawPageBreak(QPainter& P, int32_t Y);
  void DrawLineEnd(QPainter& P, int32_t Y);
  void CreateWnd() override;
  bool CheckAbortKeepingCursor(int32_t Done);

  // --- the line cursor's view of this window ---
  int32_t ViewTopLine() const override { return TopLine; }
  void SetViewTopLine(int32_t L) override { TopLine = Max(0, L); }
  int32_t ViewCaretLine() const override { return CaretLine; }
  void SetViewCaretLine(int32_t L) override;
  void SetViewCaretPage(int32_t P) override { CaretPage = P; }
  int32_t ViewLastLine() const override { return LastLine; }
  void SetViewLastLine(int32_t L) override { SetLastLine(Max(0, L)); }
  int32_t ViewPageTotal() const override { return PageTotal; }
  void SetViewPageTotal(int32_t P) override { PageTotal = Max(1, P); }
  int32_t ViewVisibleLines() const override { return VisibleLines; }
  int32_t ViewLinesPerPage() const override { return LinesPerPage; }
  int32_t ViewSelLine(int Which) const override;
  void SetViewSelLine(int Which, int32_t Line) override;
  bool ViewMouseBusy() const override { return State & (stMouseSelect | stMouseDrag); }
  void ForgetReportedCaret() override { ReportedCaret.Y = -1; }
  void RepaintView() override { InvalidateAll(); }
  void SetVertBarPosition(int32_t Line) override { VertScrollBar->SetPosition(Line); }

  std::unique_ptr<TLinesBuffer> OwnedBuffer;
  // The shown font on the screen: its glyphs always, its widths unless
  // fixed metrics stand in for them.
  std::unique_ptr<TQtTextMetrics> ScreenFont;
  std::unique_ptr<TCharMetrics> FixedMetrics;
  // The control's font on the printer: the printer's widths and glyphs.
  std::unique_ptr<TQtTextMetrics> PrinterFont;
  // What the text store measures the screen with.
  TCharMetrics& Measures() const { return FixedMetrics ? *FixedMetrics : *ScreenFont; }

private:
  void ApplyMetricsFont();
};

} // namespace velanu
