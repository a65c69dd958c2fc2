/*
 * Checks the conversions between colour values and hex text, in both digit orders and with
 * malformed input.
 */
#include "platform/ColorRef.h"
#include <gtest/gtest.h>

using namespace velanu;

// The palette reads any 1 to 8 digits; the HTML and font-colour readers
// build on it, so its limits are theirs.
TEST(ColorRef, HexNumberTakesOneToEightDigitsOfEitherCase)
{
    const struct { const char* text; std::optional<uint32_t> value; } cases[] = {
        {"0", 0u}, {"fF", 0xFFu}, {"0000FF", 0xFFu}, {"FFFFFFFF", 0xFFFFFFFFu},
        {"", std::nullopt}, {"123456789", std::nullopt}, {"12G4", std::nullopt},
        {" 12", std::nullopt}, {"-1", std::nullopt}, {"\xB2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HexNumber(c.text), c.value) << c.text;
}

TEST(ColorRef, HtmlOrderIsRedFirstAndTheValueIsBlueFirst)
{
    // Red sits in the lowest byte of a value. Azure 0xFF8000 is blue FF, green 80, red 00, so HTML
    // order gives 0080FF, while the value's own digits stay FF8000.
    const uint32_t red = 0x0000FF, azure = 0xFF8000;
    EXPECT_EQ(HtmlHexOf(red), "FF0000");
    EXPECT_EQ(HtmlHexOf(azure), "0080FF");
    EXPECT_EQ(ValueHexOf(red), "0000FF");
    EXPECT_EQ(ValueHexOf(azure), "FF8000");
    EXPECT_EQ(ColorOfHtmlHex("0080ff"), azure);
    EXPECT_EQ(ColorOfHtmlHex(HtmlHexOf(0x123456)), 0x123456u);
    // HTML colours need exactly six digits, unlike HexNumber.
    for (const char* bad : {"", "FF000", "FF00000", "FF00G0"}) EXPECT_EQ(ColorOfHtmlHex(bad), std::nullopt) << bad;
}
