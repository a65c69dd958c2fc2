#pragma once
// The one place the program beeps. Kinds are the Windows sound numbers the
// editor passes (0x40 for a refused command, 0xFFFF for refused input while
// busy, 0 for a missing bookmark); on Linux every kind is the same bell.
#include <functional>

namespace velanu {

void MessageBeep(unsigned Kind);

// Tests listen to beeps instead of hearing them; returns the previous
// listener. While a listener is set no bell sounds.
using TBeepListener = std::function<void(unsigned Kind)>;
TBeepListener SetBeepListener(TBeepListener Listener);

constexpr unsigned MB_OK_BEEP = 0;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_SIMPLE_BEEP = 0xFFFF;

} // namespace velanu
