/*
 * Backs a line buffer with a string and a table of widths, so that tests can count in exact pixels
 * without a font. Each edit keeps one order: range check, change of the string, Sync, bookmarks,
 * counter. An edit out of range throws before any of these have changed.
 */
#pragma once
// An editable text in memory for the clipboard, drop and replace tests:
// shown through small windows so that every scan crosses window edges,
// bookmarks moved by every change as the real store moves them, and fixed
// character widths (10 pixels, tabs every 40).

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/TextBuff/LinesBuffer.h"
#include "platform/CharMetrics.h"

namespace velanu::testing {

class TFixedWidths : public TCharMetrics {
public:
  explicit TFixedWidths(int32_t Width = 10) { std::fill(std::begin(W), std::end(W), Width); }
  bool GetCharWidths(int32_t (&Widths)[256]) override {
    std::copy(std::begin(W), std::end(W), std::begin(Widths));
    return true;
  }
  int32_t AverageCharWidth() override { return W[static_cast<unsigned char>('x')]; }
  // Tabs and the average width both follow the letter x, so giving x another width moves the tabs
  // as well.
  int32_t TabWidth() override { return 4 * W[static_cast<unsigned char>('x')]; }
  int32_t Height() override { return 16; }
  int32_t Ascent() override { return 12; }
  void SetWidth(unsigned char Ch, int32_t Width) {
    W[Ch] = Width;
    Changed();
  }
  int32_t W[256];
};

class TEditText : public TLinesBuffer {
public:
  explicit TEditText(std::string Text = {}, TCharMetrics* Metrics = nullptr, int32_t Window = 7)
      : FText(std::move(Text)), FWindow(Window) {
    Sync();
    // Metrics passed in are used by address and must outlive this text.
    SetCanvas(Metrics ? Metrics : &FOwnMetrics);
  }
  const std::string& Text() const noexcept { return FText; }

  char* GetCharPtr(int32_t Pos) override {
    if (FSize == 0)
      return FText.data();
    const int32_t at = std::clamp(Pos, 0, FSize - 1);
    const int32_t first = at - at % FWindow;
    const int32_t last = std::min(FSize - 1, first + FWindow - 1);
    SetWindow(FText.data() + first, FText.data() + last);
    // The window is set around the clamped position, but the pointer uses Pos itself. Pos may
    // therefore equal FSize, which gives the string's terminating zero.
    return FText.data() + Pos;
  }
  void Insert(const char* Buffer, int32_t Pos, int32_t Count) override {
    CheckRange(Pos, FSize);
    FText.insert(static_cast<size_t>(Pos), Buffer, static_cast<size_t>(Count));
    Sync();
    AdjustBookmarks(Pos, Count);
    ++Edits;
  }
  void Delete(int32_t Pos, int32_t Count) override {
    // Erasing alone would quietly stop at the end of the text; this check makes it an error. In a
    // text of 6 bytes, Pos 4 with Count 3 reaches 7 and throws.
    CheckRange(Pos + Count, FSize);
    FText.erase(static_cast<size_t>(Pos), static_cast<size_t>(Count));
    Sync();
    // The negative count tells the bookmarks that text was removed at Pos.
    AdjustBookmarks(Pos, -Count);
    ++Edits;
  }
  void EndUndoStep() override { ++UndoSteps; }

  int Edits = 0;
  int UndoSteps = 0;

private:
  static void CheckRange(int32_t Pos, int32_t Size) {
    if (Pos < 0 || Pos > Size)
      throw std::out_of_range("edit outside the text");
  }
  void Sync() {
    FSize = static_cast<int32_t>(FText.size());
    FText.reserve(FText.size() + 1);
  }
  TFixedWidths FOwnMetrics;
  std::string FText;
  int32_t FWindow;
};

} // namespace velanu::testing
