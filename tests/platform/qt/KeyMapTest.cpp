/*
 * Checks two readings of a Qt key event through tables of cases: KeyWordOf gives a key with its
 * modifiers as one 16-bit word, and TypedByte gives the character typed as a single code page
 * byte, or nothing. The events are built by hand and passed straight to the functions, so no
 * window or event loop takes part.
 */
#include "platform/qt/KeyMap.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace velanu;

TEST(KeyMap, KeyEventsBecomeKeyDefinitionWords)
{
    struct Case { int key; Qt::KeyboardModifiers mods; uint16_t word; };
    // The low byte is the virtual key and the modifiers are added above it: Ctrl 0x100, Shift
    // 0x200, Alt 0x800. Ctrl+Shift+Right is 0x100 + 0x200 + 0x27 = 0x327. The keypad flag adds
    // nothing, so both Enter keys give 0x0D, and Backtab counts as Shift with Tab, 0x209.
    const Case cases[] = {
        {Qt::Key_D, Qt::ControlModifier, 0x144},
        {Qt::Key_Q, Qt::ControlModifier, 0x151},
        {Qt::Key_Left, Qt::ShiftModifier, 0x225},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 0x327},
        {Qt::Key_Backspace, Qt::AltModifier, 0x808},
        {Qt::Key_Delete, Qt::ShiftModifier, 0x22E},
        {Qt::Key_Insert, Qt::ControlModifier, 0x12D},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0x209},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_PageDown, Qt::NoModifier, 0x22},
        {Qt::Key_Home, Qt::ControlModifier, 0x124},
        {Qt::Key_7, Qt::NoModifier, 0x37},
        {Qt::Key_F5, Qt::NoModifier, 0x74},
        {Qt::Key_Comma, Qt::NoModifier, 0xBC},
        {Qt::Key_Launch0, Qt::NoModifier, 0}, // no virtual key
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(KeyWordOf(e), c.word) << std::hex << c.key;
    }
}

TEST(KeyMap, TypedTextIsOneWindows1252Byte)
{
    struct Case { int key; Qt::KeyboardModifiers mods; const char* utf8; int byte; };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", 'a'},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
        {Qt::Key_E, Qt::NoModifier, "\xC3\xA9", 0xE9},     // é
        {Qt::Key_E, Qt::NoModifier, "\xE2\x82\xAC", 0x80}, // the euro sign
        {Qt::Key_A, Qt::NoModifier, "\xC4\x81", -1},       // ā has no byte
        {Qt::Key_A, Qt::ControlModifier, "\x01", -1},      // nothing while Ctrl is held
        {Qt::Key_D, Qt::AltModifier, "d", -1},             // nor Alt
        {Qt::Key_Delete, Qt::NoModifier, "\x7F", -1},
        {Qt::Key_Return, Qt::NoModifier, "\r", '\r'},
        {Qt::Key_Tab, Qt::NoModifier, "\t", '\t'},
        {Qt::Key_Left, Qt::NoModifier, "", -1},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.utf8));
        std::optional<uint8_t> b = TypedByte(e);
        // An empty result is compared as -1, which no byte from 0 to 255 can equal.
        EXPECT_EQ(b ? int(*b) : -1, c.byte) << c.utf8;
    }
}
