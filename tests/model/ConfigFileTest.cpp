/*
 * Checks the settings readers and writers on real INI files, comparing both the values that come
 * back and the bytes left on disk. Each test works in a temporary folder of its own, opens
 * VELANU.INI there and hands that IniFile to the functions it tests. Where a test needs prepared
 * content, the text is put into the folder before the file is opened. Defaults are checked with no
 * file present; after that come the frame settings, values typed by hand, and the sections for
 * buttons, editor and browsers.
 */
#include "model/ConfigFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velanu;
using velanu::test::TempFolder;

TEST(ConfigFile, NoFileGivesEveryDefaultAndTheFirstRun)
{
    TempFolder dir;
    IniFile ini = OpenConfigFile(dir.file("VELANU.INI"));
    EXPECT_TRUE(IsFirstRun(ini));

    TFrameSettings f = ReadFrameSettings(ini);
    EXPECT_EQ(f.Top, 10);
    EXPECT_EQ(f.Left, 10);
    EXPECT_EQ(f.Width, 608);
    EXPECT_EQ(f.Height, 228);
    EXPECT_EQ(f.ProjectFileDialogWidth, 297);
    EXPECT_EQ(f.FontName, "arial");
    EXPECT_EQ(f.FontSize, 10);
    EXPECT_TRUE(f.WordWrap);
    EXPECT_FALSE(f.URLDialog);
    EXPECT_FALSE(f.ImageDialog);
    EXPECT_FALSE(f.ChildMaximized);
    EXPECT_EQ(f.ColorBar, 0);
    EXPECT_TRUE(f.HTMtoHTML);

    TEditorSettings e = ReadEditorSettings(ini);
    EXPECT_EQ(e.CaseStyle, 2);
    EXPECT_EQ(e.ParagraphStyle, 0);
    EXPECT_EQ(e.ParagraphOpen, "^p<P>^p");
    EXPECT_EQ(e.ParagraphClose, "");
    EXPECT_FALSE(e.Strong);
    EXPECT_FALSE(e.Emphasis);
    EXPECT_TRUE(e.FakeWWW);
    EXPECT_EQ(e.UndoLevel, 10);

    TUserButtons u = ReadUserButtons(ini);
    // Buttons count from 0 here but from 1 in the file, where u[3] is stored under keys that end
    // in 4.
    EXPECT_EQ(u[0].Hint, "Preformatted, click right to customize");
    EXPECT_EQ(u[1].OpenTag, "<DL><DT>");
    EXPECT_EQ(u[1].CloseTag, "<DD></DL>");
    EXPECT_EQ(u[2].Hint, "Bad taste, click right to customize");
    EXPECT_EQ(u[3].Hint, "Link attribute: mouse-over event, click right to customize");
    EXPECT_EQ(u[3].OpenTag, "onMouseOver=\"window.status='Velanu says hello!'; return true\"");
    EXPECT_EQ(u[3].CloseTag, "");

    TBrowserSettings b = ReadBrowserSettings(ini);
    EXPECT_FALSE(b.RunNetscape || b.RunExplorer || b.RunMosaic);
    // An unset path reads as the word None and not as empty text, so a test for an empty path
    // would not find it.
    EXPECT_EQ(b.NetscapePath, "None");
    EXPECT_EQ(b.ExplorerPath, "None");
    EXPECT_EQ(b.MosaicPath, "None");
    EXPECT_FALSE(dir.exists("VELANU.INI"));   // reading makes no file
}

TEST(ConfigFile, ShutDownWritesInItsOrderAndReadsBack)
{
    TempFolder dir;
    IniFile ini = OpenConfigFile(dir.file("VELANU.INI"));
    TFrameSettings f;
    f.Top = 40; f.Left = -5; f.Height = 500; f.Width = 900;
    f.ProjectFileDialogWidth = 350; f.FontName = "DejaVu Sans Mono"; f.FontSize = 12;
    f.WordWrap = false; f.URLDialog = true; f.ChildMaximized = true; f.ColorBar = 120;
    f.HTMtoHTML = false;   // never written: it is set by hand only
    // The third argument becomes RetainOpenFiles=1 in the text below; it is passed apart from the
    // fields of f.
    WriteFrameSettings(ini, f, true);
    // The whole file is compared, so the key order, the CRLF line ends and flags written as 0 or 1
    // are all fixed here. A new or moved key needs this text changed too.
    EXPECT_EQ(dir.read("VELANU.INI"),
              "[Sitevane]\r\nVersion=Beta 3e\r\nOFFSETY=40\r\nOFFSETX=-5\r\nHeight=500\r\n"
              "Width=900\r\nProjectFileDialogWidth=350\r\nFontName=DejaVu Sans Mono\r\n"
              "FontSize=12\r\nWordWrap=0\r\nRetainOpenFiles=1\r\nURLDialog=1\r\n"
              "ImageDialog=0\r\nChildMaximized=1\r\nColorBar=120\r\n");
    TFrameSettings back = ReadFrameSettings(ini);
    EXPECT_EQ(back.Top, 40);
    EXPECT_EQ(back.Left, -5);
    EXPECT_EQ(back.Width, 900);
    EXPECT_EQ(back.FontName, "DejaVu Sans Mono");
    EXPECT_FALSE(back.WordWrap);
    EXPECT_TRUE(back.ChildMaximized);
    EXPECT_EQ(back.ColorBar, 120);
    // f held false, but with no key in the file the reader falls back on its default, true.
    EXPECT_TRUE(back.HTMtoHTML);
    // It holds the FTP password: owner only.
    struct stat st{};
    ASSERT_EQ(::stat(dir.file("VELANU.INI").c_str(), &st), 0);
    // Masking with 0777 drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ConfigFile, ValuesAsUsersLeaveThem)
{
    struct Case { const char* line; bool htmToHtml; bool wordWrap; const char* close; };
    // A missing Paragraph Close, an empty one and the word None all read as empty text. Keys match
    // in any case: htmtohtml=1 and wordwrap=0 are found.
    const Case cases[] = {
        {"", true, true, ""},                                   // nothing set
        {"[Editor]\r\nParagraph Close=None\r\n", true, true, ""},
        {"[Editor]\r\nParagraph Close=\r\n", true, true, ""},
        {"[Editor]\r\nParagraph Close=</P>\r\n", true, true, "</P>"},
        {"[Sitevane]\r\nHTMtoHTML=0\r\n", false, true, ""},
        {"[Sitevane]\r\nhtmtohtml=1\r\nwordwrap=0\r\n", true, false, ""},
        {"[Sitevane]\r\nWordWrap=2\r\n", true, true, ""},        // any value but 0
        {"[Sitevane]\r\nWordWrap=off\r\n", true, true, ""},      // not a number: the default
    };
    for (const Case& c : cases) {
        // A new folder for each row, so no key from the row before can supply a value.
        TempFolder dir;
        dir.put("VELANU.INI", c.line);
        IniFile ini = OpenConfigFile(dir.file("VELANU.INI"));
        EXPECT_EQ(ReadFrameSettings(ini).HTMtoHTML, c.htmToHtml) << c.line;
        EXPECT_EQ(ReadFrameSettings(ini).WordWrap, c.wordWrap) << c.line;
        EXPECT_EQ(ReadEditorSettings(ini).ParagraphClose, c.close) << c.line;
    }
    // "2" comes back as "1" once the frame has written it.
    TempFolder dir;
    dir.put("VELANU.INI", "[Sitevane]\r\nWordWrap=2\r\nProjectCount=3\r\n");
    IniFile ini = OpenConfigFile(dir.file("VELANU.INI"));
    EXPECT_FALSE(IsFirstRun(ini));
    // Reading turns 2 into true and writing turns true into 1. ProjectCount is not one of the
    // frame's keys and has to survive the rewrite.
    WriteFrameSettings(ini, ReadFrameSettings(ini), false);
    EXPECT_EQ(ini.ReadString("Sitevane", "WordWrap", ""), "1");
    EXPECT_EQ(ini.ReadString("Sitevane", "ProjectCount", ""), "3");
}

TEST(ConfigFile, DialogSectionsRoundTrip)
{
    TempFolder dir;
    IniFile ini = OpenConfigFile(dir.file("VELANU.INI"));

    TUserButtons u = DefaultUserButtons();
    // A reader that trimmed blanks or took off a pair of quotes would shorten these two values, so
    // the comparison below would catch it.
    u[1] = {"Mine", "  <B> ", "\"</B>\""};   // blanks and quotes that belong to the text
    WriteUserButtons(ini, u);
    TUserButtons back = ReadUserButtons(ini);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back[i].Hint, u[i].Hint);
        EXPECT_EQ(back[i].OpenTag, u[i].OpenTag);
        EXPECT_EQ(back[i].CloseTag, u[i].CloseTag);
    }
    // The default attribute text is stored as it stands.
    EXPECT_NE(dir.read("VELANU.INI").find(
                  "OpenTag4=onMouseOver=\"window.status='Velanu says hello!'; return true\"\r\n"),
              std::string::npos);

    TEditorSettings e;
    e.CaseStyle = 1; e.ParagraphStyle = 2; e.ParagraphOpen = "<P>"; e.ParagraphClose = "</P>^p";
    e.Strong = true; e.UndoLevel = 50;
    WriteEditorSettings(ini, e);
    TEditorSettings eb = ReadEditorSettings(ini);
    EXPECT_EQ(eb.CaseStyle, 1);
    EXPECT_EQ(eb.ParagraphStyle, 2);
    EXPECT_EQ(eb.ParagraphOpen, "<P>");
    EXPECT_EQ(eb.ParagraphClose, "</P>^p");
    EXPECT_TRUE(eb.Strong);
    EXPECT_EQ(eb.UndoLevel, 50);
    // Emphasis and FakeWWW were never set on e and are still written: the section gets its full
    // set of keys.
    EXPECT_EQ(ini.ReadSection("Editor"),
              (std::vector<std::string>{"Paragraph Style", "Paragraph Open", "Paragraph Close",
                                        "Strong", "Emphasis", "Case Style", "FakeWWW", "UndoLevel"}));

    TBrowserSettings b;
    // Only one browser is set, so the checks below also show that its values do not spill over
    // into another one.
    b.RunMosaic = true;
    b.MosaicPath = "/usr/bin/chromium";
    WriteBrowserSettings(ini, b);
    TBrowserSettings bb = ReadBrowserSettings(ini);
    EXPECT_TRUE(bb.RunMosaic);
    EXPECT_FALSE(bb.RunNetscape);
    EXPECT_EQ(bb.MosaicPath, "/usr/bin/chromium");
    EXPECT_EQ(bb.NetscapePath, "None");
}
