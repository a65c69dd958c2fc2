/*
 * Turns Qt key events into two independent results: a key word for bindings and a byte for typed
 * text. KeyWordOf takes the virtual key from VirtualKeyOf and adds modifier bits, while TypedByte
 * ignores the key code and looks at the event's text. One press can yield both, such as a plain
 * letter.
 */
#include "platform/qt/KeyMap.h"

#include "platform/CodePage.h"

#include <QKeyEvent>

namespace velanu {

uint8_t VirtualKeyOf(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return uint8_t('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return uint8_t('0' + (k - Qt::Key_0));
    // Qt numbers these keys consecutively, as virtual keys are, so an offset is enough: F5 gives
    // 0x70 + 4 = 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return uint8_t(0x70 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    // Punctuation keys of a US layout, so that bindings made on Windows
    // keep their keys.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 0xBA;
    // Qt can report the shifted symbol as the key, so both symbols share one code and Shift shows
    // only in the modifier bits.
    case Qt::Key_Equal: case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period: case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash: case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
    }
}

uint16_t KeyWordOf(const QKeyEvent& e)
{
    uint16_t word = VirtualKeyOf(e.key());
    // Leave before adding bits, so a word never consists of modifiers alone.
    if (word == 0)
        return 0;
    Qt::KeyboardModifiers m = e.modifiers();
    if (m & Qt::ControlModifier)
        word |= kCtrlBit;
    // Backtab shares code 0x09 with Tab, so the Shift bit is forced to keep them apart: 0x09 +
    // 0x200 = 0x209.
    if ((m & Qt::ShiftModifier) || e.key() == Qt::Key_Backtab)
        word |= kShiftBit;
    if (m & Qt::AltModifier)
        word |= kAltBit;
    return word;
}

std::optional<uint8_t> TypedByte(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    QString text = e.text();
    if (text.isEmpty())
        return std::nullopt;
    // Counting code points rather than UTF-16 units makes a surrogate pair one character; text of
    // several characters is refused whole.
    QList<uint> cps = text.toUcs4();
    if (cps.size() != 1)
        return std::nullopt;
    // Delete arrives as a character on some keyboards; it never types.
    if (cps[0] == 0x7F)
        return std::nullopt;
    // The code point is not always the byte: the euro sign, U+20AC, is 0x80 in Windows-1252.
    int b = unicodeToCp1252(char32_t(cps[0]));
    if (b < 0)
        return std::nullopt;
    return uint8_t(b);
}

} // namespace velanu
