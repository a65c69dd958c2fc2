#pragma once
// The column block as text: its rows cut out of the view's lines for the
// clipboard and for dragging, and rows put back into the text at a pixel
// column. Rows are view lines, so a wrapped line gives as many rows as it
// shows. In the clipboard's column format every row ends with CR LF.
//
// A character belongs to the block when its right edge lies after the
// block's left pixel bound and not after its right one, measured from its
// row's start with the view's widths and tabs: a character cut by the left
// bound is in, one cut by the right bound out. The column delete takes the
// same characters, so a moved block neither loses nor doubles one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/TextBuff/LinesBuffer.h"

namespace velanu {

// The view line that holds Pos: where it starts, with Text's wrap width.
int32_t ViewLineStart(TLinesBuffer& Text, int32_t Pos);

// The column text of Rows view lines from the line that starts at
// LineStart, between the pixel bounds Left and Right (either order).
std::string CopyColumnRows(TLinesBuffer& Text, int32_t LineStart, int32_t Rows,
                           int32_t Left, int32_t Right);

// The rows of column text laid out as the view would lay them out: its
// metrics (and its printer's), mode and wrap width. Rows end at line breaks
// and at the wrap width; the breaks themselves are not part of a row.
std::vector<std::string> SplitColumnRows(std::string_view Data, TCharMetrics* Canvas,
                                         TlbModes Mode, int32_t MaxWidth,
                                         TCharMetrics* Printer = nullptr);

// Deletes the column between the pixel bounds Left and Right (either order)
// from Rows view lines, the first starting at FirstStart: bottom up, so the
// rows above keep their offsets; a row too short loses what it has there.
// Returns how many characters went.
int32_t DeleteColumnRows(TLinesBuffer& Text, int32_t FirstStart, int32_t Rows, int32_t Left,
                         int32_t Right);

// At most how much PasteColumnRows(Text, Pos, Rows) can add to the text.
int64_t ColumnRowsGrowthBound(TLinesBuffer& Text, int32_t Pos,
                              const std::vector<std::string>& Rows);

// Inserts Rows one per view line from the line that holds Pos, each at the
// pixel x of Pos: a line too short is padded with spaces to that x, also
// for an empty row; a row that reaches the end of the text gets CR LF after
// it, and so does the text whenever a further row has no line left to go
// to. Empty rows at the end of the block take the lines that are there but
// never make one, nor get a line break after them. Lines that begin with a
// form feed are passed over. Returns the offset after the last row inserted
// (Pos when there are no rows); LastRow, when given, receives the offset
// where the last row placed went in. A paste that would make the text
// 2 GiB or more raises EMaxText before any row goes in (TrialText.h).
int32_t PasteColumnRows(TLinesBuffer& Text, int32_t Pos, const std::vector<std::string>& Rows,
                        int32_t* LastRow = nullptr);

} // namespace velanu
