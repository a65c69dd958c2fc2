#pragma once
// The editor control as the application uses it: the memo-like file
// editor with commands that work on HTML source as plain text. The text
// side of each command is in HTMLText.h; this class gives it the selection
// and the caret, makes every command one undo group, and puts the view
// right afterwards.

#include <string>

#include "editor/HtmlView/HTMLText.h"
#include "editor/PnCtrls/MimicMemo.h"

namespace velanu {

class THTMLEditor : public TMimicMemo {
public:
  explicit THTMLEditor(QWidget* AOwner = nullptr);

  // Tag case style: 0 upper, 1 lower, 2 as written.
  uint8_t TagCase = 0;
  int32_t SavedSelStart = 0;
  int32_t SavedSelEnd = 0;
  TSelModes SavedSelMode = selNone;
  bool SelectionSaved = false;

  void InsertTags(const std::string& OpenTag, const std::string& CloseTag, int32_t CaretOffset);
  std::string GetBodyTag();
  void SetBodyTag(const std::string& Value);
  std::string GetTitle();
  // Without a selection, asks first whether to remove every tag.
  void RemoveTags();
  void DefinitionList();
  void MakeList(bool Ordered);
  void SetTagCase(int Style) { TagCase = static_cast<uint8_t>(Style); }
  // Selects the next tag from the caret on; Tag is it without its ">".
  bool GetTagAtCaret(std::string& Tag);
  void InsertFile(const std::string& Name);

protected:
  bool FindBodyTag(std::string& Text, bool Delete, int32_t& Start);
  bool FindTitle(std::string& Text, bool Delete, int32_t& Start);
  void SaveSelection();
  void RestoreSelection();

private:
  THTMLSelection Selection() const;
  // Runs Edit, which changes the text from From on and sets Caret, as one
  // undo group; then lays the text out again from there, drops the
  // selection and puts the caret at Caret (also when Edit raised after a
  // part of its work).
  template <class F> void Command(int32_t From, int32_t Caret, F&& Edit);

  TBufferHTMLText FText;
};

} // namespace velanu
