#pragma once
// The abstract text store every editor view reads and edits through. It
// holds the size, the modified flag and the bookmarks; the editing contract
// (read a character, insert, delete, overwrite, undo, redo, write out) is
// filled in by the descendants. An operation a descendant does not fill in
// raises EAbstractError, so a read-only store is still a concrete class.
//
// Offsets are signed 32-bit, 0 .. Size - 1. Bytes are 8-bit; read them as
// unsigned char before using them as an index.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/MinMax.h"
#include "editor/TextBuff/Stream.h"

namespace velanu {

class TTextBuffer;
using TNotifyEvent = std::function<void(TTextBuffer* Sender)>;

class EAbstractError : public Exception {
public:
  EAbstractError() : Exception("Abstract Error") {}
};

class ECharWidthError : public Exception {
public:
  ECharWidthError() : Exception("Unable to get Font Width Table for specified Font") {}
};

class EFontInfoError : public Exception {
public:
  EFontInfoError() : Exception("Unable to access Font Information when required") {}
};

class EUndoError : public Exception {
public:
  EUndoError() : Exception("Nothing to Undo!") {}
};

// An inconsistency of the text store. Raise it through InternalError, which
// adds the request to save; the font-metric getters raise it bare.
class EInternalError : public Exception {
public:
  explicit EInternalError(const std::string& Msg) : Exception(Msg) {}
};

class EFindStringError : public Exception {
public:
  EFindStringError() : Exception("Search String exceeds 256 characters") {}
};

class EWriteProtectError : public Exception {
public:
  EWriteProtectError() : Exception("Write protected!") {}
};

class EBookmarkError : public Exception {
public:
  EBookmarkError() : Exception("Invalid Bookmark Handle") {}
};

class EMaxText : public Exception {
public:
  EMaxText() : Exception("Stream bigger than maximum permitted text size") {}
  explicit EMaxText(const std::string& Msg) : Exception(Msg) {}
};

// Offsets are signed 32-bit, so a text never grows to 2 GiB: raises EMaxText
// when a text of Size characters would grow by Growth to that or more.
inline constexpr int64_t LargestTextSize = 0x7FFFFFFF;
void CheckTextGrowth(int64_t Size, int64_t Growth);

inline constexpr std::string_view InternalErrorSuffix =
    " - Please save the file to resynchronise editor";

// Raises EInternalError with Msg and the request to save, since the view of
// the text may have drifted from the text itself.
[[noreturn]] void InternalError(const std::string& Msg);

class TTextBuffer {
public:
  TTextBuffer();
  virtual ~TTextBuffer();
  TTextBuffer(const TTextBuffer&) = delete;
  TTextBuffer& operator=(const TTextBuffer&) = delete;

  TNotifyEvent OnChange;   // after every change of the text
  TNotifyEvent OnModified; // when Modified changes

  // While set, Clear leaves the bookmarks alone (a save reopens the file).
  bool KeepBookmarks = false;
  // Largest text size accepted; 0 or less means no limit.
  int32_t MaxSize = 0;

  int32_t Size() const noexcept { return FSize; }
  bool Modified() const noexcept { return FModified; }
  // Only a buffer that can be modified ever changes its flag.
  void SetModified(bool Value);

  // The block of text held in memory: from GetCharPtr(Pos) up to WindowLast
  // the characters are contiguous, so a caller may scan that run directly.
  char* WindowFirst() const noexcept { return FWindowFirst; }
  char* WindowLast() const noexcept { return FWindowLast; }

  // --- the editing contract ---
  virtual void Changed();
  virtual char* GetCharPtr(int32_t Pos);
  virtual void DoModified();
  virtual void EndUndoStep();
  virtual void WriteTo(TStream& Dest, int32_t Pos, int32_t Count);
  virtual void Delete(int32_t Pos, int32_t Count);
  virtual void Insert(const char* Buffer, int32_t Pos, int32_t Count);
  // Handle is the block of a clipboard or drag transfer.
  virtual int32_t InsertFromHandle(std::span<const char> Handle, int32_t Pos);
  virtual bool CanModify();
  virtual void OverwriteChar(int32_t Pos, char Ch);
  virtual void Clear();
  virtual int32_t Redo();
  virtual int32_t Undo();

  // --- bookmarks: a handle is an index into the list, -1 a deleted entry ---
  const std::vector<int32_t>& Bookmarks() const noexcept { return FBookmarks; }
  int32_t AddBookmark(int32_t Pos);
  void DeleteBookmark(int32_t Handle);
  int32_t GetBookmark(int32_t Handle) const;
  // Every bookmark at or after Pos moves by Delta but never before Pos, so
  // a bookmark inside removed text lands on Pos.
  void AdjustBookmarks(int32_t Pos, int32_t Delta);

  // Copies up to Count characters from Pos, window by window; returns how
  // many it copied (fewer at the end of the text).
  int32_t CopyToBuffer(char* Buffer, int32_t Pos, int32_t Count);
  // Copies into a caller's block; never writes past the block's end.
  int32_t CopyToHandle(std::span<char> Handle, int32_t Pos, int32_t Count);
  void InsertSpaces(int32_t Pos, int32_t Count);
  void InsertString(std::string_view S, int32_t Pos);

  // LF, or CR directly followed by LF, inside the text.
  bool IsLineBreak(int32_t Pos);
  // When the character before Pos ends a line (LF or FF), the offset of the
  // last character before that break; otherwise Pos.
  int32_t BeforeLineBreak(int32_t Pos);

  void SetWindow(char* First, char* Last) noexcept {
    FWindowFirst = First;
    FWindowLast = Last;
  }

protected:
  int32_t FSize = 0;

private:
  bool FModified = false;
  char* FWindowFirst = nullptr;
  char* FWindowLast = nullptr;
  std::vector<int32_t> FBookmarks;
};

} // namespace velanu
