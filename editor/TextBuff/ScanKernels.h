#pragma once
// The vector kernels of the layout scans, chosen once for the processor:
// the line ends of a stretch of text with the bytes that need more than a
// line-end scan, and the widths of runs of printable ASCII characters from
// a table of byte widths.

#include <cstdint>

namespace velanu::scan {

enum class TLevel { Plain, Ssse3, Avx2, Avx512 };

// The best level this processor runs.
TLevel Best() noexcept;
// The level in use: Best() unless lowered (tests run every level up to it).
TLevel Current() noexcept;
void Use(TLevel Level) noexcept;

// Scans Blocks blocks of 64 bytes at P; Next is the byte after them, or -1
// when there is none. Odd[k] gets a bit for every odd byte of block k: not
// printable ASCII (a control character, DEL or an 8-bit character), other
// than LF and the CR of a CR LF. Base + i is written to Ends for every LF
// at P[i] with i at least Skip, in order; the result is how many. Ends
// needs room for four more than that.
int32_t LineEnds(const unsigned char* P, int32_t Blocks, int Next, int32_t Skip, int32_t Base,
                 uint64_t* Odd, int32_t* Ends) noexcept;

// A pass over whole blocks (PassBlocks): the line at hand begins at At;
// Lines lines ended in the blocks passed; the start and span (up to its LF)
// of each of them longer than the longest asked for is in Starts and
// Spans, Long of them.
struct TPass {
  int32_t At = 0;
  int32_t Lines = 0;
  int32_t Long = 0;
  int32_t Starts[64];
  int32_t Spans[64];
};

// Passes the lines that end in Blocks (at most 64) blocks of 64 bytes at P
// (Next as for LineEnds), P[i] being at offset Base + i and the line at
// hand beginning at Pass.At (before Base or in the first block): a block at
// a time, while a block holds nothing but printable ASCII, LF and the CR of
// a CR LF (from Pass.At on), its last byte lies below Limit, and its lines
// keep the count at most Room. Returns how many blocks were passed, with
// Pass telling the rest. Longest is at least 63, so only the first line to
// end in a block may be longer.
int32_t PassBlocks(const unsigned char* P, int32_t Blocks, int Next, int32_t Base, int32_t Limit,
                   int32_t Room, int32_t Longest, TPass& Pass) noexcept;

// The widths of the printable ASCII characters as bytes, by code; the
// other entries are 0. Widest is the largest of them.
struct TAsciiWidths {
  alignas(64) uint8_t Bytes[128] = {};
  int64_t Widest = 0;
};

// The width of the N printable ASCII characters at P, or 0 as soon as what
// is left, at Widest each, cannot take it past Floor.
int64_t AsciiWidth(const unsigned char* P, int32_t N, const TAsciiWidths& W, int64_t Floor) noexcept;

// The widths of N runs of printable ASCII characters, run k Counts[k] long
// at Text + Starts[k], to Widths: many at once, so that the processor
// measures them side by side.
void AsciiWidths(const unsigned char* Text, const int32_t* Starts, const int32_t* Counts, int32_t N,
                 const TAsciiWidths& W, int64_t* Widths) noexcept;

} // namespace velanu::scan
