// The text viewer's copy of its selection: the column text read through the
// line cursor, and the clipboard.
#include <algorithm>

#include "editor/FileView/ColumnText.h"
#include "editor/FileView/TextViewer.h"
#include "editor/FileView/ViewClipboard.h"

namespace velanu {

std::string TTextViewer::CopyColumn() {
  if (SelMode != selColumn)
    throw EInternalError("Not in Column Selection Mode");
  if (!Buffer)
    return {};
  const int32_t first = std::min(SelStart.Y, SelEnd.Y);
  const int32_t last = std::max(SelStart.Y, SelEnd.Y);
  // The cursor stands on the caret's line for everyone else.
  const TCursorMark mark = MarkCursor();
  std::string rows;
  try {
    StepToLine(first);
    rows = CopyColumnRows(*Buffer, LineOffset, last - first + 1, ColumnLeft, ColumnRight);
  } catch (...) {
    RestoreCursor(mark);
    throw;
  }
  RestoreCursor(mark);
  return rows;
}

void TTextViewer::CopyToClipboard() { CopySelectionToClipboard(*this); }

std::string TTextViewer::GetSelectionText() {
  switch (SelMode) {
  case selNone:
    return {};
  case selColumn:
    return CopyColumn();
  default:
    return CopyToHandle();
  }
}

} // namespace velanu
