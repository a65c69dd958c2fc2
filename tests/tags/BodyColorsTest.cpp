// The body tag read into its colours and written back, and the colour texts
// of the font colour assistant.
#include "model/Prodata.h"
#include "tags/Fcolor.h"

#include <gtest/gtest.h>

namespace velanu {
namespace {

TEST(BodyTagReader, FindsEachAttributeByItsWholeName)
{
    struct Case {
        const char* tag;
        TDoc doc;   // every field but BodyText
        const char* rest;
    };
    const Case cases[] = {
        // link is not taken for the end of alink, wherever they stand.
        {"<BODY BGCOLOR=\"#FF0000\" ALINK=\"#00FF00\" LINK=\"#0000FF\">",
         {"BGCOLOR=\"#FF0000\"", "", "LINK=\"#0000FF\"", "ALINK=\"#00FF00\"", "", "", ""},
         "<BODY   >"},
        // Any case, kept as written; a line break before an attribute.
        {"<body Background=\"img/Bg.gif\"\r\nlink=\"#123456\" vLink=\"#abcdef\" text=\"#000000\">",
         {"", "text=\"#000000\"", "link=\"#123456\"", "", "vLink=\"#abcdef\"",
          "Background=\"img/Bg.gif\"", ""},
         "<body \r\n  >"},
        // Malformed colours stay in the rest; an attribute that merely ends
        // in a key's name is another attribute.
        {"<BODY TEXT=\"#12345\" BGCOLOR=\"red\" data-link=\"#111111\" onLoad=\"go()\">",
         {}, "<BODY TEXT=\"#12345\" BGCOLOR=\"red\" data-link=\"#111111\" onLoad=\"go()\">"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const TDoc d = ReadBodyTag(c.tag);
        EXPECT_EQ(d.BgColor, c.doc.BgColor);
        EXPECT_EQ(d.Text, c.doc.Text);
        EXPECT_EQ(d.Link, c.doc.Link);
        EXPECT_EQ(d.ALink, c.doc.ALink);
        EXPECT_EQ(d.VLink, c.doc.VLink);
        EXPECT_EQ(d.Background, c.doc.Background);
        EXPECT_EQ(d.BodyText, c.rest);
    }
}

TEST(BodyTagReader, ColoursAndValuesOfAttributes)
{
    const TDoc d = ReadBodyTag("<BODY BGCOLOR=\"#FF0000\" ALINK=\"#00FF00\" LINK=\"#0000FF\">");
    EXPECT_EQ(AttributeColor(d.Link), 0xFF0000u);    // blue, as a Windows colour value
    EXPECT_EQ(AttributeColor(d.ALink), 0x00FF00u);
    EXPECT_EQ(AttributeColor(d.BgColor), 0x0000FFu);
    EXPECT_EQ(AttributeColor(""), std::nullopt);
    EXPECT_EQ(AttributeColor("text=\"#12G456\""), std::nullopt);
    EXPECT_EQ(AttributeValue("BACKGROUND=\"img/bg.gif\""), "img/bg.gif");
}

TEST(BodyTagReader, LongBackgroundIsKeptWhole)
{
    const std::string path = "images/" + std::string(200, 'x') + ".gif";
    const TDoc d = ReadBodyTag("<BODY BACKGROUND=\"" + path + "\" TEXT=\"#000000\">");
    EXPECT_EQ(AttributeValue(d.Background), path);
    const std::string tag = WriteBodyTag(d, {}, 0);
    EXPECT_EQ(tag, "<BODY BACKGROUND=\"" + path +
                       "\" BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#000000\" ALINK=\"#000000\" "
                       "VLINK=\"#000000\">");
}

TEST(BodyTagWriter, AllColoursInEachCaseStyle)
{
    TDoc noBody;
    EXPECT_EQ(WriteBodyTag(noBody, {}, 2),
              "<BODY bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" alink=\"#000000\" "
              "vlink=\"#000000\">");

    TDoc withImage;
    withImage.Background = "background=\"bg.gif\"";
    const TBodyColors colors{0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xABCDEF};
    EXPECT_EQ(WriteBodyTag(withImage, colors, 0),
              "<BODY background=\"bg.gif\" BGCOLOR=\"#FF0000\" TEXT=\"#00FF00\" LINK=\"#0000FF\" "
              "ALINK=\"#563412\" VLINK=\"#EFCDAB\">");
    EXPECT_EQ(WriteBodyTag(withImage, colors, 1),
              "<body background=\"bg.gif\" bgcolor=\"#FF0000\" text=\"#00FF00\" link=\"#0000FF\" "
              "alink=\"#563412\" vlink=\"#EFCDAB\">");
}

TEST(BodyTagWriter, KeepsTheDocumentsOtherAttributes)
{
    // What the assistant does not set survives, as written; its own
    // attributes in a form it cannot read are replaced, not doubled.
    const TDoc d = ReadBodyTag(
        "<body onLoad=\"start('a b')\" BGCOLOR=#FF0000 text=\"#112233\"\r\n"
        "  class=page marginwidth = 0 link='#000000' data-x=\"1>2\">");
    EXPECT_EQ(OtherBodyAttributes(d.BodyText),
              "onLoad=\"start('a b')\" class=page marginwidth = 0 data-x=\"1>2\"");
    EXPECT_EQ(WriteBodyTag(d, {0xFFFFFF, *AttributeColor(d.Text), 0, 0, 0}, 1),
              "<body bgcolor=\"#FFFFFF\" text=\"#112233\" link=\"#000000\" alink=\"#000000\" "
              "vlink=\"#000000\" onLoad=\"start('a b')\" class=page marginwidth = 0 "
              "data-x=\"1>2\">");
    EXPECT_EQ(OtherBodyAttributes("<BODY>"), "");
    EXPECT_EQ(OtherBodyAttributes("<BODY  = onLoad=x"), "= onLoad=x");
}

TEST(FontColorText, BlueGreenRedDigits)
{
    EXPECT_EQ(FontColorValue("0000FF"), 0x0000FFu);   // red 255
    EXPECT_EQ(FontColorValue("0000FF") & 0xFF, 255u);
    EXPECT_EQ(HtmlColor(FontColorValue("0000FF")), "#FF0000");
    EXPECT_EQ(FontColorText(0x00A0B1), "00A0B1");
    EXPECT_EQ(FontColorText(FontColorValue("abcdef")), "ABCDEF");
    for (const char* bad : {"", "FFFF", "GG0000", "0000FF0"})
        EXPECT_EQ(FontColorValue(bad), 0xFFFFFFu) << bad;
}

TEST(BackgroundImageLink, FileAddressOrLinkFromTheDocument)
{
    // Outside a project: the file's address, its name's case kept.
    EXPECT_EQ(BackgroundAttribute(BackgroundLink(nullptr, false, "/site/Img/Bg.GIF", ""), 0),
              "BACKGROUND=\"file:///site/Img/Bg.GIF\"");
    EXPECT_EQ(BackgroundAttribute(BackgroundLink(nullptr, true, "/site/a b.gif", ""), 1),
              "background=\"file:///site/a%20b.gif\"");

    TBasicProject project;
    project.SetRootDir("/site");
    EXPECT_EQ(BackgroundLink(&project, true, "/site/Img/Bg.gif", "/site/news/Index.htm"),
              "../Img/Bg.gif");
    EXPECT_EQ(BackgroundLink(&project, false, "/site/Img/Bg.gif", "/site/news/Index.htm"),
              "file:///site/Img/Bg.gif");
}

} // namespace
} // namespace velanu
