#pragma once
// Character widths, line layout and search over a text store.
//
// The view hands the buffer the metrics of its font (and of a printer, when
// there is one); the buffer builds width tables from them lazily and
// rebuilds them whenever the metrics' generation moves on or the mode or
// output device changes.
//
// Layout rules: LF ends a line; CR directly followed by LF ends a line and
// neither is shown; a lone CR is an ordinary character; a form feed (FF)
// always stands alone on its own display line; TAB moves to the next
// multiple of the tab width; with a wrap width, a line breaks after its last
// space or hyphen that fits, else before the character that does not fit.
//
// Every scan works run by run through GetCharPtr and WindowLast. The state
// of a line (width, count, last break point as a text offset) is carried
// from one run to the next, so where the window happens to lie never
// changes where a line breaks.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/TextBuff/ScanKernels.h"
#include "editor/TextBuff/SearchBlock.h"
#include "editor/TextBuff/TextBuffer.h"
#include "platform/CharMetrics.h"

namespace velanu {

enum TlbModes { lbDisplay, lbPrinter };
enum TOutputDevice { odDisplay, odPrinter };

class TLinesBuffer;
// Asked after each window searched without a hit; setting Cancelled ends
// the search.
using TSearchStatus = std::function<void(TLinesBuffer* Sender, int32_t Done, bool& Cancelled)>;

class TLinesBuffer : public TTextBuffer {
public:
  // FontFlags
  enum : unsigned { ffCanvas = 1, ffWidths = 2, ffTabs = 4 };

  TLinesBuffer();
  ~TLinesBuffer() override;

  TSearchStatus OnSearchStatus;

  // --- setup ---
  // The screen metrics to measure with; not owned.
  void SetCanvas(TCharMetrics* Canvas);
  TCharMetrics* Canvas() const noexcept { return FCanvas; }
  // The printer's metrics; none (the usual case) measures with the screen's.
  void SetPrinter(TCharMetrics* Printer);
  TCharMetrics* Printer() const noexcept { return FPrinter; }
  // Width and tab tables are built again at their next use.
  void FontChanged() noexcept;
  TlbModes Mode() const noexcept { return FMode; }
  void SetMode(TlbModes Value) noexcept;
  TOutputDevice OutputDevice() const noexcept { return FOutputDevice; }
  void SetOutputDevice(TOutputDevice Value) noexcept;
  // Wrap width in pixels of the line-breaking widths; 0 means no wrapping.
  int32_t MaxWidth() const noexcept { return FMaxWidth; }
  void SetMaxWidth(int32_t Value) noexcept { FMaxWidth = Value; }
  unsigned FontFlags() const noexcept { return FFontFlags; }
  // Makes the wanted flags valid; false when they cannot be (no canvas).
  bool EnsureFontInfo(unsigned Wanted);

  // --- metrics ---
  // Screen width of Ch, at least 1; 1 when no font information can be had.
  int32_t GetCharWidth(unsigned char Ch);
  int32_t GetActualCharWidth();
  int32_t GetAverageCharWidth();
  int32_t GetPrinterAverageCharWidth();
  int32_t DisplayTabWidth() const noexcept { return FDisplayTabWidth; }
  int32_t ActualTabWidth() const noexcept { return FActualTabWidth; }
  bool IsPageBreak(int32_t Pos);
  void GetText(int32_t Pos, int32_t Count, std::string& S);

  // --- layout ---
  // Measures the display line that begins at Pos; Pos becomes the start of
  // the next line, Count the characters shown, Width the screen width.
  // True when the line ended with a line end or a wrap, false when the text
  // ended first. Always advances at least one character.
  bool NextLine(int32_t& Pos, int32_t& Width, int32_t& Count);
  // One display line as NextLine measures it.
  struct TLineStep {
    int32_t Next;    // where the next line begins
    int32_t Count;   // characters shown
    int32_t Width;   // screen width; see NextLines
    bool Ended;      // NextLine's result
    bool PageBreak;  // the line is a form feed
  };
  // Measures up to MaxLines lines from Pos into Steps, as that many NextLine
  // calls would, and returns how many (fewer only at the end of the text).
  // A line that cannot be wider than WidthFloor, nor than a line before it
  // in Steps, may be given width 0: a caller that keeps the widest line
  // wants no more. Lines that lie within
  // one window run are found without per-character work beyond a width
  // look-up and the break test when wrapping, and by scanning for line
  // ends when not; the rest go through NextLine.
  int32_t NextLines(int32_t Pos, TLineStep* Steps, int32_t MaxLines, int32_t WidthFloor);
  // Passes over up to MaxLines lines from Pos, as NextLine measures them,
  // while each is ordinary: not a form feed, and its start plus its count
  // below Watch (so never the text's last line). Returns how many; Pos
  // becomes the start of the first line not passed, Widest the widest of
  // them where one is wider (a line that cannot pass it is not measured).
  // Lines of a counting pass that need nothing but their number go here.
  int32_t PassLines(int32_t& Pos, int32_t MaxLines, int32_t Watch, int32_t& Widest);
  // From the line start Pos, advances over the characters that fit wholly
  // within X screen pixels, never past the line's end; Width is the x
  // reached.
  bool PosFromX(int32_t& Pos, int32_t X, int32_t& Width);
  // Screen width of From .. To - 1, stopping at a line end, tabs counted
  // from x 0 at From.
  int32_t TextWidth(int32_t From, int32_t To);
  // Moves Pos back to the start of the line that holds it; a Pos that is a
  // line start moves to the start of the line before. Only LF is taken as a
  // line start, so the result never depends on the window.
  void PrevLineStart(int32_t& Pos);
  // Draws Count characters from Pos at (X, Y) with tabs expanded from X, in
  // the widths of the OutputDevice.
  void Draw(TTextCanvas& Canvas, int32_t X, int32_t Y, int32_t Pos, int32_t Count);

  // --- search ---
  // Forwards: the lowest match at or after Pos. Backwards: the highest match
  // that ends at or before Pos (and before the end of the text). On success
  // Pos is the match; otherwise false with Pos where the search stopped.
  bool Search(int32_t& Pos, std::string_view S, uint16_t Options);
  // Calls OnSearchStatus; the result is Cancelled.
  virtual bool DoSearchStatus(int32_t Done);

protected:
  // For descendants that replace the text: tables are rebuilt on next use.
  void InvalidateFontInfo() noexcept { FontChanged(); }

private:
  // One display line being measured, carried across window runs.
  struct TLineScan {
    int64_t X = 0;
    int32_t Count = 0;
    int32_t BreakEnd = -1;  // text offset after the last space or hyphen
    int64_t BreakX = 0;
    int32_t BreakCount = 0;
  };
  enum class TScanStop { RunEnd, LineEnd, Overflow, TrailingCR };
  struct TScanTables {
    const int32_t* Scan;    // widths, with -1 for the characters that need a rule
    const int32_t* Widths;
    int32_t TabWidth;
    int64_t Limit;          // wrap width, or the largest int when none
    bool WordWrap;          // spaces and hyphens hang and mark break points
    bool MustAdvance;       // an empty line takes a character that does not fit
  };

  static TScanStop MeasureLine(const unsigned char* Buffer, int32_t& Index, int32_t Last,
                               int32_t Base, TLineScan& Line, const TScanTables& T,
                               bool CROrdinary);
  // Runs MeasureLine over the text from Pos until the line ends or Until
  // (one past the last offset scanned); Pos becomes where it stopped.
  TScanStop ScanLine(int32_t& Pos, int32_t Until, TLineScan& Line, const TScanTables& T);
  // The lines of NextLines that lie wholly within Run[At .. Size - 1], the
  // run beginning at text offset Base; At moves past them.
  int32_t WrappedRun(const unsigned char* Run, int32_t Size, int32_t Base, int32_t& At,
                     TLineStep* Steps, int32_t MaxLines) const;
  // The width of N printable ASCII characters, or 0 when it is found not
  // to pass Floor.
  int64_t AsciiWidth(const unsigned char* P, int32_t N, int64_t Floor) const;
  // The widest of N runs of printable ASCII characters.
  int64_t LongestAscii(const unsigned char* Text, const int32_t* Starts, const int32_t* Counts,
                       int32_t N) const;
  int32_t UnwrappedRun(const unsigned char* Run, int32_t Size, int32_t Base, int32_t& Start,
                       TLineStep* Steps, int32_t MaxLines, int64_t& WidthFloor) const;
  enum class TRunStop { Done, RunEnd, Line };
  int32_t UnwrappedPass(const unsigned char* Run, int32_t Size, int32_t& Start, int32_t MaxLines,
                        int64_t Watch, int64_t& WidthFloor, TRunStop& Stop) const;
  // A line at Pos that goes on past its run, ending at RunEnd: whether the
  // window loaded at RunEnd holds it from Pos, so it is worth one more try
  // there (once, as Retried records).
  bool NextWindowHoldsLine(int32_t Pos, int32_t RunEnd, bool& Retried);
  int64_t PlainWidth(const unsigned char* S, int32_t Count) const;
  bool GeneralLine(const unsigned char* Run, int32_t Size, int32_t At, const unsigned char*& Ff,
                   int64_t& Floor, TLineStep& Step) const;
  bool BuildWidthTables();
  void BuildTabWidths();
  void RequireFontInfo(unsigned Wanted);
  void CheckGenerations() noexcept;
  bool WordTouches(int32_t Match, int32_t L);
  bool SearchForward(int32_t& Pos, std::string_view S, uint16_t Options);
  bool SearchBackward(int32_t& Pos, std::string_view S, uint16_t Options);

  TCharMetrics* FCanvas = nullptr;
  TCharMetrics* FPrinter = nullptr;
  uint64_t FCanvasGeneration = 0;
  uint64_t FPrinterGeneration = 0;
  int32_t FDisplayWidths[256] = {};
  int32_t FPrinterWidths[256] = {};
  int32_t FActualWidths[256] = {};
  int32_t FDisplayScan[256] = {};
  int32_t FActualScan[256] = {};
  // Line-breaking widths with -1 for LF, FF, CR and TAB only: spaces and
  // hyphens are measured like letters and sought back when a line overflows.
  int32_t FWrapScan[256] = {};
  // The widest line-breaking character other than a line end or TAB.
  int32_t FMaxActualWidth = 0;
  // The same among the printable ASCII characters.
  int32_t FMaxAsciiWidth = 0;
  // Their widths as bytes, when they fit.
  scan::TAsciiWidths FAscii;
  bool FAsciiBytes = false;
  int32_t FMaxWidth = 0;
  TlbModes FMode = lbDisplay;
  int32_t FDisplayTabWidth = 1;
  int32_t FPrinterTabWidth = 1;
  int32_t FActualTabWidth = 1;
  int32_t FAvgCharWidth = 1;
  int32_t FPrinterAvgCharWidth = 1;
  int32_t FActualAvgCharWidth = 1;
  unsigned FFontFlags = 0;
  bool FMeasuredOnPrinter = false;
  TOutputDevice FOutputDevice = odDisplay;
};

} // namespace velanu
