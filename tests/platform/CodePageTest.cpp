/*
 * Checks that the Windows-1252 conversions undo each other for every byte.
 */
#include "platform/CodePage.h"
#include <gtest/gtest.h>

using namespace velanu;

TEST(CodePage, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(unicodeToCp1252(cp1252ToUnicode(uint8_t(b))), b) << b;
}

TEST(CodePage, KnownCharacters)
{
    EXPECT_EQ(cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(cp1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(cp1252ToUnicode(0xE9), U'\u00E9');
    // A character without a byte gives -1, and the encoder writes a question mark.
    EXPECT_EQ(unicodeToCp1252(U'\u4E00'), -1);
    EXPECT_EQ(cp1252Encode(U"a\u4E00\u20AC"), std::string("a?\x80"));
}
