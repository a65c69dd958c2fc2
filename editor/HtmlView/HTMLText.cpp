/*
 * Finds, inserts and removes tags as literal text at offsets, through the small THTMLText
 * interface that TBufferHTMLText forwards to the text buffer. The editing commands return a
 * THTMLEdit with the first changed offset and the new caret; layout and undo are left to the
 * caller. Since every insertion shifts the text behind it, commands either insert from the back
 * forwards or carry a running end offset along. For a selection, the list commands check the
 * growth before their first insertion, so a refusal leaves the text whole.
 */
#include "editor/HtmlView/HTMLText.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace velanu {

namespace {

int32_t Len(std::string_view S) { return static_cast<int32_t>(S.size()); }

constexpr std::string_view CRLF = "\r\n";

// What a list of the selection adds: Fixed, and Item for each line break in
// it. The breaks are counted only where the text could reach its limit.
int64_t ListGrowth(THTMLText& Text, const THTMLSelection& Sel, int32_t Fixed, int32_t Item) {
  // An upper bound that takes every selected byte for a line break: 1000 bytes with Fixed 20 and
  // Item 4 give 4020. If even that fits, the selection need not be read.
  const int64_t most = Fixed + int64_t(Item) * (Sel.End - Sel.Start);
  if (Text.Size() + most <= LargestTextSize)
    return most;
  // Read piece by piece: a search would run on past the selection.
  int64_t breaks = 0;
  constexpr int32_t Piece = 65536;
  for (int32_t at = Sel.Start; at < Sel.End; at += Piece) {
    const std::string piece = Text.Read(at, std::min(Piece, Sel.End - at));
    breaks += std::count(piece.begin(), piece.end(), '\n');
  }
  return Fixed + Item * breaks;
}

} // namespace

// --- TBufferHTMLText ---

bool TBufferHTMLText::Find(int32_t& Pos, std::string_view S) {
  return FBuffer.Search(Pos, S, frDown);
}

std::string TBufferHTMLText::Read(int32_t Pos, int32_t Count) {
  std::string s;
  FBuffer.GetText(Pos, Count, s);
  return s;
}

int32_t TBufferHTMLText::Insert(int32_t Pos, std::string_view S) {
  const int32_t before = FBuffer.Size();
  FBuffer.InsertString(S, Pos);
  // The growth is measured rather than assumed, so a caller can tell when less than S went in;
  // InsertFileText stops on that.
  return FBuffer.Size() - before;
}

void TBufferHTMLText::Delete(int32_t Pos, int32_t Count) { FBuffer.Delete(Pos, Count); }

// --- commands ---

std::string BuiltInTag(std::string_view Tag, int TagCase) {
  std::string s(Tag);
  // Only style 1 changes the tag; other styles keep the case it was passed in.
  if (TagCase == 1)
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

THTMLEdit InsertTagsText(THTMLText& Text, const THTMLSelection& Sel, int32_t Caret,
                         std::string_view OpenTag, std::string_view CloseTag,
                         int32_t CaretOffset) {
  THTMLEdit edit;
  edit.Changed = true;
  if (Sel.Active) {
    // The closing tag goes in first, while Sel.End still holds. With 10 to 14 selected, "<B>" and
    // "</B>" go in at 10 and 14 and the caret ends at 14 + 3 + 4 = 21. CaretOffset counts only
    // without a selection.
    Text.Insert(Sel.End, CloseTag);
    Text.Insert(Sel.Start, OpenTag);
    edit.ChangedFrom = Sel.Start;
    edit.Caret = Sel.End + Len(OpenTag) + Len(CloseTag);
  } else {
    Text.Insert(Caret, std::string(OpenTag) + std::string(CloseTag));
    edit.ChangedFrom = Caret;
    edit.Caret = Caret + Len(OpenTag) + CaretOffset;
  }
  edit.SelEnd = edit.Caret;
  return edit;
}

bool FindBodyTagText(THTMLText& Text, std::string& Tag, bool Delete, int32_t& Start) {
  int32_t s = 0;
  // The search text has no closing bracket, so a tag with attributes matches too. Start is already
  // set when the bracket is then not found, so it means something only if the result is true.
  if (!Text.Find(s, "<BODY"))
    return false;
  Start = s;
  int32_t g = s;
  if (!Text.Find(g, ">"))
    return false;
  if (Delete)
    Text.Delete(s, g - s + 1);
  else
    Tag = Text.Read(s, g - s + 1);
  return true;
}

std::string GetTitleText(THTMLText& Text) {
  if (Text.Size() == 0)
    return {};
  int32_t s = 0;
  if (!Text.Find(s, "<TITLE>"))
    return {};
  // Skips the 7 characters of the opening tag: found at 12, the title starts at 19, and a closing
  // tag at 24 gives 5 characters.
  const int32_t start = s + 7;
  int32_t u = s;
  if (!Text.Find(u, "</TITLE>"))
    return {};
  return Text.Read(start, u - start);
}

THTMLEdit RemoveTagsText(THTMLText& Text, const THTMLSelection& Sel, int32_t From) {
  THTMLEdit edit;
  edit.ChangedFrom = From;
  int32_t selEnd = Sel.End;
  int32_t p = std::max(0, From);
  for (;;) {
    int32_t a = p;
    const bool foundOpen = Text.Find(a, "<");
    p = a;
    if (!foundOpen)
      break;
    int32_t b = a;
    const bool foundClose = Text.Find(b, ">");
    p = b;
    if (!foundClose || (Sel.Active && b > selEnd))
      break;
    Text.Delete(a, b - a + 1);
    edit.Changed = true;
    // The text behind the tag has moved up to a, so the search resumes there and finds a tag that
    // followed directly. The selection's end moves back by the same length.
    p = a;
    if (Sel.Active)
      selEnd -= b - a + 1;
  }
  edit.Caret = p;
  edit.SelEnd = selEnd;
  return edit;
}

THTMLEdit DefinitionListText(THTMLText& Text, const THTMLSelection& Sel, int32_t Caret,
                             int TagCase) {
  THTMLEdit edit;
  edit.Changed = true;
  const std::string eol(CRLF);
  if (!Sel.Active) {
    Text.Insert(Caret, "<DL><DT>" + eol + "<DD>" + eol + "</DL>");
    edit.ChangedFrom = Caret;
    // Behind the 8 characters of "<DL><DT>", where the term is typed.
    edit.Caret = edit.SelEnd = Caret + 8;
    return edit;
  }
  const std::string open = BuiltInTag("<DL><DT>", TagCase);
  const std::string dd = BuiltInTag("<DD>", TagCase);
  const std::string close = eol + BuiltInTag("</DL>", TagCase);
  int32_t selEnd = Sel.End;
  int32_t lf = Sel.Start;
  // The search can run past the selection, hence the second test. The first selected line becomes
  // the term and the rest the definition. Inserting from the back keeps lf and Sel.Start valid; if
  // the break ends the selection, dd goes in at the same offset as close and so lands before it.
  if (Text.Find(lf, "\n") && lf < Sel.End) {
    CheckTextGrowth(Text.Size(), int64_t(close.size() + dd.size() + open.size()));
    Text.Insert(Sel.End, close);
    Text.Insert(lf + 1, dd);
    Text.Insert(Sel.Start, open);
    selEnd += Len(close) + Len(dd) + Len(open);
  } else {
    // One line: it becomes the term, with an empty definition after it.
    const std::string rest = eol + dd + close;
    CheckTextGrowth(Text.Size(), int64_t(rest.size() + open.size()));
    Text.Insert(Sel.End, rest);
    Text.Insert(Sel.Start, open);
    selEnd += Len(rest) + Len(open);
  }
  edit.ChangedFrom = Sel.Start;
  edit.Caret = edit.SelEnd = selEnd;
  return edit;
}

THTMLEdit MakeListText(THTMLText& Text, const THTMLSelection& Sel, int32_t Caret,
                       bool Ordered, int TagCase) {
  THTMLEdit edit;
  edit.Changed = true;
  const std::string eol(CRLF);
  const std::string list = BuiltInTag(Ordered ? "<OL>" : "<UL>", TagCase);
  const std::string close = BuiltInTag(Ordered ? "</OL>" : "</UL>", TagCase);
  const std::string item = BuiltInTag("<LI>", TagCase);
  if (!Sel.Active) {
    Text.Insert(Caret, list + eol + item + eol + close);
    edit.ChangedFrom = Caret;
    edit.Caret = edit.SelEnd = Caret;
    return edit;
  }
  const std::string head = list + eol + item;
  const std::string tail = eol + close + eol;
  CheckTextGrowth(Text.Size(), ListGrowth(Text, Sel, Len(head) + Len(tail), Len(item)));
  // This one works forwards, with e as the moving end of the selection. For "a", CR LF, "b" at 0
  // to 4 in an unordered list, head is 10 long, so e is 14; the break is at 12, its item goes in
  // at 13, and e becomes 18, where the tail of 9 puts the caret at 27.
  int32_t e = Sel.End;
  Text.Insert(Sel.Start, head);
  e += Len(head);
  int32_t q = Sel.Start + Len(head);
  for (;;) {
    int32_t lf = q;
    if (!Text.Find(lf, "\n") || lf >= e)
      break;
    Text.Insert(lf + 1, item);
    // Going on behind the inserted item keeps the loop moving; e grows with it so that the last
    // selected lines are still reached.
    q = lf + 1 + Len(item);
    e += Len(item);
  }
  Text.Insert(e, tail);
  edit.ChangedFrom = Sel.Start;
  edit.Caret = edit.SelEnd = e + Len(tail);
  return edit;
}

bool TagAtText(THTMLText& Text, int32_t Caret, int32_t& A, int32_t& B, std::string& Tag) {
  int32_t a = Caret;
  if (!Text.Find(a, "<"))
    return false;
  int32_t b = a;
  if (!Text.Find(b, ">"))
    return false;
  // A and B are the offsets of the two brackets and are set only when both are found; Tag leaves
  // out the closing one.
  A = a;
  B = b;
  Tag = Text.Read(a, b - a);
  return true;
}

void InsertFileText(THTMLText& Text, int32_t Pos, const std::string& Name, int32_t& End) {
  // Set before the file is opened, so End is valid even if opening throws.
  End = Pos;
  TFileStream file(Name, TFileMode::fmOpenRead);
  InsertFileText(Text, Pos, file, End);
}

void InsertFileText(THTMLText& Text, int32_t Pos, TStream& File, int32_t& End) {
  End = Pos;
  CheckTextGrowth(Text.Size(), File.GetSize());
  constexpr int32_t Chunk = 8192;
  std::vector<char> buf(Chunk);
  int64_t at = 0;
  for (;;) {
    const int32_t n = File.ReadAt(at, buf.data(), Chunk);
    if (n <= 0)
      break;
    at += n;
    const int32_t in = Text.Insert(End, std::string_view(buf.data(), static_cast<size_t>(n)));
    // End advances after each chunk, so if a later read throws, the caller still knows how far the
    // inserted text reaches.
    End += in;
    if (in < n)
      break;  // the text is at its size limit
  }
}

} // namespace velanu
