#include "editor/TextBuff/LinesBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velanu {

namespace {

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

constexpr int64_t NoLimit = std::numeric_limits<int64_t>::max();

// Finds the bytes of a run that are not printable ASCII (line ends, TAB,
// FF, CR, 8-bit characters) through a bit mask per 64 bytes, built when the
// search first reaches them, so a line costs a few bit operations.
class TOddBytes {
public:
  TOddBytes(const unsigned char* Run, int32_t Size) : FRun(Run), FSize(Size) {}
  // The first such byte at or after At, or Size.
  int32_t From(int32_t At) {
    for (;;) {
      const int32_t block = At >> 6;
      if (block != FBlock)
        Load(block);
      const uint64_t m = FMask >> (At & 63);
      if (m)
        return At + __builtin_ctzll(m);
      At = (block + 1) << 6;
      if (At >= FSize)
        return FSize;
    }
  }

private:
  static bool Odd(unsigned char C) { return C < 0x20 || C >= 0x7F; }
  void Load(int32_t Block) {
    FBlock = Block;
    const int32_t first = Block << 6;
    const unsigned char* p = FRun + first;
    if (FSize - first < 64) {
      FMask = 0;
      for (int32_t i = 0; i < FSize - first; ++i)
        FMask |= uint64_t(Odd(p[i])) << i;
      return;
    }
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x1F), above = _mm_set1_epi8(0x7F);
    uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // Signed bytes: the 8-bit characters are negative.
      const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
      m |= uint64_t(~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFFu) << (16 * k);
    }
    FMask = m;
#else
    FMask = 0;
    for (int i = 0; i < 64; ++i)
      FMask |= uint64_t(Odd(p[i])) << i;
#endif
  }

  const unsigned char* FRun;
  int32_t FSize;
  int32_t FBlock = -1;
  uint64_t FMask = 0;
};

#if defined(__x86_64__) || defined(__i386__)
// The sum of the byte widths Rows[c / 16 - 2][c % 16] of N printable ASCII
// characters, sixteen at a time through byte shuffles.
// Gives up with 0 as soon as what is left, at Widest each, cannot take the
// sum past Floor.
__attribute__((target("ssse3"))) int64_t AsciiWidthShuffled(const unsigned char* P, int32_t N,
                                                             const uint8_t (&Rows)[6][16],
                                                             int64_t Widest, int64_t Floor) {
  const __m128i low = _mm_set1_epi8(0x0F);
  __m128i rows[6];
  for (int h = 0; h < 6; ++h)
    rows[h] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[h]));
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
      if (x + (N - i - 16) * Widest <= Floor)
        return 0;
    }
  }
  int64_t x = _mm_cvtsi128_si64(sum) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum));
  for (; i < N; ++i)
    x += Rows[P[i] / 16 - 2][P[i] % 16];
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
__attribute__((target("avx2"))) int64_t AsciiWidthShuffled32(const unsigned char* P, int32_t N,
                                                            const uint8_t (&Rows)[6][16],
                                                            int64_t Widest, int64_t Floor) {
  __m256i rows[6];
  for (int h = 0; h < 6; ++h)
    rows[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[h])));
  __m256i sum = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 32 <= N; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + i));
    __m256i w = ByteWidths(v, rows);
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(w, _mm256_setzero_si256()));
    if ((i & 127) == 96 && Total(sum) + (N - i - 32) * Widest <= Floor)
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
    x += Rows[P[i] / 16 - 2][P[i] % 16];
  return x;
}
#endif

} // namespace

TLinesBuffer::TLinesBuffer() = default;
TLinesBuffer::~TLinesBuffer() = default;

// --- setup ---

void TLinesBuffer::SetCanvas(TCharMetrics* Canvas) {
  FFontFlags = 0;
  FCanvas = Canvas;
  if (Canvas)
    FFontFlags = ffCanvas;
}

void TLinesBuffer::SetPrinter(TCharMetrics* Printer) {
  FPrinter = Printer;
  FontChanged();
}

void TLinesBuffer::FontChanged() noexcept { FFontFlags &= ~unsigned(ffWidths | ffTabs); }

void TLinesBuffer::SetMode(TlbModes Value) noexcept {
  FMode = Value;
  FontChanged();
}

void TLinesBuffer::SetOutputDevice(TOutputDevice Value) noexcept {
  FOutputDevice = Value;
  FontChanged();
}

void TLinesBuffer::CheckGenerations() noexcept {
  if (!(FFontFlags & (ffWidths | ffTabs)))
    return;
  if ((FCanvas && FCanvas->Generation() != FCanvasGeneration) ||
      (FPrinter && FPrinter->Generation() != FPrinterGeneration))
    FontChanged();
}

bool TLinesBuffer::EnsureFontInfo(unsigned Wanted) {
  CheckGenerations();
  unsigned missing = Wanted & ~FFontFlags;
  if (!missing)
    return true;
  if (!(FFontFlags & ffCanvas) || !FCanvas)
    return false;
  bool ok = true;
  if ((missing & ffWidths) || ((missing & ffTabs) && !(FFontFlags & ffWidths)))
    ok = BuildWidthTables();
  if (ok && (missing & ffTabs))
    BuildTabWidths();
  return ok && (Wanted & ~FFontFlags) == 0;
}

bool TLinesBuffer::BuildWidthTables() {
  if (!FCanvas)
    return false;
  if (!FCanvas->GetCharWidths(FDisplayWidths))
    throw ECharWidthError();
  FCanvasGeneration = FCanvas->Generation();
  FAvgCharWidth = std::max(1, FCanvas->AverageCharWidth());
  for (int32_t& w : FDisplayWidths)
    w = std::max(0, w);

  // The printer's tab width counts even when its widths are not used.
  if (FPrinter)
    FPrinterGeneration = FPrinter->Generation();
  // Without a printer (the usual case) the printer measures as the screen.
  bool printer = (FMode == lbPrinter || FOutputDevice == odPrinter) && FPrinter &&
                 FPrinter->GetCharWidths(FPrinterWidths);
  if (printer) {
    FPrinterAvgCharWidth = std::max(1, FPrinter->AverageCharWidth());
    for (int32_t& w : FPrinterWidths)
      w = std::max(0, w);
  } else {
    std::copy(std::begin(FDisplayWidths), std::end(FDisplayWidths), std::begin(FPrinterWidths));
    FPrinterAvgCharWidth = FAvgCharWidth;
  }
  FMeasuredOnPrinter = printer;
  const int32_t* actual = printer ? FPrinterWidths : FDisplayWidths;
  std::copy(actual, actual + 256, std::begin(FActualWidths));
  FActualAvgCharWidth = printer ? FPrinterAvgCharWidth : FAvgCharWidth;

  // The scan tables mark with -1 the characters that need a rule of their
  // own, so an ordinary character costs one look-up and two comparisons.
  std::copy(std::begin(FDisplayWidths), std::end(FDisplayWidths), std::begin(FDisplayScan));
  std::copy(std::begin(FActualWidths), std::end(FActualWidths), std::begin(FActualScan));
  for (unsigned char c : {'\n', '\f', '\r', '\t'}) {
    FDisplayScan[c] = -1;
    FActualScan[c] = -1;
  }
  std::copy(std::begin(FActualScan), std::end(FActualScan), std::begin(FWrapScan));
  FMaxActualWidth = 0;
  for (int c = 0; c < 256; ++c)
    if (FActualScan[c] >= 0)
      FMaxActualWidth = std::max(FMaxActualWidth, FActualScan[c]);
  FMaxActualWidth = std::max(FMaxActualWidth, FActualWidths[U('\r')]);
  FMaxAsciiWidth = *std::max_element(FActualWidths + 0x20, FActualWidths + 0x7F);
  FAsciiBytes = FMaxAsciiWidth <= 255;
  for (int c = 0x20; c < 0x80; ++c)
    FAsciiRows[c / 16 - 2][c % 16] = static_cast<uint8_t>(c < 0x7F && FAsciiBytes ? FActualWidths[c] : 0);
  FActualScan[U(' ')] = -1;
  FActualScan[U('-')] = -1;
  FFontFlags |= ffWidths;
  return true;
}

void TLinesBuffer::BuildTabWidths() {
  FDisplayTabWidth = std::max(1, FCanvas->TabWidth());
  FPrinterTabWidth = FPrinter ? std::max(1, FPrinter->TabWidth()) : FDisplayTabWidth;
  // Tabs are measured on the device whose widths break the lines.
  FActualTabWidth = FMeasuredOnPrinter ? FPrinterTabWidth : FDisplayTabWidth;
  FFontFlags |= ffTabs;
}

void TLinesBuffer::RequireFontInfo(unsigned Wanted) {
  if (!EnsureFontInfo(Wanted))
    throw EFontInfoError();
}

// --- metrics ---

int32_t TLinesBuffer::GetCharWidth(unsigned char Ch) {
  if (!EnsureFontInfo(ffCanvas | ffWidths))
    return 1;
  return std::max(1, FDisplayWidths[Ch]);
}

int32_t TLinesBuffer::GetActualCharWidth() {
  if (!EnsureFontInfo(ffCanvas | ffWidths))
    throw EInternalError("Actual Char Width not available");
  return FActualAvgCharWidth;
}

int32_t TLinesBuffer::GetAverageCharWidth() {
  if (!EnsureFontInfo(ffCanvas | ffWidths))
    throw EInternalError("Average Char Width not available");
  return FAvgCharWidth;
}

int32_t TLinesBuffer::GetPrinterAverageCharWidth() {
  if (!EnsureFontInfo(ffCanvas | ffWidths))
    throw EInternalError("The Printer's Average Char Width is not available");
  return FPrinterAvgCharWidth;
}

bool TLinesBuffer::IsPageBreak(int32_t Pos) {
  return Pos >= 0 && Pos < FSize && *GetCharPtr(Pos) == '\f';
}

void TLinesBuffer::GetText(int32_t Pos, int32_t Count, std::string& S) {
  S.resize(static_cast<size_t>(std::max(0, Min(Count, FSize - Pos))));
  S.resize(static_cast<size_t>(CopyToBuffer(S.data(), Pos, static_cast<int32_t>(S.size()))));
}

// --- layout ---

// Scans Buffer[Index .. Last], the run that begins at text offset Base.
// On return Index is the index after the last consumed character.
TLinesBuffer::TScanStop TLinesBuffer::MeasureLine(const unsigned char* Buffer, int32_t& Index,
                                                  int32_t Last, int32_t Base, TLineScan& Line,
                                                  const TScanTables& T, bool CROrdinary) {
  // Locals, so that the inner loop keeps its state in registers.
  const int32_t* const scan = T.Scan;
  const int64_t limit = T.Limit;
  int64_t x = Line.X;
  int32_t count = Line.Count;
  int32_t i = Index;
  TScanStop stop = TScanStop::RunEnd;
  for (; i <= Last; ++i) {
    const unsigned char c = Buffer[i];
    const int32_t w = scan[c];
    int64_t nx;
    if (w >= 0) {
      nx = x + w;
      if (nx <= limit) {
        x = nx;
        ++count;
        continue;
      }
    } else {
      switch (c) {
      case '\n':
        ++i;
        stop = TScanStop::LineEnd;
        goto done;
      case '\f':
        // A page break stands alone: it ends a line that holds characters
        // and opens the next one.
        if (count == 0) {
          count = 1;
          ++i;
        }
        stop = TScanStop::LineEnd;
        goto done;
      case '\r':
        if (!CROrdinary) {
          if (i == Last) {
            stop = TScanStop::TrailingCR;
            goto done;
          }
          if (Buffer[i + 1] == '\n') {
            i += 2;
            stop = TScanStop::LineEnd;
            goto done;
          }
        }
        nx = x + T.Widths[c];
        break;
      case '\t':
        nx = (x / T.TabWidth + 1) * T.TabWidth;
        break;
      default:  // space or hyphen, only marked while wrapping
        x += T.Widths[c];
        ++count;
        Line.BreakEnd = Base + i + 1;
        Line.BreakX = x;
        Line.BreakCount = count;
        continue;
      }
      if (nx <= limit) {
        x = nx;
        ++count;
        continue;
      }
    }
    // The character does not fit.
    if (T.MustAdvance && count == 0) {
      // Wider than the wrap width on its own: it takes a line by itself.
      x = nx;
      count = 1;
      ++i;
      stop = TScanStop::LineEnd;
    } else {
      stop = TScanStop::Overflow;
    }
    break;
  }
done:
  Line.X = x;
  Line.Count = count;
  Index = i;
  return stop;
}

TLinesBuffer::TScanStop TLinesBuffer::ScanLine(int32_t& Pos, int32_t Until, TLineScan& Line,
                                               const TScanTables& T) {
  static const unsigned char CR = '\r';
  int32_t off = Pos;
  while (off < Until) {
    const auto* p = reinterpret_cast<const unsigned char*>(GetCharPtr(off));
    const int32_t run = static_cast<int32_t>(WindowLast() - reinterpret_cast<const char*>(p)) + 1;
    if (run <= 0)
      InternalError("Internal Error - Empty window");
    const int32_t n = Min(run, Until - off);
    int32_t i = 0;
    TScanStop stop = MeasureLine(p, i, n - 1, off, Line, T, false);
    if (stop == TScanStop::TrailingCR) {
      // A CR that ends a run: the next character decides, wherever it lies.
      const int32_t cr = off + i;
      if (cr + 1 < FSize && *GetCharPtr(cr + 1) == '\n') {
        Pos = cr + 2;
        return TScanStop::LineEnd;
      }
      int32_t j = 0;
      stop = MeasureLine(&CR, j, 0, cr, Line, T, true);
      if (stop == TScanStop::RunEnd) {
        off = cr + 1;
        continue;
      }
      Pos = cr + j;
      return stop;
    }
    if (stop != TScanStop::RunEnd) {
      Pos = off + i;
      return stop;
    }
    off += n;
  }
  Pos = off;
  return TScanStop::RunEnd;
}

bool TLinesBuffer::NextLine(int32_t& Pos, int32_t& Width, int32_t& Count) {
  Width = 0;
  Count = 0;
  if (Pos >= FSize)
    return false;
  Pos = Max(Pos, 0);
  RequireFontInfo(ffCanvas | ffWidths | ffTabs);
  const TScanTables t{FActualScan, FActualWidths, FActualTabWidth,
                      FMaxWidth > 0 ? int64_t(FMaxWidth) : NoLimit, true, true};
  const int32_t start = Pos;
  TLineScan line;
  int32_t at = Pos;
  bool ended = true;
  switch (ScanLine(at, FSize, line, t)) {
  case TScanStop::RunEnd:
    ended = false;
    Pos = FSize;
    break;
  case TScanStop::Overflow:
    if (line.BreakEnd >= 0) {
      Pos = line.BreakEnd;
      line.X = line.BreakX;
      line.Count = line.BreakCount;
    } else {
      Pos = at;
    }
    break;
  default:
    Pos = at;
    break;
  }
  Count = line.Count;
  Width = Clamp32(line.X);
  if (FMeasuredOnPrinter)
    Width = TextWidth(start, start + Count);
  return ended;
}

// A line wholly inside the run, wrapped: the inner loop takes characters
// while their width fits into what is left of the line, LF, FF, CR and TAB
// leaving it through their -1 entry. The break point is sought back only
// when a line overflows.
int32_t TLinesBuffer::WrappedRun(const unsigned char* Run, int32_t Size, int32_t Base,
                                 int32_t& At, TLineStep* Steps, int32_t MaxLines) const {
  const int32_t* const scan = FWrapScan;
  const int64_t limit = FMaxWidth;
  const int32_t tab = FActualTabWidth;
  int32_t n = 0;
  while (n < MaxLines) {
    const int32_t start = At;
    int32_t i = start;
    uint32_t room = static_cast<uint32_t>(limit);
    int64_t x;
    int32_t next, count;
    for (;;) {
      while (i < Size) {
        const uint32_t w = static_cast<uint32_t>(scan[Run[i]]);
        if (w > room)
          break;
        room -= w;
        ++i;
      }
      if (i >= Size)
        return n;  // the line goes on past the run
      x = limit - room;
      const unsigned char c = Run[i];
      if (c == '\t') {
        const int64_t nx = (x / tab + 1) * tab;
        if (nx <= limit) {
          room = static_cast<uint32_t>(limit - nx);
          ++i;
          continue;
        }
      } else if (c == '\r') {
        if (i + 1 >= Size)
          return n;  // the next run decides
        if (Run[i + 1] == '\n') {
          next = i + 2;
          count = i - start;
          break;
        }
        const uint32_t w = static_cast<uint32_t>(FActualWidths[c]);
        if (w <= room) {
          room -= w;
          ++i;
          continue;
        }
      } else if (c == '\n') {
        next = i + 1;
        count = i - start;
        break;
      } else if (c == '\f') {
        count = i == start ? 1 : i - start;
        next = i == start ? i + 1 : i;
        break;
      } else if (c == ' ' || c == '-') {
        // Spaces and hyphens hang past the wrap width; the line then ends
        // at the first character that is neither.
        x += FActualWidths[c];
        ++i;
        while (i < Size && (Run[i] == ' ' || Run[i] == '-'))
          x += FActualWidths[Run[i++]];
        if (i >= Size || (Run[i] == '\r' && i + 1 >= Size))
          return n;
        count = i - start;
        if (Run[i] == '\n')
          next = i + 1;
        else if (Run[i] == '\r' && Run[i + 1] == '\n')
          next = i + 2;
        else
          next = i;
        break;
      }
      // Run[i] does not fit.
      const int64_t w = c == '\t' ? (x / tab + 1) * tab - x : FActualWidths[c];
      if (i == start) {
        // Wider than the wrap width on its own: it takes a line by itself.
        x += w;
        count = 1;
        next = i + 1;
        break;
      }
      int32_t b = i;
      while (b > start && Run[b - 1] != ' ' && Run[b - 1] != '-')
        --b;
      if (b > start) {
        // Back to the last break point: take off what follows it, unless a
        // TAB there makes measuring again from the start simpler.
        bool tabbed = false;
        int64_t after = 0;
        for (int32_t k = b; k < i; ++k) {
          tabbed |= Run[k] == '\t';
          after += FActualWidths[Run[k]];
        }
        if (tabbed) {
          x = 0;
          for (int32_t k = start; k < b; ++k)
            x = Run[k] == '\t' ? (x / tab + 1) * tab : x + FActualWidths[Run[k]];
        } else {
          x -= after;
        }
        i = b;
      }
      count = i - start;
      next = i;
      break;
    }
    Steps[n++] = {Base + next, count, Clamp32(x), true, count == 1 && Run[start] == '\f'};
    At = next;
  }
  return n;
}

int64_t TLinesBuffer::AsciiWidth(const unsigned char* P, int32_t N, int64_t Floor) const {
#if defined(__x86_64__) || defined(__i386__)
  static const bool wide = __builtin_cpu_supports("avx2");
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (wide && FAsciiBytes)
    return AsciiWidthShuffled32(P, N, FAsciiRows, FMaxAsciiWidth, Floor);
  if (shuffles && FAsciiBytes)
    return AsciiWidthShuffled(P, N, FAsciiRows, FMaxAsciiWidth, Floor);
#endif
  (void)Floor;
  int64_t x = 0;
  for (int32_t i = 0; i < N; ++i)
    x += FActualWidths[P[i]];
  return x;
}

// A line wholly inside the run, unwrapped: its end is found with memchr; its
// width is measured only when its characters could make it wider than Floor.
int32_t TLinesBuffer::UnwrappedRun(const unsigned char* Run, int32_t Size, int32_t Base,
                                   int32_t& At, TLineStep* Steps, int32_t MaxLines,
                                   int64_t& Floor) const {
  const unsigned char* const end = Run + Size;
  const unsigned char* ff = nullptr;   // the next FF at or after the line, or end
  const unsigned char* tabs = nullptr; // the same for TAB
  const int64_t tab = FActualTabWidth;
  const int64_t widest = FMaxActualWidth;
  const int64_t ascii = FMaxAsciiWidth;
  TOddBytes odd(Run, Size);
  int32_t n = 0;
  while (n < MaxLines) {
    const unsigned char* s = Run + At;
    // Most lines are printable ASCII up to their line end.
    const unsigned char* q = Run + odd.From(At);
    if (q < end && (*q == '\n' || (*q == '\r' && q + 1 < end && q[1] == '\n'))) {
      const auto count = static_cast<int32_t>(q - s);
      int64_t x = 0;
      if (count * ascii > Floor) {
        x = AsciiWidth(s, count, Floor);
        Floor = std::max(Floor, x);
      }
      At = static_cast<int32_t>(q - Run) + (*q == '\n' ? 1 : 2);
      Steps[n++] = {Base + At, count, Clamp32(x), true, false};
      continue;
    }
    const size_t left = static_cast<size_t>(end - s);
    if (ff < s) {
      ff = static_cast<const unsigned char*>(std::memchr(s, '\f', left));
      if (!ff)
        ff = end;
    }
    const auto* lf = static_cast<const unsigned char*>(std::memchr(s, '\n', left));
    const unsigned char* e = lf ? lf : end;
    int32_t count, next;
    if (ff < e) {
      e = ff;
      count = e == s ? 1 : static_cast<int32_t>(e - s);
      next = static_cast<int32_t>(e - Run) + (e == s ? 1 : 0);
    } else if (lf) {
      count = static_cast<int32_t>(e - s);
      if (count > 0 && e[-1] == '\r')
        --count;
      next = static_cast<int32_t>(e - Run) + 1;
    } else {
      return n;  // the line goes on past the run
    }
    int64_t x = 0;
    if (!(count == 1 && *s == '\f')) {
      if (tabs < s) {
        tabs = static_cast<const unsigned char*>(std::memchr(s, '\t', left));
        if (!tabs)
          tabs = end;
      }
      const bool tabbed = tabs < s + count;
      if (count * (tabbed ? std::max(widest, tab) : widest) > Floor) {
        for (const unsigned char* q = s; q < s + count; ++q)
          x = *q == '\t' ? (x / tab + 1) * tab : x + FActualWidths[*q];
        Floor = std::max(Floor, x);
      }
    }
    Steps[n++] = {Base + next, count, Clamp32(x), true, count == 1 && *s == '\f'};
    At = next;
  }
  return n;
}

int32_t TLinesBuffer::NextLines(int32_t Pos, TLineStep* Steps, int32_t MaxLines,
                                int32_t WidthFloor) {
  Pos = Max(Pos, 0);
  if (MaxLines <= 0 || Pos >= FSize)
    return 0;
  RequireFontInfo(ffCanvas | ffWidths | ffTabs);
  int64_t floor = WidthFloor;
  int32_t n = 0;
  bool retried = false;
  while (n < MaxLines && Pos < FSize) {
    if (!FMeasuredOnPrinter) {
      const auto* p = reinterpret_cast<const unsigned char*>(GetCharPtr(Pos));
      const int32_t run = static_cast<int32_t>(WindowLast() - reinterpret_cast<const char*>(p)) + 1;
      int32_t at = 0;
      const int32_t got = FMaxWidth > 0 ? WrappedRun(p, run, Pos, at, Steps + n, MaxLines - n)
                                        : UnwrappedRun(p, run, Pos, at, Steps + n, MaxLines - n, floor);
      n += got;
      Pos += at;
      if (got > 0)
        retried = false;
      if (n >= MaxLines || Pos >= FSize)
        break;
      if (at == run)
        continue;
      // The line goes on past the run: the window after it often holds the
      // whole line, since a window keeps some text before the offset asked.
      const int32_t after = Pos - at + run;
      if (!retried && after < FSize) {
        const char* q = GetCharPtr(after);
        if (after - static_cast<int32_t>(q - WindowFirst()) <= Pos) {
          retried = true;
          continue;
        }
      }
    }
    retried = false;
    // A line that crosses the run's end, or measured on the printer.
    TLineStep& step = Steps[n++];
    step.PageBreak = IsPageBreak(Pos);
    step.Next = Pos;
    step.Ended = NextLine(step.Next, step.Width, step.Count);
    floor = std::max<int64_t>(floor, step.Width);
    Pos = Max(step.Next, Pos + 1);
  }
  return n;
}

bool TLinesBuffer::PosFromX(int32_t& Pos, int32_t X, int32_t& Width) {
  Width = 0;
  if (X <= 0 || Pos >= FSize)
    return true;
  RequireFontInfo(ffCanvas | ffWidths | ffTabs);
  const TScanTables t{FDisplayScan, FDisplayWidths, FDisplayTabWidth, X, false, false};
  TLineScan line;
  int32_t at = Max(Pos, 0);
  ScanLine(at, FSize, line, t);
  Pos = Max(Pos, 0) + line.Count;
  Width = Clamp32(line.X);
  return true;
}

int32_t TLinesBuffer::TextWidth(int32_t From, int32_t To) {
  To = Min(To, FSize);
  From = Max(From, 0);
  if (From >= To)
    return 0;
  RequireFontInfo(ffCanvas | ffWidths | ffTabs);
  const TScanTables t{FDisplayScan, FDisplayWidths, FDisplayTabWidth, NoLimit, false, false};
  TLineScan line;
  ScanLine(From, To, line, t);
  return Clamp32(line.X);
}

void TLinesBuffer::PrevLineStart(int32_t& Pos) {
  if (Pos <= 0)
    return;
  RequireFontInfo(ffCanvas | ffWidths);
  const int32_t q = Min(Pos, FSize);
  // Just after a line end, the line wanted is the one that break ends.
  int32_t end = q;
  if (q > 0) {
    const char c = *GetCharPtr(q - 1);
    if (c == '\n' || c == '\f')
      end = q - 1;
  }
  // The line starts after the last LF before its end, or at 0.
  int32_t result = 0;
  int32_t hi = end - 1;
  while (hi >= 0) {
    const char* p = GetCharPtr(hi);
    const char* first = WindowFirst();
    const void* lf = memrchr(first, '\n', static_cast<size_t>(p - first) + 1);
    if (lf) {
      result = hi - static_cast<int32_t>(p - static_cast<const char*>(lf)) + 1;
      break;
    }
    hi -= static_cast<int32_t>(p - first) + 1;
  }
  Pos = result;
}

void TLinesBuffer::Draw(TTextCanvas& Canvas, int32_t X, int32_t Y, int32_t Pos, int32_t Count) {
  RequireFontInfo(ffCanvas | ffWidths | ffTabs);
  const int32_t origin = X;
  // The printer's canvas draws with the printer's widths.
  const bool printer = FOutputDevice == odPrinter;
  const int32_t(&widths)[256] = printer ? FPrinterWidths : FDisplayWidths;
  const int32_t tab = printer ? FPrinterTabWidth : FDisplayTabWidth;
  Count = Min(Count, FSize - Pos);
  while (Count > 0) {
    const char* p = GetCharPtr(Pos);
    const int32_t run = Min(static_cast<int32_t>(WindowLast() - p) + 1, Count);
    if (run <= 0)
      InternalError("Internal Error - Empty window");
    int32_t i = 0;
    while (i < run) {
      int32_t j = i;
      int32_t w = 0;
      while (j < run && p[j] != '\t')
        w += widths[U(p[j++])];
      if (j > i)
        Canvas.TextOut(X, Y, p + i, j - i, widths);
      X += w;
      if (j < run) {
        X = origin + ((X - origin) / tab + 1) * tab;
        ++j;
      }
      i = j;
    }
    Pos += run;
    Count -= run;
  }
}

// --- search ---

bool TLinesBuffer::DoSearchStatus(int32_t Done) {
  bool cancelled = false;
  if (OnSearchStatus)
    OnSearchStatus(this, Done, cancelled);
  return cancelled;
}

bool TLinesBuffer::WordTouches(int32_t Match, int32_t L) {
  if (Match > 0 && IsWordChar(U(*GetCharPtr(Match - 1))))
    return true;
  return Match + L < FSize && IsWordChar(U(*GetCharPtr(Match + L)));
}

bool TLinesBuffer::Search(int32_t& Pos, std::string_view S, uint16_t Options) {
  if (S.size() > size_t(MaxSearchLength))
    throw EFindStringError();
  if (S.empty() || FSize == 0)
    return false;
  return (Options & frDown) ? SearchForward(Pos, S, Options) : SearchBackward(Pos, S, Options);
}

// Each window run is searched in place; a match that crosses the run's end
// is looked for in a copy of at most 2 x 255 bytes around it. A neighbour
// needed for the whole-word test that lies outside the run is read from the
// text, which may move the window, so the scan then starts afresh from the
// next offset.
bool TLinesBuffer::SearchForward(int32_t& Pos, std::string_view S, uint16_t Options) {
  const int32_t L = static_cast<int32_t>(S.size());
  const bool ignoreCase = !(Options & frMatchCase);
  const bool wholeWord = Options & frWholeWord;
  int32_t a = Max(Pos, 0);
  while (a <= FSize - L) {
    const char* p = GetCharPtr(a);
    const bool runHasBefore = p > WindowFirst();
    const int32_t n = static_cast<int32_t>(WindowLast() - p) + 1;
    const int32_t w1 = a + n - 1;
    int32_t idx = 0;
    bool restart = false;
    while (ScanPattern(p, idx, n - 1, S, ignoreCase, false)) {
      const int32_t m = a + idx;
      if (!wholeWord) {
        Pos = m;
        return true;
      }
      int before = TextEdge, after = TextEdge;
      bool inRun = true;
      if (m > 0) {
        if (idx > 0 || runHasBefore) before = U(p[idx - 1]);
        else inRun = false;
      }
      if (m + L < FSize) {
        if (idx + L < n) after = U(p[idx + L]);
        else inRun = false;
      }
      if (!inRun) {
        if (!WordTouches(m, L)) {
          Pos = m;
          return true;
        }
        a = m + 1;
        restart = true;
        break;
      }
      if (!(before >= 0 && IsWordChar(U(before))) && !(after >= 0 && IsWordChar(U(after)))) {
        Pos = m;
        return true;
      }
      ++idx;
    }
    if (restart)
      continue;
    if (L > 1 && w1 + 1 < FSize) {
      const int32_t lo = Max(a, w1 - L + 2);
      const int32_t hi = Min(FSize - 1, w1 + L - 1);
      if (hi - lo + 1 >= L) {
        char overlap[2 * MaxSearchLength];
        const int32_t got = CopyToBuffer(overlap, lo, hi - lo + 1);
        const int before = lo > 0 ? U(*GetCharPtr(lo - 1)) : TextEdge;
        const int after = hi + 1 < FSize ? U(*GetCharPtr(hi + 1)) : TextEdge;
        int32_t k = 0;
        if (SearchBlock(overlap, k, got - 1, S, Options | frDown, before, after)) {
          Pos = lo + k;
          return true;
        }
      }
    }
    a = w1 + 1;
    if (DoSearchStatus(w1)) {
      Pos = a;
      return false;
    }
  }
  Pos = Max(Pos, a);
  return false;
}

bool TLinesBuffer::SearchBackward(int32_t& Pos, std::string_view S, uint16_t Options) {
  const int32_t L = static_cast<int32_t>(S.size());
  const bool ignoreCase = !(Options & frMatchCase);
  const bool wholeWord = Options & frWholeWord;
  // The highest offset a match may end at: never past the text's last one.
  int32_t b = Min(Pos, FSize - 1);
  while (b >= L - 1) {
    const char* p = GetCharPtr(b);
    const char* first = WindowFirst();
    const int32_t w0 = b - static_cast<int32_t>(p - first);
    const int32_t w1 = b + static_cast<int32_t>(WindowLast() - p);
    int32_t idx = b - w0;
    bool restart = false;
    while (idx >= L - 1 && ScanPattern(first, idx, idx, S, ignoreCase, true)) {
      const int32_t s = idx;
      const int32_t m = w0 + s;
      if (!wholeWord) {
        Pos = m;
        return true;
      }
      int before = TextEdge, after = TextEdge;
      bool inRun = true;
      if (m > 0) {
        if (s > 0) before = U(first[s - 1]);
        else inRun = false;
      }
      if (m + L < FSize) {
        if (m + L <= w1) after = U(first[s + L]);
        else inRun = false;
      }
      if (!inRun) {
        if (!WordTouches(m, L)) {
          Pos = m;
          return true;
        }
        b = m + L - 2;
        restart = true;
        break;
      }
      if (!(before >= 0 && IsWordChar(U(before))) && !(after >= 0 && IsWordChar(U(after)))) {
        Pos = m;
        return true;
      }
      idx = s + L - 2;
    }
    if (restart)
      continue;
    if (L > 1 && w0 > 0) {
      const int32_t lo = Max(0, w0 - L + 1);
      const int32_t hi = Min(b, w0 + L - 2);
      if (hi - lo + 1 >= L) {
        char overlap[2 * MaxSearchLength];
        const int32_t got = CopyToBuffer(overlap, lo, hi - lo + 1);
        const int before = lo > 0 ? U(*GetCharPtr(lo - 1)) : TextEdge;
        const int after = hi + 1 < FSize ? U(*GetCharPtr(hi + 1)) : TextEdge;
        int32_t k = got - 1;
        if (SearchBlock(overlap, k, got - 1, S, Options & ~frDown, before, after)) {
          Pos = lo + k;
          return true;
        }
      }
    }
    b = w0 - 1;
    if (DoSearchStatus(w0)) {
      Pos = b;
      return false;
    }
  }
  if (b < Pos)
    Pos = b;
  return false;
}

} // namespace velanu
