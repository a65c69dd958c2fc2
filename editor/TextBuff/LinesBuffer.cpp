#include "editor/TextBuff/LinesBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "editor/TextBuff/ScanKernels.h"

namespace velanu {

namespace {

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

constexpr int64_t NoLimit = std::numeric_limits<int64_t>::max();

// The line ends of a run, a chunk of up to 512 bytes at a time: the LF
// offsets in order, and the odd bytes that need more than the line-end
// scan (control characters other than LF and the CR of a CR LF, DEL and
// 8-bit characters), through a bit mask per 64 bytes. Listing the line
// ends of a chunk in one go spares a line the unpredictable branches of
// searching for its own end.
class TLineEnds {
public:
  static constexpr int32_t Blocks = 8;
  static constexpr int32_t MaxEnds = Blocks * 64;

  TLineEnds(const unsigned char* Run, int32_t Size) : FRun(Run), FSize(Size) {}

  // Loads the chunk of up to Want blocks that begins with the block holding
  // At (below Size); the result is the number of line ends at or after At
  // in it. Not inlined, so that the scans over the line ends keep their
  // state in registers.
  __attribute__((noinline)) int32_t Load(int32_t At, int32_t Want = Blocks) {
    FStart = At & ~63;
    const int32_t left = FSize - FStart;
    FBlocks = std::min({Want, Blocks, (left + 63) >> 6});
    FLimit = std::min(FSize, FStart + (FBlocks << 6));
    const int32_t whole = std::min(FBlocks, left >> 6);
    const int32_t skip = At & 63;
    int32_t count = 0;
    if (whole > 0) {
      const int32_t after = FStart + (whole << 6);
      count = scan::LineEnds(FRun + FStart, whole, after < FSize ? FRun[after] : -1, skip, FStart,
                             FOdd, FEnds);
    }
    if (whole < FBlocks) {
      // The run's last bytes, short of a block, padded with NULs (odd bytes
      // that are masked off again).
      const int32_t r = left & 63;
      unsigned char last[64] = {};
      std::memcpy(last, FRun + FStart + (whole << 6), static_cast<size_t>(r));
      count += scan::LineEnds(last, 1, -1, whole == 0 ? skip : 0, FStart + (whole << 6),
                              FOdd + whole, FEnds + count);
      FOdd[whole] &= ~(~uint64_t(0) << r);
    }
    return count;
  }
  const int32_t* Ends() const { return FEnds; }
  // One past the chunk's last byte.
  int32_t Limit() const { return FLimit; }
  // The first odd byte at or after From in the chunk, or Limit.
  int32_t FirstOdd(int32_t From) const {
    if (From >= FLimit)
      return FLimit;
    int32_t k = (From - FStart) >> 6;
    uint64_t m = FOdd[k] >> (From & 63);
    if (m)
      return From + __builtin_ctzll(m);
    while (++k < FBlocks)
      if (FOdd[k])
        return FStart + (k << 6) + __builtin_ctzll(FOdd[k]);
    return FLimit;
  }

private:
  const unsigned char* FRun;
  int32_t FSize;
  int32_t FStart = 0;
  int32_t FBlocks = 0;
  int32_t FLimit = 0;
  uint64_t FOdd[Blocks];
  int32_t FEnds[MaxEnds + 4];
};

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
  FAscii = {};
  FAscii.Widest = FMaxAsciiWidth;
  for (int c = 0x20; c < 0x7F && FAsciiBytes; ++c)
    FAscii.Bytes[c] = static_cast<uint8_t>(FActualWidths[c]);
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

int64_t TLinesBuffer::LongestAscii(const unsigned char* Text, const int32_t* Starts,
                                   const int32_t* Counts, int32_t N) const {
  int64_t widest = 0;
  if (FAsciiBytes) {
    for (int32_t from = 0; from < N; from += 64) {
      int64_t widths[64];
      const int32_t n = std::min(64, N - from);
      scan::AsciiWidths(Text, Starts + from, Counts + from, n, FAscii, widths);
      for (int32_t k = 0; k < n; ++k)
        widest = std::max(widest, widths[k]);
    }
  } else {
    for (int32_t k = 0; k < N; ++k)
      widest = std::max(widest, AsciiWidth(Text + Starts[k], Counts[k], -1));
  }
  return widest;
}

int64_t TLinesBuffer::AsciiWidth(const unsigned char* P, int32_t N, int64_t Floor) const {
  if (FAsciiBytes)
    return scan::AsciiWidth(P, N, FAscii, Floor);
  int64_t x = 0;
  for (int32_t i = 0; i < N; ++i)
    x += FActualWidths[P[i]];
  return x;
}

// The width of an unwrapped line of Count characters at S.
int64_t TLinesBuffer::PlainWidth(const unsigned char* S, int32_t Count) const {
  const int64_t tab = FActualTabWidth;
  int64_t x = 0;
  for (const unsigned char* q = S; q < S + Count; ++q)
    x = *q == '\t' ? (x / tab + 1) * tab : x + FActualWidths[*q];
  return x;
}

// The unwrapped line at At of the run by the general rules, for lines
// that hold a form feed; false when it goes on past the run.
bool TLinesBuffer::GeneralLine(const unsigned char* Run, int32_t Size, int32_t At,
                               const unsigned char*& Ff, int64_t& Floor, TLineStep& Step) const {
  const unsigned char* const end = Run + Size;
  const unsigned char* s = Run + At;
  const size_t left = static_cast<size_t>(end - s);
  if (Ff < s) {
    Ff = static_cast<const unsigned char*>(std::memchr(s, '\f', left));
    if (!Ff)
      Ff = end;
  }
  const auto* lf = static_cast<const unsigned char*>(std::memchr(s, '\n', left));
  const unsigned char* e = lf ? lf : end;
  int32_t count, next;
  if (Ff < e) {
    e = Ff;
    count = e == s ? 1 : static_cast<int32_t>(e - s);
    next = static_cast<int32_t>(e - Run) + (e == s ? 1 : 0);
  } else if (lf) {
    count = static_cast<int32_t>(e - s);
    if (count > 0 && e[-1] == '\r')
      --count;
    next = static_cast<int32_t>(e - Run) + 1;
  } else {
    return false;
  }
  int64_t x = 0;
  const bool pageBreak = count == 1 && *s == '\f';
  if (!pageBreak) {
    const bool tabbed = std::memchr(s, '\t', static_cast<size_t>(count)) != nullptr;
    if (count * (tabbed ? std::max<int64_t>(FMaxActualWidth, FActualTabWidth) : FMaxActualWidth) > Floor) {
      x = PlainWidth(s, count);
      Floor = std::max(Floor, x);
    }
  }
  Step = {next, count, Clamp32(x), true, pageBreak};
  return true;
}

// The lines wholly inside the run, unwrapped, from Start, into Steps. A
// line's width is measured only when its characters could make it wider
// than Floor.
int32_t TLinesBuffer::UnwrappedRun(const unsigned char* Run, int32_t Size, int32_t Base,
                                   int32_t& Start, TLineStep* Steps, int32_t MaxLines,
                                   int64_t& WidthFloor) const {
  // Locals, not the caller's variables, so that the loop keeps them in
  // registers; the rare lines that need more go through calls that get
  // copies.
  int32_t at = Start;
  int64_t floor = WidthFloor;
  int32_t n = 0;
  const int64_t ascii = FMaxAsciiWidth;
  const int64_t oddWidest = std::max(FMaxActualWidth, FActualTabWidth);
  const unsigned char* ff = nullptr; // the next FF at or after the line, or the run's end
  if (at < Size && MaxLines > 0) {
    TLineEnds chunk(Run, Size);
    const int32_t* ends = chunk.Ends();
    int32_t k = chunk.Load(at, MaxLines), i = 0;
    int32_t odd = chunk.FirstOdd(at);
    while (n < MaxLines) {
      if (i < k) {
        const int32_t e = ends[i];
        const int32_t count = e - at - (Run[e - (e > at)] == '\r');
        int64_t x = 0;
        if (odd > e) {
          // Printable ASCII up to the line end, as most lines are.
          if (count * ascii > floor) {
            x = AsciiWidth(Run + at, count, floor);
            floor = std::max(floor, x);
          }
        } else {
          if (ff < Run + at) {
            ff = static_cast<const unsigned char*>(std::memchr(Run + at, '\f', static_cast<size_t>(Size - at)));
            if (!ff)
              ff = Run + Size;
          }
          if (ff < Run + e)
            goto general;
          // Odd bytes that only change the width: TAB, 8-bit characters,
          // a lone CR.
          if (count * oddWidest > floor) {
            x = PlainWidth(Run + at, count);
            floor = std::max(floor, x);
          }
          odd = chunk.FirstOdd(e + 1);
        }
        Steps[n++] = {Base + e + 1, count, Clamp32(x), true, false};
        at = e + 1;
        ++i;
        continue;
      }
      {
        // No line end left in the chunk: the line goes on into the next.
        const int32_t limit = chunk.Limit();
        if (limit >= Size)
          break;
        if (odd >= limit) {
          k = chunk.Load(limit, MaxLines - n);
          i = 0;
          odd = chunk.FirstOdd(limit);
          continue;
        }
      }
    general: {
      TLineStep step;
      int64_t f = floor;
      const unsigned char* g = ff;
      if (!GeneralLine(Run, Size, at, g, f, step))
        break;
      ff = g;
      floor = f;
      at = step.Next;
      step.Next += Base;
      Steps[n++] = step;
      if (at >= Size)
        break;
      if (at >= chunk.Limit()) {
        k = chunk.Load(at, MaxLines - n);
        i = 0;
      } else {
        while (i < k && ends[i] < at)
          ++i;
      }
      odd = chunk.FirstOdd(at);
    }
    }
  }
  Start = at;
  WidthFloor = floor;
  return n;
}

namespace {

// Of the lines that end at Ends[0 .. N - 1], the first beginning at At:
// how many end below Limit, one after another. The start and span (up to
// its LF) of each of those longer than Longest go to Starts and Spans, N
// of each at most; Long is how many. A loop of its own with few values
// live, so they stay in registers; the choice of a long line is no branch.
__attribute__((noinline)) int32_t PassEnds(const int32_t* Ends, int32_t N, int32_t At,
                                           int32_t Limit, int64_t Longest, int32_t* Starts,
                                           int32_t* Spans, int32_t& Long) {
  int32_t i = 0, w = 0;
  for (; i < N; ++i) {
    const int32_t e = Ends[i];
    if (e >= Limit)
      break;
    Starts[w] = At;
    Spans[w] = e - At;
    w += e - At > Longest;
    At = e + 1;
  }
  Long = w;
  return i;
}

} // namespace

// Passes the lines wholly inside the run from Start, unwrapped, counting
// them, while they end below Watch (a run offset): the widths of those
// that could be wider than Floor are measured, nothing is kept of the
// rest. Stops (Stop Line) before a line that reaches Watch, holds a form
// feed, or holds odd bytes and crosses chunks: the caller takes it by
// itself.
int32_t TLinesBuffer::UnwrappedPass(const unsigned char* Run, int32_t Size, int32_t& Start,
                                    int32_t MaxLines, int64_t Watch, int64_t& WidthFloor,
                                    TRunStop& Stop) const {
  int32_t at = Start;
  int64_t floor = WidthFloor;
  int32_t n = 0;
  Stop = TRunStop::RunEnd;
  const int64_t ascii = FMaxAsciiWidth;
  const int64_t oddWidest = std::max(FMaxActualWidth, FActualTabWidth);
  const auto watch = static_cast<int32_t>(std::clamp<int64_t>(Watch, 0, Size));
  // The longest span of a line that cannot be wider than the widest so far.
  auto longestOf = [&](int64_t Floor) {
    return ascii > 0 ? static_cast<int32_t>(std::min<int64_t>(Floor / ascii, std::numeric_limits<int32_t>::max()))
                     : std::numeric_limits<int32_t>::max();
  };
  int32_t longest = longestOf(floor);
  auto widen = [&](int64_t X) {
    if (X > floor) {
      floor = X;
      longest = longestOf(floor);
    }
  };
  // The CR of a CR LF is taken off a span only for the lines measured.
  auto measure = [&](int32_t* Starts, int32_t* Spans, int32_t Count) {
    if (Count <= 0)
      return;
    for (int32_t j = 0; j < Count; ++j) {
      const int32_t e = Starts[j] + Spans[j];
      Spans[j] -= Run[e - (e > Starts[j])] == '\r';
    }
    widen(LongestAscii(Run, Starts, Spans, Count));
  };
  const unsigned char* ff = nullptr;
  if (at >= Size || MaxLines <= 0)
    return 0;
  TLineEnds chunk(Run, Size);
  const int32_t* ends = chunk.Ends();
  int32_t starts[TLineEnds::MaxEnds], spans[TLineEnds::MaxEnds];
  // Where the bytes not yet looked at begin; the line at hand, from at,
  // holds nothing odd before it.
  int32_t cursor = at & ~63;
  for (;;) {
    // Whole blocks of printable ASCII lines, as most text is, a block at a
    // time, while no line but a block's first can be long.
    while (longest >= 63 && n < MaxLines) {
      const int32_t blocks = Min(64, (Size - cursor) >> 6);
      if (blocks <= 0)
        break;
      const int32_t after = cursor + (blocks << 6);
      scan::TPass pass;
      pass.At = at;
      const int32_t passed =
          scan::PassBlocks(Run + cursor, blocks, after < Size ? Run[after] : -1, cursor, watch,
                           MaxLines - n, longest, pass);
      at = pass.At;
      n += pass.Lines;
      measure(pass.Starts, pass.Spans, pass.Long);
      cursor += passed << 6;
      if (passed < blocks)
        break;
    }
    if (n == MaxLines) {
      Stop = TRunStop::Done;
      break;
    }
    // Then line by line through a chunk.
    const int32_t from = Max(at, cursor);
    if (from >= Size)
      break;
    const int32_t k = chunk.Load(from, MaxLines - n);
    int32_t i = 0;
    int32_t odd = chunk.FirstOdd(from);
    bool stopped = false;
    for (;;) {
      int32_t longCount = 0;
      const int32_t got = PassEnds(ends + i, Min(k - i, MaxLines - n), at, Min(odd, watch),
                                   longest, starts, spans, longCount);
      measure(starts, spans, longCount);
      if (got > 0) {
        i += got;
        n += got;
        at = ends[i - 1] + 1;
      }
      if (n == MaxLines) {
        Stop = TRunStop::Done;
        stopped = true;
        break;
      }
      if (i == k)
        break;
      const int32_t e = ends[i];
      if (e >= watch) {
        Stop = TRunStop::Line;
        stopped = true;
        break;
      }
      if (ff < Run + at) {
        ff = static_cast<const unsigned char*>(std::memchr(Run + at, '\f', static_cast<size_t>(Size - at)));
        if (!ff)
          ff = Run + Size;
      }
      if (ff < Run + e) {
        Stop = TRunStop::Line;
        stopped = true;
        break;
      }
      // Odd bytes that only change the width: TAB, 8-bit characters, a
      // lone CR.
      const int32_t count = e - at - (Run[e - (e > at)] == '\r');
      if (count * oddWidest > floor)
        widen(PlainWidth(Run + at, count));
      odd = chunk.FirstOdd(e + 1);
      at = e + 1;
      ++i;
      ++n;
    }
    if (stopped)
      break;
    // No line end left in the chunk: the line at hand goes on past it.
    cursor = chunk.Limit();
    if (cursor >= Size)
      break;
    if (odd < cursor) {
      Stop = TRunStop::Line;
      break;
    }
  }
  Start = at;
  WidthFloor = floor;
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
      if (NextWindowHoldsLine(Pos, Pos - at + run, retried))
        continue;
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

bool TLinesBuffer::NextWindowHoldsLine(int32_t Pos, int32_t RunEnd, bool& Retried) {
  // A window keeps some text before the offset asked, so the one after the
  // run often holds the whole line.
  if (Retried || RunEnd >= FSize)
    return false;
  const char* q = GetCharPtr(RunEnd);
  if (RunEnd - static_cast<int32_t>(q - WindowFirst()) > Pos)
    return false;
  Retried = true;
  return true;
}

int32_t TLinesBuffer::PassLines(int32_t& Pos, int32_t MaxLines, int32_t Watch, int32_t& Widest) {
  Pos = Max(Pos, 0);
  Watch = Min(Watch, FSize);
  if (MaxLines <= 0 || Pos >= FSize)
    return 0;
  RequireFontInfo(ffCanvas | ffWidths | ffTabs);
  int64_t floor = Widest;
  int32_t n = 0;
  bool retried = false;
  while (n < MaxLines && Pos < FSize) {
    if (!FMeasuredOnPrinter && FMaxWidth == 0) {
      const auto* p = reinterpret_cast<const unsigned char*>(GetCharPtr(Pos));
      const int32_t run = static_cast<int32_t>(WindowLast() - reinterpret_cast<const char*>(p)) + 1;
      int32_t at = 0;
      TRunStop stop;
      const int32_t got =
          UnwrappedPass(p, run, at, MaxLines - n, int64_t(Watch) - Pos, floor, stop);
      n += got;
      Pos += at;
      if (got > 0)
        retried = false;
      if (stop == TRunStop::Done || Pos >= FSize)
        break;
      if (stop == TRunStop::RunEnd) {
        if (at == run)
          continue;
        if (NextWindowHoldsLine(Pos, Pos - at + run, retried))
          continue;
      }
    }
    retried = false;
    // Lines measured one batch at a time, passed while they are ordinary.
    TLineStep steps[64];
    const int32_t got = NextLines(Pos, steps, Min(MaxLines - n, 64), Clamp32(floor));
    int32_t k = 0;
    for (; k < got; ++k) {
      const TLineStep& s = steps[k];
      if (s.PageBreak || int64_t(Pos) + s.Count >= Watch)
        break;
      floor = std::max<int64_t>(floor, s.Width);
      Pos = s.Next;
    }
    n += k;
    if (k < got || got == 0)
      break;
  }
  Widest = Clamp32(floor);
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
