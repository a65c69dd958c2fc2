#pragma once
// The memo-like surface the application uses: the selected text as a
// string, a selection length, a right-button pop-up request and a filter of
// typed control characters.

#include <functional>
#include <string>

#include "editor/PnCtrls/FileEditor.h"

namespace velanu {

class TMimicMemo;
using TPopupMenuEvent = std::function<void(TMimicMemo* Sender, int32_t X, int32_t Y)>;

class TMimicMemo : public TFileEditor {
public:
  explicit TMimicMemo(QWidget* AOwner = nullptr) : TFileEditor(AOwner) {}

  TPopupMenuEvent OnPopupMenu;

  // The selection, or the word at the caret (which becomes the selection);
  // empty off a word. Not cut to any length.
  std::string GetSelText();
  // Replaces the selection, or inserts at the caret; the caret goes after
  // the inserted text.
  void SetSelText(const std::string& Value);
  // 0 ends the selection mode; otherwise the selection ends N characters
  // after its start. Neither repaints.
  void SetSelLength(int32_t N);

  void KeyPress(char& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
};

} // namespace velanu
