#pragma once
// Qt key events in the editor's own terms: the key definition word (a
// Windows virtual-key code plus 0x100 Ctrl, 0x200 Shift, 0x800 Alt; the
// quick-key bit 0x400 is added by the key manager) and the one Windows-1252
// byte a key types.
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace velanu {

// The virtual-key code of a Qt key, 0 when it has none.
uint8_t VirtualKeyOf(int QtKey);

// Virtual key plus modifier bits; 0 for a key without a virtual-key code.
uint16_t KeyWordOf(const QKeyEvent& Event);

// The byte a key press types: none while Ctrl or Alt is held, for a key
// without text, or for a character Windows-1252 cannot hold.
std::optional<uint8_t> TypedByte(const QKeyEvent& Event);

constexpr uint16_t kCtrlBit = 0x100;
constexpr uint16_t kShiftBit = 0x200;
constexpr uint16_t kQuickBit = 0x400;
constexpr uint16_t kAltBit = 0x800;

} // namespace velanu
