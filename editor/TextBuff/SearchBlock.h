#pragma once
// The block routines of text search, shared by the editor's own search and
// the engine that searches files on disk: the find-option bits, the word
// characters, and the scans of one block of bytes held in memory.

#include <cstdint>
#include <string_view>

namespace velanu {

// Bits of the find-dialog option word that the search honours.
enum : uint16_t {
  frDown = 1,          // set: towards the end; clear: towards the start
  frMatchCase = 32,    // clear: ASCII letters match either case
  frReplaceAll = 1024, // set by the frame for replace all; the search ignores it
  frWholeWord = 2048,  // no word character may touch a hit
};

inline constexpr int32_t MaxSearchLength = 256;

// Digits, A-Z, a-z, underscore and the codes 192-255 except 215 and 247.
// Shared with word movement and case change.
bool IsWordChar(unsigned char Ch) noexcept;

// True when the Count characters of the text A equal those of the pattern
// B, a pattern letter A-Z/a-z also matching the same letter of the other
// case. Only ASCII folds: 192-255 match themselves alone.
bool CompareNoCase(const char* A, const char* B, int32_t Count) noexcept;

// Forwards: the lowest start s with Index <= s and s + L - 1 <= Last.
// Backwards: the highest start s >= 0 with s + L - 1 <= Index. On success
// Index is s. An empty pattern finds nothing.
bool ScanPattern(const char* Buffer, int32_t& Index, int32_t Last,
                 std::string_view Pattern, bool IgnoreCase, bool Backward) noexcept;

// The character next to a block at a text edge: counts as no word character.
inline constexpr int TextEdge = -1;

// Searches Buffer[0 .. Last] from Index in the direction and with the case
// rule of Options. With frWholeWord a hit touched by a word character is
// passed over; Before and After are the characters just outside the block
// (TextEdge at the start or end of the text), so a hit at the block's edge
// is judged by the real neighbour. On success Index is the hit's start.
bool SearchBlock(const char* Buffer, int32_t& Index, int32_t Last,
                 std::string_view Pattern, uint16_t Options,
                 int Before = TextEdge, int After = TextEdge) noexcept;

} // namespace velanu
