/*
 * Finds a byte pattern in one block of memory, forwards or backwards, with two lookup tables built
 * at compile time. SearchBlock asks ScanPattern for one hit after another until one passes the
 * whole-word rule; ScanPattern jumps between the places where the pattern's first character occurs
 * and compares the whole pattern there. A hit is reported by its start, but a backward search
 * takes Index as the last byte a hit may cover. When nothing is found, Index keeps its value.
 */
#include "editor/TextBuff/SearchBlock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velanu {

namespace {

constexpr std::array<bool, 256> MakeWordChars() {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  t['_'] = true;
  for (int c = 192; c <= 255; ++c) t[c] = c != 215 && c != 247;
  return t;
}

constexpr std::array<unsigned char, 256> MakeFold() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return t;
}

constexpr std::array<bool, 256> WordChars = MakeWordChars();
constexpr std::array<unsigned char, 256> Fold = MakeFold();

// Plain char may be signed: without this step the byte 0xE9 would index the tables at -23.
inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

bool Matches(const char* At, std::string_view P, bool IgnoreCase) {
  return IgnoreCase ? CompareNoCase(At, P.data(), static_cast<int32_t>(P.size()))
                    : std::memcmp(At, P.data(), P.size()) == 0;
}

// The next position at or after From, up to To, holding one of the one or
// two forms of the first pattern character. Both forms are looked for in
// steps, so that a form missing from the block is not sought to its end
// again at every candidate of the other.
constexpr size_t FirstStep = 256;

const char* FindFirst(const char* From, const char* To, unsigned char A, unsigned char B) {
  if (From > To)
    return nullptr;
  if (A == B)
    return static_cast<const char*>(std::memchr(From, A, static_cast<size_t>(To - From) + 1));
  while (From <= To) {
    size_t n = std::min(FirstStep, static_cast<size_t>(To - From) + 1);
    const char* a = static_cast<const char*>(std::memchr(From, A, n));
    // Where A was found, B is sought only in front of it, so a B found here is the earlier of the
    // two. With A at offset 10 the search covers offsets 0 to 9; with A at offset 0 it covers
    // nothing.
    const char* b = static_cast<const char*>(std::memchr(From, B, a ? static_cast<size_t>(a - From) : n));
    if (b || a)
      return b ? b : a;
    From += n;
  }
  return nullptr;
}

const char* FindFirstBack(const char* From, const char* Down, unsigned char A, unsigned char B) {
  if (From < Down)
    return nullptr;
  if (A == B)
    return static_cast<const char*>(memrchr(Down, A, static_cast<size_t>(From - Down) + 1));
  for (;;) {
    size_t n = std::min(FirstStep, static_cast<size_t>(From - Down) + 1);
    // The block ends at From, both ends included, and n is cut so that lo never falls below Down.
    const char* lo = From - (n - 1);
    const char* a = static_cast<const char*>(memrchr(lo, A, n));
    const char* from = a ? a + 1 : lo;
    // Only a B above the A can beat it when going backwards. If A sits at From itself, from is one
    // past it and there is nothing left to look at.
    const char* b = from <= From ? static_cast<const char*>(memrchr(from, B, static_cast<size_t>(From - from) + 1)) : nullptr;
    if (b || a)
      return b ? b : a;
    if (lo == Down)
      return nullptr;
    From = lo - 1;
  }
}

bool HasLetter(std::string_view P) {
  for (char c : P)
    if (Fold[U(c)] != U(c) || (c >= 'a' && c <= 'z'))
      return true;
  return false;
}

} // namespace

bool IsWordChar(unsigned char Ch) noexcept { return WordChars[Ch]; }

bool CompareNoCase(const char* A, const char* B, int32_t Count) noexcept {
  for (int32_t i = 0; i < Count; ++i)
    if (Fold[U(A[i])] != Fold[U(B[i])])
      return false;
  return true;
}

bool ScanPattern(const char* Buffer, int32_t& Index, int32_t Last,
                 std::string_view Pattern, bool IgnoreCase, bool Backward) noexcept {
  const int32_t L = static_cast<int32_t>(Pattern.size());
  if (L == 0)
    return false;
  unsigned char first = U(Pattern[0]);
  // The two forms stay equal unless case is ignored and the first character is an ASCII letter;
  // FindFirst and FindFirstBack then need just one memchr or memrchr.
  unsigned char other = first;
  if (IgnoreCase) {
    if (first >= 'A' && first <= 'Z') other = static_cast<unsigned char>(first + 32);
    else if (first >= 'a' && first <= 'z') other = static_cast<unsigned char>(first - 32);
  }
  if (!Backward) {
    // With Last 9 and a pattern of 3 the highest start is 7, so an Index of 8 fails here, before
    // top could fall below p.
    if (Index < 0 || Last - L + 1 < Index)
      return false;
    const char* p = Buffer + Index;
    const char* top = Buffer + (Last - L + 1);  // highest start that fits
    // A search that ignores case may come this way too if the pattern has no letter, as in "12-3".
    // For "1a" the first character has one form but the second has two, so it needs the loop
    // below.
    if (first == other && (!IgnoreCase || !HasLetter(Pattern))) {
      // Exact bytes: the C library's substring search beats a scan for the
      // first character, which a common first letter makes slow.
      const void* hit = memmem(p, static_cast<size_t>(Last - Index + 1), Pattern.data(),
                               static_cast<size_t>(L));
      if (!hit)
        return false;
      Index = static_cast<int32_t>(static_cast<const char*>(hit) - Buffer);
      return true;
    }
    while ((p = FindFirst(p, top, first, other)) != nullptr) {
      if (Matches(p, Pattern, IgnoreCase)) {
        Index = static_cast<int32_t>(p - Buffer);
        return true;
      }
      ++p;
    }
    return false;
  }
  int32_t hi = Index - L + 1;  // highest start whose end stays at Index
  if (hi < 0)
    return false;
  // Last plays no part backwards: the caller must see to it that Index lies within the buffer.
  const char* p = Buffer + hi;
  while ((p = FindFirstBack(p, Buffer, first, other)) != nullptr) {
    if (Matches(p, Pattern, IgnoreCase)) {
      Index = static_cast<int32_t>(p - Buffer);
      return true;
    }
    if (p == Buffer)
      break;
    --p;
  }
  return false;
}

bool SearchBlock(const char* Buffer, int32_t& Index, int32_t Last,
                 std::string_view Pattern, uint16_t Options, int Before, int After) noexcept {
  const bool ignoreCase = !(Options & frMatchCase);
  const bool backward = !(Options & frDown);
  const int32_t L = static_cast<int32_t>(Pattern.size());
  // The scans work on a copy, so hits that are passed over never show in the caller's Index.
  int32_t i = Index;
  while (ScanPattern(Buffer, i, Last, Pattern, ignoreCase, backward)) {
    if (!(Options & frWholeWord)) {
      Index = i;
      return true;
    }
    int before = i > 0 ? U(Buffer[i - 1]) : Before;
    // Last bounds the block, not the hit: a hit that ends at Last has its neighbour outside, and
    // After stands in for it. A negative neighbour such as TextEdge is not looked up in the table.
    int after = i + L - 1 < Last ? U(Buffer[i + L]) : After;
    bool touched = (before >= 0 && WordChars[before]) || (after >= 0 && WordChars[after]);
    if (!touched) {
      Index = i;
      return true;
    }
    // Backwards the next try must end one place lower.
    if (backward) {
      // A hit of length 3 at 10 ends at 12, so the next try gets 11 and starts no higher than 9.
      // It may overlap the hit just refused, as may the forward try at i + 1.
      i = i + L - 2;
      if (i < 0)
        return false;
    } else {
      ++i;
    }
  }
  return false;
}

} // namespace velanu
