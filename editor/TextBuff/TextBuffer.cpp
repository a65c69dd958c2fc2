/*
 * Keeps the state common to text stores and builds copying, line-break tests and simple inserts on
 * the virtual GetCharPtr and Insert, which raise until a descendant supplies them. Characters are
 * reached only through the window that GetCharPtr has just made current. A second call may move
 * that window, so a pointer from an earlier call must not be used after it.
 */
#include "editor/TextBuff/TextBuffer.h"

#include <cstring>

namespace velanu {

void InternalError(const std::string& Msg) {
  throw EInternalError(Msg + std::string(InternalErrorSuffix));
}

void CheckTextGrowth(int64_t Size, int64_t Growth) {
  // The sum is 64-bit and cannot wrap. A text of 2147483640 may grow by 7, to exactly the limit,
  // but not by 8; shrinking never raises.
  if (Growth > 0 && Size + Growth > LargestTextSize)
    throw EMaxText("Text too large: a text cannot grow to 2 GiB or more");
}

TTextBuffer::TTextBuffer() = default;
TTextBuffer::~TTextBuffer() = default;

void TTextBuffer::SetModified(bool Value) {
  // Setting the same value again does not fire OnModified.
  if (!CanModify() || Value == FModified)
    return;
  FModified = Value;
  DoModified();
}

void TTextBuffer::Changed() {
  if (OnChange)
    OnChange(this);
}

void TTextBuffer::DoModified() {
  if (OnModified)
    OnModified(this);
}

char* TTextBuffer::GetCharPtr(int32_t) { throw EAbstractError(); }
void TTextBuffer::EndUndoStep() { throw EAbstractError(); }
void TTextBuffer::WriteTo(TStream&, int32_t, int32_t) { throw EAbstractError(); }
void TTextBuffer::Delete(int32_t, int32_t) { throw EAbstractError(); }
void TTextBuffer::Insert(const char*, int32_t, int32_t) { throw EAbstractError(); }
int32_t TTextBuffer::InsertFromHandle(std::span<const char>, int32_t) { throw EAbstractError(); }
bool TTextBuffer::CanModify() { return false; }
void TTextBuffer::OverwriteChar(int32_t, char) { throw EAbstractError(); }
int32_t TTextBuffer::Redo() { throw EAbstractError(); }
int32_t TTextBuffer::Undo() { throw EAbstractError(); }

// FSize is left to the descendant that holds the text.
void TTextBuffer::Clear() {
  if (!KeepBookmarks)
    FBookmarks.clear();
}

int32_t TTextBuffer::AddBookmark(int32_t Pos) {
  FBookmarks.push_back(Pos);
  return static_cast<int32_t>(FBookmarks.size()) - 1;
}

void TTextBuffer::DeleteBookmark(int32_t Handle) {
  if (Handle < 0 || Handle >= static_cast<int32_t>(FBookmarks.size()))
    throw EBookmarkError();
  // The entry is marked, not erased, so that later handles keep their index. From {10, 20, 30},
  // deleting handle 1 gives {10, -1, 30}; deleting handle 2 then drops both entries, and the next
  // bookmark gets handle 1.
  FBookmarks[static_cast<size_t>(Handle)] = -1;
  // The list never ends with a deleted handle, so trailing handles are reused.
  while (!FBookmarks.empty() && FBookmarks.back() == -1)
    FBookmarks.pop_back();
}

int32_t TTextBuffer::GetBookmark(int32_t Handle) const {
  if (Handle < 0 || Handle >= static_cast<int32_t>(FBookmarks.size()))
    return -1;
  return FBookmarks[static_cast<size_t>(Handle)];
}

void TTextBuffer::AdjustBookmarks(int32_t Pos, int32_t Delta) {
  for (int32_t& mark : FBookmarks) {
    if (mark == -1 || mark < Pos)
      continue;
    // With Pos 100 and Delta -20, a mark at 150 moves to 130, while one at 110 would reach 90 and
    // is held at 100.
    mark = Max(Pos, mark + Delta);
  }
}

int32_t TTextBuffer::CopyToBuffer(char* Buffer, int32_t Pos, int32_t Count) {
  if (Count <= 0 || Pos < 0 || Pos >= FSize)
    return 0;
  int32_t copied = 0;
  while (copied < Count && Pos < FSize) {
    const char* p = GetCharPtr(Pos);
    // WindowLast points at the last character, not past it, hence the 1. It is read after
    // GetCharPtr, which may have moved the window.
    int32_t run = static_cast<int32_t>(WindowLast() - p) + 1;
    // An empty run would copy nothing and keep the loop going forever.
    if (run <= 0)
      InternalError("Internal Error - Empty window");
    int32_t n = Min(run, Count - copied);
    std::memcpy(Buffer + copied, p, static_cast<size_t>(n));
    copied += n;
    Pos += n;
  }
  return copied;
}

int32_t TTextBuffer::CopyToHandle(std::span<char> Handle, int32_t Pos, int32_t Count) {
  // Max keeps a negative Count from becoming a huge unsigned number; CopyToBuffer then returns 0
  // for it.
  if (static_cast<size_t>(Max(Count, 0)) > Handle.size())
    Count = static_cast<int32_t>(Handle.size());
  return CopyToBuffer(Handle.data(), Pos, Count);
}

void TTextBuffer::InsertSpaces(int32_t Pos, int32_t Count) {
  if (Count <= 0)
    return;
  // One Insert for the whole run, so a descendant sees a single edit.
  std::string spaces(static_cast<size_t>(Count), ' ');
  Insert(spaces.data(), Pos, Count);
}

void TTextBuffer::InsertString(std::string_view S, int32_t Pos) {
  Insert(S.data(), Pos, static_cast<int32_t>(S.size()));
}

bool TTextBuffer::IsLineBreak(int32_t Pos) {
  if (Pos < 0 || Pos >= FSize)
    return false;
  char c = *GetCharPtr(Pos);
  if (c == '\n')
    return true;
  // The character was copied into c because the next GetCharPtr may reload the window. A CR
  // without an LF after it is no break.
  return c == '\r' && Pos + 1 < FSize && *GetCharPtr(Pos + 1) == '\n';
}

int32_t TTextBuffer::BeforeLineBreak(int32_t Pos) {
  int32_t q = Pos - 1;
  // Positions 0 and 1 come back unchanged.
  if (q < 1 || q > FSize - 1)
    return Pos;
  char c = *GetCharPtr(q);
  if (c == '\f')
    return q - 1;
  if (c != '\n')
    return Pos;
  // For "ab\r\n" and Pos 4, q goes from the LF at 3 to the CR at 2 and ends on "b" at 1.
  --q;
  if (*GetCharPtr(q) == '\r')
    --q;
  return q;
}

} // namespace velanu
