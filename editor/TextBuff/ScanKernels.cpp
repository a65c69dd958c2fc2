#include "editor/TextBuff/ScanKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#define VELANU_X86 1
#include <immintrin.h>
#endif

namespace velanu::scan {

namespace {

struct TKernels {
  int32_t (*LineEnds)(const unsigned char*, int32_t, int, int32_t, int32_t, uint64_t*, int32_t*) noexcept;
  int32_t (*PassBlocks)(const unsigned char*, int32_t, int, int32_t, int32_t, int32_t, int32_t,
                        TPass&) noexcept;
  int64_t (*AsciiWidth)(const unsigned char*, int32_t, const TAsciiWidths&, int64_t) noexcept;
  void (*AsciiWidths)(const unsigned char*, const int32_t*, const int32_t*, int32_t, const TAsciiWidths&,
                      int64_t*) noexcept;
};

// One block's masks: its odd bytes (not printable ASCII), its LFs, its CRs.
struct TBlock {
  uint64_t Odd, Lf, Cr;
};

// Block Masks' odd bytes less LF and the CR of a CR LF (NextLf: the byte
// after the block is LF) to Odd, and the offsets from Base of its LFs at or
// after Skip to Ends; the result is how many. Four offsets are written
// whatever the block holds, so that most blocks take no branch. Inlined
// into each level's kernel, so it counts bits with the instructions that
// level has.
__attribute__((always_inline)) inline int32_t EndsOf(const TBlock& Masks, bool NextLf,
                                                    int32_t Skip, int32_t Base, uint64_t& Odd,
                                                    int32_t* Ends) noexcept {
  const uint64_t crlf = Masks.Cr & (Masks.Lf >> 1 | uint64_t(NextLf) << 63);
  Odd = Masks.Odd & ~Masks.Lf & ~crlf;
  uint64_t m = Skip > 0 ? Masks.Lf & ~uint64_t(0) << Skip : Masks.Lf;
  const int32_t n = __builtin_popcountll(m);
  for (int j = 0; j < 4; ++j) {
    Ends[j] = Base + __builtin_ctzll(m | uint64_t(1) << 63);
    m &= m - 1;
  }
  for (int32_t j = 4; m; m &= m - 1)
    Ends[j++] = Base + __builtin_ctzll(m);
  return n;
}

// The state of PassBlocks between blocks.
struct TPassRun {
  int32_t At, Lines, Long, Base;
  const int32_t Room, Longest;
  int32_t* const Starts;
  int32_t* const Spans;
};

// One block of PassBlocks; false when the pass stops before it. The span
// of the line that ends first in the block is written whatever it is, and
// counted only when the line is long, so that the choice costs no branch.
__attribute__((always_inline)) inline bool PassStep(const TBlock& Masks, bool NextLf,
                                                   TPassRun& R) noexcept {
  const uint64_t lf = Masks.Lf;
  const uint64_t crlf = Masks.Cr & (lf >> 1 | uint64_t(NextLf) << 63);
  const int32_t n = __builtin_popcountll(lf);
  if (((Masks.Odd & ~lf & ~crlf) != 0) | (R.Lines + n > R.Room))
    return false;
  const int32_t span = R.Base + __builtin_ctzll(lf | uint64_t(1) << 63) - R.At;
  R.Starts[R.Long] = R.At;
  R.Spans[R.Long] = span;
  R.Long += (lf != 0) & (span > R.Longest);
  const int32_t ended = -static_cast<int32_t>(lf != 0);
  R.At = ((R.Base + 64 - __builtin_clzll(lf | 1)) & ended) | (R.At & ~ended);
  R.Lines += n;
  R.Base += 64;
  return true;
}

// A level's line-end kernel (LineEnds): its masks of each block, one block
// ahead so that a CR ending a block sees the LF that may begin the next.
#define VELANU_LINE_ENDS_KERNEL(Suffix, Attributes, MasksOf)                                         \
  Attributes int32_t LineEnds##Suffix(const unsigned char* P, int32_t Blocks, int Next,          \
                                      int32_t Skip, int32_t Base, uint64_t* Odd,                  \
                                      int32_t* Ends) noexcept {                                   \
    int32_t count = 0;                                                                            \
    TBlock block = MasksOf(P);                                                                    \
    for (int32_t k = 0; k < Blocks; ++k) {                                                        \
      TBlock next{};                                                                              \
      bool nextLf = Next == '\n';                                                                 \
      if (k + 1 < Blocks) {                                                                       \
        next = MasksOf(P + 64 * (k + 1));                                                         \
        nextLf = next.Lf & 1;                                                                     \
      }                                                                                           \
      count += EndsOf(block, nextLf, k == 0 ? Skip : 0, Base + 64 * k, Odd[k], Ends + count);     \
      block = next;                                                                               \
    }                                                                                             \
    return count;                                                                                 \
  }

// A level's pass kernel (PassBlocks): its masks one block ahead, as above.
#define VELANU_PASS_KERNEL(Suffix, Attributes, MasksOf)                                           \
  Attributes int32_t PassBlocks##Suffix(const unsigned char* P, int32_t Blocks, int Next,        \
                                        int32_t Base, int32_t Limit, int32_t Room,                \
                                        int32_t Longest, TPass& Pass) noexcept {                  \
    /* Blocks whose last byte lies at Limit or later are left alone. */                           \
    Blocks = std::min(Blocks, std::max(0, (Limit - Base) >> 6));                                  \
    TPassRun run{Pass.At, 0, 0, Base, Room, Longest, Pass.Starts, Pass.Spans};                    \
    int32_t k = 0;                                                                                \
    if (Blocks > 0) {                                                                             \
      const uint64_t keep = run.At > Base ? ~uint64_t(0) << (run.At - Base) : ~uint64_t(0);      \
      TBlock block = MasksOf(P);                                                                  \
      block.Lf &= keep;                                                                           \
      block.Odd &= keep;                                                                          \
      for (; k + 1 < Blocks; ++k) {                                                               \
        const TBlock next = MasksOf(P + 64 * (k + 1));                                            \
        if (!PassStep(block, next.Lf & 1, run))                                                   \
          break;                                                                                  \
        block = next;                                                                             \
      }                                                                                           \
      if (k + 1 == Blocks && PassStep(block, Next == '\n', run))                                  \
        ++k;                                                                                      \
    }                                                                                             \
    Pass.At = run.At;                                                                             \
    Pass.Lines = run.Lines;                                                                       \
    Pass.Long = run.Long;                                                                         \
    return k;                                                                                     \
  }

inline TBlock PlainMasks(const unsigned char* P) noexcept {
  TBlock b{0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    b.Odd |= uint64_t(static_cast<unsigned char>(P[i] - 0x20) > 0x5E) << i;
    b.Lf |= uint64_t(P[i] == '\n') << i;
    b.Cr |= uint64_t(P[i] == '\r') << i;
  }
  return b;
}

VELANU_LINE_ENDS_KERNEL(Plain, , PlainMasks)
VELANU_PASS_KERNEL(Plain, , PlainMasks)

int64_t PlainAsciiWidth(const unsigned char* P, int32_t N, const TAsciiWidths& W,
                        int64_t Floor) noexcept {
  int64_t x = 0;
  for (int32_t i = 0; i < N; ++i) {
    x += W.Bytes[P[i]];
    if ((i & 255) == 255 && x + (N - i - 1) * W.Widest <= Floor)
      return 0;
  }
  return x;
}

// Many widths by a level's kernel for one, which never gives up below a
// floor of -1.
template <int64_t (*One)(const unsigned char*, int32_t, const TAsciiWidths&, int64_t) noexcept>
void EachAsciiWidth(const unsigned char* Text, const int32_t* Starts, const int32_t* Counts, int32_t N,
                    const TAsciiWidths& W, int64_t* Widths) noexcept {
  for (int32_t k = 0; k < N; ++k)
    Widths[k] = One(Text + Starts[k], Counts[k], W, -1);
}

#if VELANU_X86
// Printable ASCII, 0x20 to 0x7E, moved by 0x60 runs from -128 to -34 as a
// signed byte: one comparison finds the rest.
inline TBlock Sse2Masks(const unsigned char* P) noexcept {
  const __m128i shift = _mm_set1_epi8(0x60), top = _mm_set1_epi8(-34);
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  TBlock b{0, 0, 0};
  for (int q = 0; q < 4; ++q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * q));
    b.Odd |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_add_epi8(v, shift), top)))) << (16 * q);
    b.Lf |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * q);
    b.Cr |= uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * q);
  }
  return b;
}

VELANU_LINE_ENDS_KERNEL(Sse2, , Sse2Masks)
VELANU_PASS_KERNEL(Sse2, , Sse2Masks)

__attribute__((target("avx2"))) inline uint64_t Bits(__m256i Lo, __m256i Hi) {
  return uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(Hi))) << 32 |
         static_cast<uint32_t>(_mm256_movemask_epi8(Lo));
}

__attribute__((target("avx2"))) inline TBlock Avx2Masks(const unsigned char* P) noexcept {
  const __m256i shift = _mm256_set1_epi8(0x60), top = _mm256_set1_epi8(-34);
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32));
  return {Bits(_mm256_cmpgt_epi8(_mm256_add_epi8(a, shift), top), _mm256_cmpgt_epi8(_mm256_add_epi8(b, shift), top)),
          Bits(_mm256_cmpeq_epi8(a, lf), _mm256_cmpeq_epi8(b, lf)),
          Bits(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(b, cr))};
}

VELANU_LINE_ENDS_KERNEL(Avx2, __attribute__((target("avx2,popcnt,bmi"))), Avx2Masks)
VELANU_PASS_KERNEL(Avx2, __attribute__((target("avx2,popcnt,bmi"))), Avx2Masks)

__attribute__((target("avx512f,avx512bw"))) inline TBlock Avx512Masks(const unsigned char* P) noexcept {
  const __m512i v = _mm512_loadu_si512(P);
  return {_mm512_cmpgt_epi8_mask(_mm512_add_epi8(v, _mm512_set1_epi8(0x60)), _mm512_set1_epi8(-34)),
          _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')),
          _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'))};
}

VELANU_LINE_ENDS_KERNEL(Avx512, __attribute__((target("avx512f,avx512bw,popcnt,bmi"))), Avx512Masks)

// The pass kernel with the masks kept where they are made: the CR of a
// CR LF is found by comparing the bytes one on (a masked load past the
// last block when nothing follows it), the odd bytes are tested in the mask
// registers, and only the LFs go to a general register.
__attribute__((target("avx512f,avx512bw,popcnt,bmi,lzcnt"))) int32_t
PassBlocksAvx512(const unsigned char* P, int32_t Blocks, int Next, int32_t Base, int32_t Limit,
                 int32_t Room, int32_t Longest, TPass& Pass) noexcept {
  Blocks = std::min(Blocks, std::max(0, (Limit - Base) >> 6));
  const __m512i shift = _mm512_set1_epi8(0x60), top = _mm512_set1_epi8(-34);
  const __m512i lfs = _mm512_set1_epi8('\n'), crs = _mm512_set1_epi8('\r');
  TPassRun run{Pass.At, 0, 0, Base, Room, Longest, Pass.Starts, Pass.Spans};
  // The bytes before the line at hand in the first block are not looked at.
  __mmask64 keep = run.At > Base ? ~uint64_t(0) << (run.At - Base) : ~uint64_t(0);
  int32_t k = 0;
  for (; k < Blocks; ++k, P += 64) {
    const __m512i v = _mm512_loadu_si512(P);
    const __m512i after = k + 1 < Blocks || Next >= 0
                              ? _mm512_loadu_si512(P + 1)
                              : _mm512_maskz_loadu_epi8(~uint64_t(0) >> 1, P + 1);
    const __mmask64 lf = _mm512_cmpeq_epi8_mask(v, lfs) & keep;
    const __mmask64 crlf = _mm512_cmpeq_epi8_mask(v, crs) & _mm512_cmpeq_epi8_mask(after, lfs);
    const __mmask64 odd = _mm512_cmpgt_epi8_mask(_mm512_add_epi8(v, shift), top) & keep & ~lf & ~crlf;
    const uint64_t ends = lf;
    const int32_t n = __builtin_popcountll(ends);
    if ((odd != 0) | (run.Lines + n > run.Room))
      break;
    // With no LF in the block, the span is 0 and At stays: masks, not
    // branches.
    const int32_t ended = -static_cast<int32_t>(ends != 0);
    const int32_t span = (run.Base + static_cast<int32_t>(_tzcnt_u64(ends)) - run.At) & ended;
    run.Starts[run.Long] = run.At;
    run.Spans[run.Long] = span;
    run.Long += span > run.Longest;
    run.At = ((run.Base + 64 - static_cast<int32_t>(_lzcnt_u64(ends))) & ended) | (run.At & ~ended);
    run.Lines += n;
    run.Base += 64;
    keep = ~uint64_t(0);
  }
  Pass.At = run.At;
  Pass.Lines = run.Lines;
  Pass.Long = run.Long;
  return k;
}

#undef VELANU_LINE_ENDS_KERNEL
#undef VELANU_PASS_KERNEL

// Sixteen characters at a time: their widths looked up by byte shuffles in
// the six rows of sixteen codes from 0x20.
__attribute__((target("ssse3"))) int64_t Ssse3AsciiWidth(const unsigned char* P, int32_t N,
                                                         const TAsciiWidths& W,
                                                         int64_t Floor) noexcept {
  const __m128i low = _mm_set1_epi8(0x0F);
  __m128i rows[6];
  for (int h = 0; h < 6; ++h)
    rows[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(W.Bytes + 32 + 16 * h));
  __m128i sum = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= N; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i));
    const __m128i lo = _mm_and_si128(v, low);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low);
    __m128i w = _mm_setzero_si128();
    for (int h = 0; h < 6; ++h)
      w = _mm_or_si128(w, _mm_and_si128(_mm_cmpeq_epi8(hi, _mm_set1_epi8(static_cast<char>(h + 2))),
                                        _mm_shuffle_epi8(rows[h], lo)));
    sum = _mm_add_epi64(sum, _mm_sad_epu8(w, _mm_setzero_si128()));
    if ((i & 63) == 48) {
      const int64_t x = _mm_cvtsi128_si64(sum) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum));
      if (x + (N - i - 16) * W.Widest <= Floor)
        return 0;
    }
  }
  int64_t x = _mm_cvtsi128_si64(sum) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum));
  for (; i < N; ++i)
    x += W.Bytes[P[i]];
  return x;
}

__attribute__((target("avx2"))) inline int64_t Total(__m256i Sum) {
  const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(Sum), _mm256_extracti128_si256(Sum, 1));
  return _mm_cvtsi128_si64(t) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(t, t));
}

// The widths of 32 printable ASCII characters, one byte each.
__attribute__((target("avx2"))) inline __m256i ByteWidths(__m256i V, const __m256i (&Rows)[6]) {
  const __m256i low = _mm256_set1_epi8(0x0F);
  const __m256i lo = _mm256_and_si256(V, low);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(V, 4), low);
  __m256i w = _mm256_setzero_si256();
  for (int h = 0; h < 6; ++h)
    w = _mm256_or_si256(w, _mm256_and_si256(_mm256_cmpeq_epi8(hi, _mm256_set1_epi8(static_cast<char>(h + 2))),
                                            _mm256_shuffle_epi8(Rows[h], lo)));
  return w;
}

// The same, thirty-two at a time.
__attribute__((target("avx2"))) int64_t Avx2AsciiWidth(const unsigned char* P, int32_t N,
                                                       const TAsciiWidths& W,
                                                       int64_t Floor) noexcept {
  __m256i rows[6];
  for (int h = 0; h < 6; ++h)
    rows[h] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(W.Bytes + 32 + 16 * h)));
  __m256i sum = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 32 <= N; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + i));
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(ByteWidths(v, rows), _mm256_setzero_si256()));
    if ((i & 127) == 96 && Total(sum) + (N - i - 32) * W.Widest <= Floor)
      return 0;
  }
  if (i < N && N >= 32) {
    // The last 32 characters, without those already counted.
    static const unsigned char keep[64] = {
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const int32_t from = N - 32;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + from));
    __m256i w = ByteWidths(v, rows);
    w = _mm256_and_si256(w, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + 32 - (i - from))));
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(w, _mm256_setzero_si256()));
    i = N;
  }
  int64_t x = Total(sum);
  for (; i < N; ++i)
    x += W.Bytes[P[i]];
  return x;
}

__attribute__((target("avx512f"))) inline int64_t Total(__m512i Sum) {
  // Zero-masked shuffles and extract: GCC's plain ones warn of their own
  // undefined merge value.
  __m512i s = _mm512_add_epi64(Sum, _mm512_maskz_shuffle_i64x2(0xFF, Sum, Sum, 0x4E));
  s = _mm512_add_epi64(s, _mm512_maskz_shuffle_i64x2(0xFF, s, s, 0xB1));
  const __m128i u = _mm512_maskz_extracti32x4_epi32(0xF, s, 0);
  return _mm_cvtsi128_si64(_mm_add_epi64(u, _mm_unpackhi_epi64(u, u)));
}

// Sixty-four at a time: one permutation looks up all their widths in the
// table of 128, the tail through a masked load that reads nothing past P + N.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int64_t
Avx512AsciiWidth(const unsigned char* P, int32_t N, const TAsciiWidths& W, int64_t Floor) noexcept {
  const __m512i lo = _mm512_load_si512(W.Bytes), hi = _mm512_load_si512(W.Bytes + 64);
  const __m512i zero = _mm512_setzero_si512();
  __m512i sum = zero;
  int32_t i = 0;
  for (; i + 64 <= N; i += 64) {
    const __m512i v = _mm512_loadu_si512(P + i);
    sum = _mm512_add_epi64(sum, _mm512_sad_epu8(_mm512_permutex2var_epi8(lo, v, hi), zero));
    if ((i & 255) == 192 && Total(sum) + (N - i - 64) * W.Widest <= Floor)
      return 0;
  }
  if (i < N) {
    const __mmask64 tail = ~uint64_t(0) >> (64 - (N - i));
    const __m512i v = _mm512_maskz_loadu_epi8(tail, P + i);
    sum = _mm512_add_epi64(sum, _mm512_sad_epu8(_mm512_maskz_permutex2var_epi8(tail, lo, v, hi), zero));
  }
  return Total(sum);
}
__attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2"))) void
Avx512AsciiWidths(const unsigned char* Text, const int32_t* Starts, const int32_t* Counts, int32_t N,
                  const TAsciiWidths& W, int64_t* Widths) noexcept {
  const __m512i lo = _mm512_load_si512(W.Bytes), hi = _mm512_load_si512(W.Bytes + 64);
  const __m512i zero = _mm512_setzero_si512();
  for (int32_t k = 0; k < N; ++k) {
    const unsigned char* p = Text + Starts[k];
    const int32_t n = Counts[k];
    // Up to 256 characters in four masked pieces, the same steps for any
    // length, so that no loop exit is to be guessed; longer ones loop.
    __m512i sum = zero;
    int32_t i = 0;
    for (; n - i > 256; i += 64)
      sum = _mm512_add_epi64(sum, _mm512_sad_epu8(_mm512_permutex2var_epi8(lo, _mm512_loadu_si512(p + i), hi), zero));
    for (int j = 0; j < 4; ++j, i += 64) {
      const int32_t left = std::clamp(n - i, 0, 64);
      const __mmask64 m = _bzhi_u64(~uint64_t(0), static_cast<unsigned>(left));
      const __m512i v = _mm512_maskz_loadu_epi8(m, p + i);
      sum = _mm512_add_epi64(sum, _mm512_sad_epu8(_mm512_maskz_permutex2var_epi8(m, lo, v, hi), zero));
    }
    Widths[k] = Total(sum);
  }
}
#endif

TLevel Detect() noexcept {
#if VELANU_X86
  __builtin_cpu_init();
  // The two upper levels also count bits with the processor's own
  // instructions.
  const bool bits = __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  if (bits && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("lzcnt") &&
      __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"))
    return TLevel::Avx512;
  if (bits && __builtin_cpu_supports("avx2"))
    return TLevel::Avx2;
  if (__builtin_cpu_supports("ssse3"))
    return TLevel::Ssse3;
#endif
  return TLevel::Plain;
}

const TKernels& KernelsOf(TLevel Level) noexcept {
  static constexpr TKernels plain{LineEndsPlain, PassBlocksPlain, PlainAsciiWidth,
                                  EachAsciiWidth<PlainAsciiWidth>};
#if VELANU_X86
  static constexpr TKernels ssse3{LineEndsSse2, PassBlocksSse2, Ssse3AsciiWidth,
                                  EachAsciiWidth<Ssse3AsciiWidth>};
  static constexpr TKernels avx2{LineEndsAvx2, PassBlocksAvx2, Avx2AsciiWidth,
                                 EachAsciiWidth<Avx2AsciiWidth>};
  static constexpr TKernels avx512{LineEndsAvx512, PassBlocksAvx512, Avx512AsciiWidth,
                                   Avx512AsciiWidths};
  switch (Level) {
  case TLevel::Avx512: return avx512;
  case TLevel::Avx2: return avx2;
  case TLevel::Ssse3: return ssse3;
  case TLevel::Plain: break;
  }
#else
  (void)Level;
#endif
  return plain;
}

struct TChoice {
  TLevel Best = Detect();
  TLevel Current = Best;
  const TKernels* Kernels = &KernelsOf(Best);
};

TChoice& Choice() noexcept {
  static TChoice choice;
  return choice;
}

} // namespace

TLevel Best() noexcept { return Choice().Best; }

TLevel Current() noexcept { return Choice().Current; }

void Use(TLevel Level) noexcept {
  TChoice& c = Choice();
  c.Current = std::min(Level, c.Best);
  c.Kernels = &KernelsOf(c.Current);
}

int32_t LineEnds(const unsigned char* P, int32_t Blocks, int Next, int32_t Skip, int32_t Base,
                 uint64_t* Odd, int32_t* Ends) noexcept {
  return Choice().Kernels->LineEnds(P, Blocks, Next, Skip, Base, Odd, Ends);
}

int32_t PassBlocks(const unsigned char* P, int32_t Blocks, int Next, int32_t Base, int32_t Limit,
                   int32_t Room, int32_t Longest, TPass& Pass) noexcept {
  return Choice().Kernels->PassBlocks(P, Blocks, Next, Base, Limit, Room, Longest, Pass);
}

int64_t AsciiWidth(const unsigned char* P, int32_t N, const TAsciiWidths& W, int64_t Floor) noexcept {
  return Choice().Kernels->AsciiWidth(P, N, W, Floor);
}

void AsciiWidths(const unsigned char* Text, const int32_t* Starts, const int32_t* Counts, int32_t N,
                 const TAsciiWidths& W, int64_t* Widths) noexcept {
  Choice().Kernels->AsciiWidths(Text, Starts, Counts, N, W, Widths);
}

} // namespace velanu::scan
