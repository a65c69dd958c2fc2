/*
 * Checks how a picture's size is taken from its GIF header and how the fields of an image become
 * an IMG tag. The size tests run prepared files through ReadGifSize, which needs both a GIF name
 * and a full header, and then put a folder and a pipe before ReadGifHeader. The tag tests fill the
 * fields by hand for BuildTag, or let Execute go the whole way from file to tag. Width and height
 * are texts, so an unknown size is simply an empty one.
 */
#include "tags/ImageTag.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velanu {
namespace {

// Ends in a slash, so that file names can be added directly. VELANU_TEST_DATA has to be a string
// literal for the two to join.
const std::string kData = VELANU_TEST_DATA "/tags/";

TEST(GifSize, ReadsTheHeaderOfRealGifsOnly)
{
    struct Case {
        std::string file;
        const char* width;     // nullptr: no size
        const char* height;
    };
    const Case cases[] = {
        {"logo.gif", "100", "50"},           // GIF89a
        {"PIC.GIF", "320", "200"},           // GIF87a, extension in capitals
        {"wide.gif", "40000", "65535"},      // unsigned words, never negative
        {"empty.gif", nullptr, nullptr},
        {"short.gif", nullptr, nullptr},     // 9 bytes: no full header
        {"renamed-png.gif", nullptr, nullptr},
        {"missing.gif", nullptr, nullptr},
        {"photo.jpg", nullptr, nullptr},     // GIF bytes, but not named as one
        {"logo.gifx", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TImageTag image;
        image.FileName = kData + c.file;
        // Old values are put in first, to show that a failed read empties both fields instead of
        // leaving the size of an earlier picture.
        image.Width = image.Height = "stale";
        EXPECT_EQ(image.ReadGifSize(), c.width != nullptr) << c.file;
        EXPECT_EQ(image.Width, c.width ? c.width : "") << c.file;
        EXPECT_EQ(image.Height, c.height ? c.height : "") << c.file;
    }
}

TEST(GifSize, FolderOrFifoNamedLikeAGifIsNoImage)
{
    const test::TempDir scratch("tags");
    const auto dir = scratch / "dir.gif";
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(ReadGifHeader(dir.string()));
    // Opening a pipe for reading normally waits until someone opens it for writing, which nobody
    // does here. The file's kind must therefore be found out without such a wait.
    test::makeFifo((scratch / "pipe.gif").string());
    {
        // Ends a run that hangs in the call below; the inner block keeps it to that one call.
        test::Watchdog watchdog(20);
        EXPECT_FALSE(ReadGifHeader((scratch / "pipe.gif").string()));
    }
    // A file without extension inside that folder is not a GIF by name either.
    {
        std::ofstream(dir / "plain") << "GIF89a\x64\x00\x32\x00";
    }
    EXPECT_FALSE(ReadGifHeader((dir / "plain").string()));
}

TEST(ImageTagText, AttributesByCaseStyle)
{
    struct Case {
        uint8_t style;
        const char* align;
        int32_t border;
        const char* expected;
    };
    // Style 0 writes names in capitals, 1 in small letters, and 2 only the tag's name in capitals;
    // ALT stays in capitals in all three. The alignment value is raised in style 0 and otherwise
    // kept as given, so "Top" stays "Top". A border of -1 leaves the attribute out, while 0 is
    // written.
    const Case cases[] = {
        {0, "left", 0, "<IMG SRC=\"Pics/My Pic.gif\" HEIGHT=\"50\" WIDTH=\"100\" ALIGN=LEFT BORDER=0 HSPACE=4 ALT=\"A Pic\">"},
        {1, "left", 0, "<img src=\"Pics/My Pic.gif\" height=\"50\" width=\"100\" align=left border=0 hspace=4 ALT=\"A Pic\">"},
        {2, "left", 0, "<IMG src=\"Pics/My Pic.gif\" height=\"50\" width=\"100\" align=left border=0 hspace=4 ALT=\"A Pic\">"},
        {0, "", -1, "<IMG SRC=\"Pics/My Pic.gif\" HEIGHT=\"50\" WIDTH=\"100\" HSPACE=4 ALT=\"A Pic\">"},
        {2, "Top", 12, "<IMG src=\"Pics/My Pic.gif\" height=\"50\" width=\"100\" align=Top border=12 hspace=4 ALT=\"A Pic\">"},
    };
    for (const Case& c : cases) {
        TImageTag image;
        image.Src = "Pics/My Pic.gif";
        image.Width = "100";
        image.Height = "50";
        image.Align = c.align;
        image.Border = c.border;
        // VSpace is not set, and its start value must keep it out of the tag.
        image.HSpace = 4;
        image.Alt = "A Pic";
        std::string tag;
        image.BuildTag(c.style, tag);
        EXPECT_EQ(tag, c.expected);
    }
}

TEST(ImageTagText, ExecuteWithoutDialogAndCancelledDialog)
{
    TImageTag image;
    image.Align = "left";                      // cleared by Execute
    std::string open = "old", close = "</A>";
    // The last argument asks for no dialog. Both texts are replaced, the old closing tag by an
    // empty one, and without a GIF size no HEIGHT or WIDTH is written.
    EXPECT_TRUE(image.Execute(kData + "photo.jpg", "photo.jpg", 1, open, close, false));
    EXPECT_EQ(open, "<img src=\"photo.jpg\" ALT=\"\">");
    EXPECT_EQ(close, "");

    // No dialog runner counts as Cancel: nothing is built.
    EXPECT_FALSE(image.Execute(kData + "logo.gif", "logo.gif", 1, open, close, true));
    // The tag of the call before is gone, so a caller cannot insert it again by mistake after a
    // cancel.
    EXPECT_EQ(open, "");
}

} // namespace
} // namespace velanu
