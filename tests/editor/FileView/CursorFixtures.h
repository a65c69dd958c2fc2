/*
 * Lets the line cursor run without a widget: TMemoryLines hands its string to the base class one
 * aligned window at a time, and TTestCursor answers the view's hooks from public fields that a
 * test can set and read. Insert, Delete and OverwriteChar change the string, drop the window and
 * then call Changed; SetText drops the window without that call.
 */
#pragma once
// A line cursor over an editable text in memory, shown through small
// windows, with the view's side kept in plain fields.
#include <algorithm>
#include <string>

#include "editor/FileView/LineCursor.h"
#include "tests/editor/TextBuff/LinesFixtures.h"

namespace velanu::testing {

// Text in memory seen through aligned windows of Window bytes; editable.
class TMemoryLines : public TLinesBuffer {
public:
  // Window must be above zero, since GetCharPtr takes a remainder by it.
  explicit TMemoryLines(std::string Text = {}, int32_t Window = 16) : FWindow(Window) {
    SetText(std::move(Text));
  }
  void SetText(std::string Text) {
    FText = std::move(Text);
    FSize = static_cast<int32_t>(FText.size());
    // A first offset of -1 means no window is set. The new string may lie elsewhere in memory, so
    // the old window pointers must not be used again.
    FFirst = -1;
  }
  const std::string& Text() const { return FText; }

  char* GetCharPtr(int32_t Pos) override {
    if (FSize == 0)
      return nullptr;
    // A position outside the text gives its first or last byte, so the result for Size() is not
    // one past the end.
    const int32_t at = std::clamp(Pos, 0, FSize - 1);
    if (FFirst < 0 || at < FFirst || at > FLast) {
      // Windows start at multiples of FWindow and include their last byte: with 16, position 20 of
      // a 40-byte text gives 16 to 31.
      FFirst = at - at % FWindow;
      FLast = std::min(FSize - 1, FFirst + FWindow - 1);
      SetWindow(FText.data() + FFirst, FText.data() + FLast);
    }
    return FText.data() + at;
  }
  void Insert(const char* Buffer, int32_t Pos, int32_t Count) override {
    FText.insert(static_cast<size_t>(Pos), Buffer, static_cast<size_t>(Count));
    Touched();
  }
  void Delete(int32_t Pos, int32_t Count) override {
    FText.erase(static_cast<size_t>(Pos), static_cast<size_t>(Count));
    Touched();
  }
  void WriteTo(TStream& Dest, int32_t Pos, int32_t Count) override {
    Dest.Write(FText.data() + Pos, Count);
  }
  void OverwriteChar(int32_t Pos, char Ch) override {
    FText[static_cast<size_t>(Pos)] = Ch;
    Touched();
  }

private:
  void Touched() {
    // Size and window are put right before Changed is called, so whatever it sets off already
    // meets the new text.
    FSize = static_cast<int32_t>(FText.size());
    FFirst = -1;
    Changed();
  }
  std::string FText;
  int32_t FWindow;
  int32_t FFirst = -1;
  int32_t FLast = -1;
};

class TTestCursor : public TLineCursor {
public:
  // Characters 10 pixels wide; Wrap is the wrap width in characters, 0 none.
  explicit TTestCursor(std::string Text, int32_t Wrap = 0, int32_t Window = 16)
      : Lines(std::move(Text), Window) {
    // Metrics and wrap width come before Start, because the line breaks depend on both.
    Lines.SetCanvas(&Metrics);
    Lines.SetMaxWidth(Wrap * 10);
    Buffer = &Lines;
    Start();
  }
  // Formatting from the top, as a newly attached text begins.
  void Start() {
    ResetCursorState();
    RestartFormatting();
    InvalidateFormatting(0);
    // An empty text has nothing to format and counts as done at once.
    FormatDone = TextSize() == 0;
    EstimateLineCount();
  }
  void FormatAll() {
    // Goes on until the text is formatted and the line numbers are known. The limit on rounds
    // keeps a test from hanging if formatting makes no headway.
    for (int i = 0; i < 100000 && (!FormatDone || LineNosUnknown); ++i)
      FormatLines();
  }
  // Line starts measured straight through from offset 0.
  std::vector<int32_t> TrueStarts() {
    std::vector<int32_t> starts{0};
    int32_t p = 0, w, n;
    for (;;) {
      const int32_t s = p;
      Lines.NextLine(p, w, n);
      // The second condition keeps the empty line after a final break. For "ab\r\n", p reaches 4
      // but s + n is only 2, so 4 is still added as a start; the next round, from 4, ends the
      // walk.
      if (p >= Lines.Size() && s + n >= Lines.Size())
        break;
      starts.push_back(p);
    }
    return starts;
  }

  // Declared before Lines, which is given its address, and therefore destroyed after it.
  TFixedMetrics Metrics{10, 80};
  TMemoryLines Lines;
  int32_t TopLine = 0, CaretLine = 0, CaretPage = 1, LastLine = 0, PageTotal = 1;
  int32_t VisibleLines = 10, LinesPerPage = 66;
  int32_t Sel[3] = {0, 0, 0};
  bool MouseBusy = false;
  int Repaints = 0, Forgotten = 0;
  int32_t Widest = 0;

protected:
  int32_t ViewTopLine() const override { return TopLine; }
  void SetViewTopLine(int32_t L) override { TopLine = L; }
  int32_t ViewCaretLine() const override { return CaretLine; }
  void SetViewCaretLine(int32_t L) override { CaretLine = L; }
  void SetViewCaretPage(int32_t P) override { CaretPage = P; }
  int32_t ViewLastLine() const override { return LastLine; }
  void SetViewLastLine(int32_t L) override { LastLine = L; }
  int32_t ViewPageTotal() const override { return PageTotal; }
  void SetViewPageTotal(int32_t P) override { PageTotal = P; }
  int32_t ViewVisibleLines() const override { return VisibleLines; }
  int32_t ViewLinesPerPage() const override { return LinesPerPage; }
  int32_t ViewSelLine(int W) const override { return Sel[W]; }
  void SetViewSelLine(int W, int32_t L) override { Sel[W] = L; }
  bool ViewMouseBusy() const override { return MouseBusy; }
  void ForgetReportedCaret() override { ++Forgotten; }
  void RepaintView() override { ++Repaints; }
  void SetVertBarPosition(int32_t) override {}
  void WidenTo(int32_t W) override { Widest = std::max(Widest, W); }
};

} // namespace velanu::testing
