#pragma once
// The view's side of the clipboard: copying its selection out, and putting
// clipboard text into a text store at an offset.

#include <cstdint>

#include "editor/FileView/ClipboardData.h"

namespace velanu {

class TLinesViewer;
class TLinesBuffer;

// Puts the selection on the clipboard: a column block as column text, any
// other selection as its bytes. Without a selection the clipboard keeps
// what it held. Runs in busy mode.
void CopySelectionToClipboard(TLinesViewer& View);

// Inserts Clip at Pos: stream text byte for byte, NUL bytes included; a
// column one row per view line from Pos. Returns the offset after what was
// inserted (Pos when Clip holds nothing).
int32_t InsertClipText(TLinesBuffer& Text, const TClipText& Clip, int32_t Pos);

} // namespace velanu
