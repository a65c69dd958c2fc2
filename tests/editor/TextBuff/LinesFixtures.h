#pragma once
// Test helpers for layout and search: metrics of fixed widths, and a text in
// memory shown through windows of a chosen size or placed at random, so
// that runs end where a real window would make them end, and anywhere else.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "editor/TextBuff/LinesBuffer.h"
#include "platform/CharMetrics.h"

namespace velanu::testing {

class TFixedMetrics : public TCharMetrics {
public:
  explicit TFixedMetrics(int32_t Width = 10, int32_t Tab = 32) : FTab(Tab) {
    std::fill(std::begin(Widths), std::end(Widths), Width);
  }
  bool GetCharWidths(int32_t (&W)[256]) override {
    if (Refuse)
      return false;
    std::copy(std::begin(Widths), std::end(Widths), std::begin(W));
    return true;
  }
  int32_t AverageCharWidth() override { return Widths[static_cast<unsigned char>('x')]; }
  int32_t TabWidth() override { return FTab; }
  int32_t Height() override { return 16; }
  int32_t Ascent() override { return 12; }
  // A new font: widths change and holders rebuild their tables.
  void SetWidth(unsigned char Ch, int32_t W) {
    Widths[Ch] = W;
    Changed();
  }

  int32_t Widths[256];
  bool Refuse = false;

private:
  int32_t FTab;
};

// Window 0 shows the whole text at once; a positive window shows aligned
// blocks of that size; a negative one places windows of up to -Window bytes
// at random around the offset asked for.
class TWindowedLines : public TLinesBuffer {
public:
  TWindowedLines(std::string Text, int32_t Window, uint32_t Seed = 1)
      : FText(std::move(Text)), FWindow(Window), FRandom(Seed) {
    FSize = static_cast<int32_t>(FText.size());
    // Bytes past the end are stale memory, as a window holds after a deletion.
    FText += "\x01stale_tail_STALE";
  }
  char* GetCharPtr(int32_t Pos) override {
    int32_t at = std::min(Pos, FSize - 1);
    if (FSize == 0)
      return FText.data();
    if (!(FFirst >= 0 && at >= FFirst && at <= FLast)) {
      ++Loads;
      int32_t first, last;
      if (FWindow == 0) {
        first = 0;
        last = FSize - 1;
      } else if (FWindow > 0) {
        first = at - at % FWindow;
        last = std::min(FSize - 1, first + FWindow - 1);
      } else {
        int32_t w = std::uniform_int_distribution<int32_t>(1, -FWindow)(FRandom);
        first = std::uniform_int_distribution<int32_t>(std::max(0, at - w + 1), at)(FRandom);
        last = std::min(FSize - 1, first + w - 1);
      }
      FFirst = first;
      FLast = last;
      SetWindow(FText.data() + first, FText.data() + last);
    }
    return FText.data() + Pos;
  }

  int Loads = 0;

private:
  std::string FText;
  int32_t FWindow;
  std::mt19937 FRandom;
  int32_t FFirst = -1;
  int32_t FLast = -1;
};

} // namespace velanu::testing
