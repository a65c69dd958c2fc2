#pragma once
// The HTML commands of the editor as operations on plain text. They know
// nothing of HTML beyond a few literal tags, found with the text store's
// forward search that ignores ASCII case. THTMLEditor runs them on its text
// and then puts caret, selection and layout right; keeping the text side
// here lets every command be checked on a text without a window.
//
// Lines: a line break is LF or CR LF. The commands that break a selection
// into lines look for LF, so LF files work as CR LF files do; the line
// ends they write are CR LF, as the new-line key writes them.
//
// Tag case style (0 upper, 1 lower, 2 as written): the built-in tags are
// written in upper case and lower-cased only in style 1.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/TextBuff/LinesBuffer.h"

namespace velanu {

// The text the commands work on.
class THTMLText {
public:
  virtual ~THTMLText() = default;
  virtual int32_t Size() = 0;
  // Forwards from Pos, letters matching in either case. On success Pos is
  // the match; otherwise false with Pos where the search stopped (the end
  // of the text unless the search was cancelled).
  virtual bool Find(int32_t& Pos, std::string_view S) = 0;
  virtual std::string Read(int32_t Pos, int32_t Count) = 0;
  // Returns how many characters went in (fewer at the text's size limit).
  virtual int32_t Insert(int32_t Pos, std::string_view S) = 0;
  virtual void Delete(int32_t Pos, int32_t Count) = 0;
};

// THTMLText over an editor's text store.
class TBufferHTMLText : public THTMLText {
public:
  explicit TBufferHTMLText(TLinesBuffer& Buffer) : FBuffer(Buffer) {}
  int32_t Size() override { return FBuffer.Size(); }
  bool Find(int32_t& Pos, std::string_view S) override;
  std::string Read(int32_t Pos, int32_t Count) override;
  int32_t Insert(int32_t Pos, std::string_view S) override;
  void Delete(int32_t Pos, int32_t Count) override;

private:
  TLinesBuffer& FBuffer;
};

// A selection by offsets; Active when a selection mode is set (word,
// stream or column: the commands act on the stream range between them).
struct THTMLSelection {
  bool Active = false;
  int32_t Start = 0;
  int32_t End = 0;
};

// What a command did to the text.
struct THTMLEdit {
  bool Changed = false;
  int32_t ChangedFrom = 0;  // first offset that changed
  int32_t Caret = 0;        // where the caret goes
  int32_t SelEnd = 0;       // the selection's end after the edit
};

// A built-in tag in the tag case style.
std::string BuiltInTag(std::string_view Tag, int TagCase);

// Wraps the selection in the pair (caret after the closing tag), or
// inserts the pair at the caret, the caret CaretOffset after the open tag.
THTMLEdit InsertTagsText(THTMLText& Text, const THTMLSelection& Sel, int32_t Caret,
                         std::string_view OpenTag, std::string_view CloseTag,
                         int32_t CaretOffset);

// From the first "<BODY" to the next ">", inclusive. With Delete those
// characters are removed instead of read.
bool FindBodyTagText(THTMLText& Text, std::string& Tag, bool Delete, int32_t& Start);
// Between the first "<TITLE>" and the next "</TITLE>"; empty when either
// is missing.
std::string GetTitleText(THTMLText& Text);

// Removes every tag from From on; with Sel active, only the tags that end
// at or before the selection's end (which moves back with each). The caret
// goes where the last search stopped.
THTMLEdit RemoveTagsText(THTMLText& Text, const THTMLSelection& Sel, int32_t From);

// Without a selection, an empty definition list at the caret (always in
// upper case), caret after "<DL><DT>". With one, its first line becomes the
// term and the rest the definition; a selection without a line break
// becomes the term of an empty definition.
THTMLEdit DefinitionListText(THTMLText& Text, const THTMLSelection& Sel, int32_t Caret,
                             int TagCase);
// Without a selection, an empty list at the caret (the caret stays before
// it). With one, every line of it becomes an item. The list commands raise
// EMaxText before their first change when the text would reach 2 GiB.
THTMLEdit MakeListText(THTMLText& Text, const THTMLSelection& Sel, int32_t Caret,
                       bool Ordered, int TagCase);

// The next tag from Caret on: '<' at A, '>' at B, Tag the text from A
// before B. False when either is missing.
bool TagAtText(THTMLText& Text, int32_t Caret, int32_t& A, int32_t& B, std::string& Tag);

// Inserts the bytes of the file Name at Pos in pieces of 8,192 bytes; End
// follows the inserted bytes, also when a read fails part way (the error
// passes on). Raises EFOpenError when the file cannot be opened and
// EMaxText, before anything goes in, when the text would reach 2 GiB.
void InsertFileText(THTMLText& Text, int32_t Pos, const std::string& Name, int32_t& End);
// The same for a file already open, as far as its size went when opened.
void InsertFileText(THTMLText& Text, int32_t Pos, TStream& File, int32_t& End);

} // namespace velanu
