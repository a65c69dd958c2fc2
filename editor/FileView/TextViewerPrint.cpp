// Printing through the text view: the text is laid out again for the
// printer between BeginPrint and EndPrint, and a print loop draws it line
// by line with DrawLineText, starting a page where a hard page break
// follows or LinesPerPage lines are full.
#include "editor/FileView/TextViewer.h"

#include "platform/qt/Printer.h"

#include <QPainter>

#include <cmath>

namespace velanu {

void TTextViewer::BeginPrint(bool Wysiwyg) {
  TLinesViewer::BeginPrint(Wysiwyg);
  // Kept before a WYSIWYG print changes it, so that EndPrint gives the view
  // its own wrap mode back.
  SavedWrapMode = WrapMode;
  SavedCaretOffset = GetCaretOffset();
  if (!Buffer)
    return;
  if (Wysiwyg && WrapMode != opPrinter)
    SetWrapMode(opPrinter);
  Buffer->SetOutputDevice(odPrinter);
  if (WrapMode == opWrapScreenWidth || WrapMode == opAbsoluteWrap)
    Buffer->SetMaxWidth(int32_t(std::lround(double(Buffer->MaxWidth()) * Buffer->GetPrinterAverageCharWidth() /
                                            Buffer->GetAverageCharWidth())));
  // The lines and pages of the printer's layout, counted from the start.
  ResetLineCursor();
  InvalidateFormatting(0);
  while (!FormatDone || LineNosUnknown) {
    const int32_t before = FormatOffset;
    const bool known = !LineNosUnknown;
    FormatLines();
    if (FormatOffset == before && known == !LineNosUnknown && !FormatDone)
      break; // the mouse holds the formatter back
  }
}

void TTextViewer::EndPrint() {
  if (Buffer) {
    Buffer->SetOutputDevice(odDisplay);
    SetWrapMode(SavedWrapMode);
    SetMaxLineLength(MaxLineLength);
    ResyncCaret(SavedCaretOffset);
  }
  TLinesViewer::EndPrint();
  InvalidateAll();
}

void TTextViewer::DrawLineText(int32_t X, int32_t Y, bool& PageBreakFollows, int Mode, int32_t Line) {
  PageBreakFollows = false;
  QPainter* canvas = PrinterCanvas();
  if (!Buffer || !canvas)
    return;
  // Line counts the text lines, those that do not begin with a form feed:
  // a text line has LineIndex - (CursorSection + 1) of them before it. A
  // page-break line shares that count with the text line before it, so the
  // cursor steps off it towards the line wanted.
  for (;;) {
    const bool hard = LineBreakKind == lbkHard || Buffer->IsPageBreak(LineOffset);
    const int32_t before = LineIndex - (CursorSection + 1) + (hard ? 1 : 0);
    if (hard ? Line >= before : Line > before) {
      if (!NextViewLine())
        break;
    } else if (Line < before) {
      if (!PrevViewLine())
        break;
    } else {
      break;
    }
  }
  PageBreakFollows = IsHardBreakLine(LineIndex + 1, CursorSection + 1);
  int32_t from = LineOffset, to = LineOffset + LineLen;
  if (Mode == 1) {
    // The selected part, by text offsets: they hold whatever the layout.
    from = Max(from, SelStartOffset);
    to = Min(to, SelEndOffset);
  }
  if (to > from) {
    TGlyphCanvas text(*canvas, *PrinterFont, PrinterFont->Ascent());
    Buffer->Draw(text, X, Y, from, to - from);
  }
}

void TTextViewer::PrinterChanged() {
  PrinterFont->SetFont(font());
  UpdatePrintMetrics();
  SetWrapMode(WrapMode);
  InvalidateAll();
}

} // namespace velanu
