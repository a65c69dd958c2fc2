/*
 * Checks the HTML texts that a TBasicTags generator builds for its click commands, comparing exact
 * strings, caret offsets and case styles. A table of rows drives the commands that need no dialog,
 * and RunRow turns each row into the matching click call. Recorded holds a generator and gathers
 * what its events deliver in got, so a test sets options, issues a command and then compares got.
 * Commands that go through a dialog use a fixture whose fake dialogs answer from callbacks or
 * preset strings. State inside the generator, such as CaretOffset and the last link target,
 * outlives a command, and several tests plant or build up such state on purpose.
 */
#include "Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velanu::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Picks the click method that RunRow calls. The tag number alone is not enough, because each
// method accepts its own numbers: 4 delivers through BodyClick but nothing through StructureClick.
enum Op { Structure, Body, Paragraph, Link, Form, Table };

struct Row {
    Op op;
    int tag;
    // Passed on for Body, Link and Form rows only; RunRow ignores it for the other operations.
    const char* arg;          // selection, e-mail, or body colours
    // Indexed directly by the case style. Style 0 writes names in capitals, style 1 in small
    // letters, and style 2 mixes them: element names in capitals, attribute names and bare
    // keywords small, as in <FORM method=post ...>. Quoted values keep their case in all three.
    Delivery expected[3];     // case styles 0, 1, 2
};

// Has no default case, so a new Op value needs its own branch here; without one its rows would run
// no command, and the checks on their results would fail.
void RunRow(TBasicTags& t, const Row& r)
{
    switch (r.op) {
    case Structure: t.StructureClick(r.tag); break;
    case Body: t.BodyClick(r.tag, "", r.arg); break;
    case Paragraph: t.ParagraphClick(r.tag); break;
    // The false asks for the link without a dialog. Only tag 22 turns the selection into part of
    // the text, and tag 24 takes it as the mail address; for tag 21 the word "chosen" appears
    // nowhere in the expected output.
    case Link: t.LinkClick(r.tag, r.arg, false); break;
    case Form: t.FormClick(r.tag, r.arg); break;
    case Table: t.TableClick(r.tag); break;
    }
}

// Every command that needs no dialog, in every case style.
const Row kRows[] = {
    {Structure, 1, "", {Pair("<HTML>", "</HTML>"), Pair("<html>", "</html>"), Pair("<HTML>", "</HTML>")}},
    {Structure, 2, "", {Pair("<HEAD>", "</HEAD>"), Pair("<head>", "</head>"), Pair("<HEAD>", "</HEAD>")}},
    {Structure, 3, "", {Pair("<TITLE>", "</TITLE>"), Pair("<title>", "</title>"), Pair("<TITLE>", "</TITLE>")}},
    {Body, 4, "TEXT=\"#000000\"", {Pair("<BODY>", "</BODY>"), Pair("<body>", "</body>"), Pair("<BODY>", "</BODY>")}},
    {Body, 5, "", {Pair("<BODY>", "</BODY>"), Pair("<body>", "</body>"), Pair("<BODY>", "</BODY>")}},
    // Attribute texts from the caller keep their case; one blank before them.
    {Body, 5, "TEXT=\"#000000\" link=\"#0000FF\"",
     {Pair("<BODY TEXT=\"#000000\" link=\"#0000FF\">", "</BODY>"),
      Pair("<body TEXT=\"#000000\" link=\"#0000FF\">", "</body>"),
      Pair("<BODY TEXT=\"#000000\" link=\"#0000FF\">", "</BODY>")}},
    {Paragraph, 11, "", {Txt("<BR>"), Txt("<br>"), Txt("<BR>")}},
    {Paragraph, 12, "", {Txt("<P>"), Txt("<p>"), Txt("<P>")}},
    {Paragraph, 13, "", {Txt("<HR>"), Txt("<hr>"), Txt("<HR>")}},
    {Paragraph, 14, "", {Pair("<BLOCKQUOTE>", "</BLOCKQUOTE>"), Pair("<blockquote>", "</blockquote>"),
                         Pair("<BLOCKQUOTE>", "</BLOCKQUOTE>")}},
    {Link, 21, "chosen", {Pair("<A HREF=\"\">", "</A>", -2), Pair("<a href=\"\">", "</a>", -2),
                          Pair("<A href=\"\">", "</A>", -2)}},
    {Link, 22, "My <b>Big</b> Title",
     {Pair("<A NAME=\"My_Big_Title\">", ""), Pair("<A NAME=\"My_Big_Title\">", ""),
      Pair("<A NAME=\"My_Big_Title\">", "")}},
    {Link, 22, "", {Pair("<A NAME=\"\">", "", -2), Pair("<A NAME=\"\">", "", -2),
                    Pair("<A NAME=\"\">", "", -2)}},
    {Link, 24, "Webmaster@Example.ORG",
     {Pair("<A HREF=\"mailto:Webmaster@Example.ORG\">", "</A>"),
      Pair("<a href=\"mailto:Webmaster@Example.ORG\">", "</a>"),
      Pair("<A href=\"mailto:Webmaster@Example.ORG\">", "</A>")}},
    {Link, 25, "", {Pair("<A HREF=\"news:\">", "</A>", -2), Pair("<a href=\"news:\">", "</a>", -2),
                    Pair("<A href=\"news:\">", "</A>", -2)}},
    {Form, 41, "Me@Example.ORG",
     {Pair("<FORM METHOD=POST ACTION=\"mailto:Me@Example.ORG\">", "</FORM>"),
      Pair("<form method=post action=\"mailto:Me@Example.ORG\">", "</form>"),
      Pair("<FORM method=post action=\"mailto:Me@Example.ORG\">", "</FORM>")}},
    {Form, 42, "", {Pair("<TEXTAREA NAME=FREETEXT WRAP ROWS=5 COLS=45>", "</TEXTAREA>"),
                    Pair("<textarea name=freetext wrap rows=5 cols=45>", "</textarea>"),
                    Pair("<TEXTAREA name=freetext wrap rows=5 cols=45>", "</TEXTAREA>")}},
    {Form, 43, "", {Pair("<SELECT SIZE=1 NAME=\"Whatever\"><OPTION SELECTED>", "<OPTION></SELECT>"),
                    Pair("<select size=1 name=\"Whatever\"><option selected>", "<option></select>"),
                    Pair("<SELECT size=1 name=\"Whatever\"><OPTION selected>", "<OPTION></SELECT>")}},
    {Form, 44, "", {Pair("<OPTION>", ""), Pair("<option>", ""), Pair("<OPTION>", "")}},
    {Table, 51, "", {Pair("<TABLE><TR><TD>", "</TD></TR></TABLE>"), Pair("<table><tr><td>", "</td></tr></table>"),
                     Pair("<TABLE><TR><TD>", "</TD></TR></TABLE>")}},
    {Table, 52, "", {Pair("<TR><TD>", "</TD></TR>"), Pair("<tr><td>", "</td></tr>"), Pair("<TR><TD>", "</TD></TR>")}},
    {Table, 53, "", {Pair("<TD>", "</TD>"), Pair("<td>", "</td>"), Pair("<TD>", "</TD>")}},
};

// An expected offset of -2 belongs to texts that end in an empty quoted value. <A HREF=""> has 11
// characters, so two back from its end is position 9, between the quotes, where the address is to
// be typed.
TEST(TagGenerator, EveryTagInEveryCaseStyle)
{
    for (const Row& row : kRows) {
        for (uint8_t style = 0; style < 3; ++style) {
            // A fresh recorder for each row and style keeps got and senders down to the deliveries
            // of one command.
            Recorded r;
            r.tags.SetCaseStyle(style);
            // A command that forgot to set its own offset would still carry this -2 into its
            // delivery, and the pairs expected with another offset would fail.
            r.tags.CaretOffset = -2;   // left by an earlier command
            RunRow(r.tags, row);
            SCOPED_TRACE("Tag " + std::to_string(row.tag) + " style " + std::to_string(style));
            // ElementsAre with one element also demands that exactly one delivery was made, so a
            // command that fires twice fails here.
            EXPECT_THAT(r.got, ElementsAre(row.expected[style]));
            // The sender is the generator, and the texts stay in its fields.
            ASSERT_EQ(r.senders.size(), 1u);
            EXPECT_EQ(r.senders[0], &r.tags);
            EXPECT_EQ(r.tags.OpenTag, row.expected[style].open);
        }
    }
}

TEST(TagGenerator, UnknownTagsAndUnassignedEventsDeliverNothing)
{
    Recorded r;
    // The numbers sit just outside the range of each method: 4 follows the last structure tag, 3
    // precedes the first body tag, and the rest follow the highest tag used with their method.
    r.tags.StructureClick(4);
    r.tags.BodyClick(3, "", "");
    r.tags.ParagraphClick(16);
    r.tags.LinkClick(27, "x", false);
    r.tags.FormClick(46, "");
    r.tags.TableClick(54);
    EXPECT_THAT(r.got, IsEmpty());

    // Without events every command still builds its texts, in the fields
    // the frame reads, and hands them to nobody.
    for (const Row& row : kRows) {
        for (uint8_t style = 0; style < 3; ++style) {
            // No event is assigned to this generator, so its public fields are the only place to
            // read the result.
            TBasicTags bare;
            bare.SetCaseStyle(style);
            RunRow(bare, row);
            const Delivery& built = row.expected[style];
            SCOPED_TRACE("Tag " + std::to_string(row.tag) + " style " + std::to_string(style));
            EXPECT_EQ(bare.OpenTag, built.open);
            // For a delivery of the other kind only the opening text is compared; CloseTag and
            // CaretOffset are left unchecked.
            if (built.kind == Delivery::Pair) {
                EXPECT_EQ(bare.CloseTag, built.close);
                EXPECT_EQ(bare.CaretOffset, built.offset);
            }
        }
    }
    // The rule needs its assistant: without one nothing is built.
    TBasicTags bare;
    // Fills both fields with <TD> and </TD> first, so the empty strings expected below prove that
    // the rule command clears older texts rather than finding the fields still untouched.
    bare.TableClick(53);
    bare.ParagraphClick(15);
    EXPECT_EQ(bare.OpenTag, "");
    EXPECT_EQ(bare.CloseTag, "");
}

// A caret is dropped and the character after it is read afresh, so doubling it does not protect a
// following p. In "^^" the first caret goes, the second is then the last character and stays,
// which leaves one.
TEST(TagGenerator, ExpandEscapes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"^p<P>^P", "\r\n<P>\r\n"},
        {"^t^T", "\t\t"},
        {"^^p", "\r\n"},          // the first caret is dropped, the second starts ^p
        {"^x", "x"},
        {"a^", "a^"},             // a final caret stays
        {"^^", "^"},
        {"plain", "plain"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TBasicTags::ExpandEscapes(in), out) << in;
}

// Tags are cut out and every blank becomes an underscore without merging, so "a  b" gives two. An
// opening bracket that is never closed swallows the rest of the text, while a lone closing bracket
// is kept.
TEST(TagGenerator, MakeAnchorName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"My <b>Big</b> Title", "My_Big_Title"},
        {"a  b", "a__b"},
        {"open <tag never closed", "open_"},
        {"x>y", "x>y"},
        {"<i></i>", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TBasicTags::MakeAnchorName(in), out) << in;
}

TEST(TagGenerator, CustomParagraphTexts)
{
    struct Case {
        const char* open;
        const char* close;
        // Empty when no delivery is expected. The cases show that the opening text decides:
        // without it nothing is sent even if a closing text exists, and without a closing text the
        // result is a single text instead of a pair.
        std::vector<Delivery> expected;
    };
    const Case cases[] = {
        {"^p<P>^p", "", {Txt("\r\n<P>\r\n")}},
        {"<P class=x>", "</P>^p", {Pair("<P class=x>", "</P>\r\n", 0)}},
        {"", "</P>", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        for (uint8_t style = 0; style < 3; ++style) {
            Recorded r;
            r.tags.SetCaseStyle(style);       // the user's texts are never case-changed
            // Style 2 makes tag 12 use the texts given to SetParagraphTags, with their caret
            // escapes expanded on the way out.
            r.tags.SetParagraphStyle(2);
            r.tags.SetParagraphTags(c.open, c.close);
            r.tags.LinkClick(25, "", false);  // leaves CaretOffset at -2
            // Drops the delivery of the link command, which was needed only for the offset it
            // leaves behind.
            r.got.clear();
            r.tags.ParagraphClick(12);
            EXPECT_EQ(r.got, c.expected) << c.open << " / " << c.close << " style " << int(style);
        }
    }
}

// Paragraph style 1 turns tag 12 into a pair with an end tag, where the table above, which leaves
// the paragraph style unset, expects a lone <P>.
TEST(TagGenerator, ParagraphWithEndTag)
{
    const Delivery expected[] = {Pair("<P>", "</P>"), Pair("<p>", "</p>"), Pair("<P>", "</P>")};
    for (uint8_t style = 0; style < 3; ++style) {
        Recorded r;
        r.tags.SetCaseStyle(style);
        r.tags.SetParagraphStyle(1);
        r.tags.ParagraphClick(12);
        EXPECT_THAT(r.got, ElementsAre(expected[style]));
    }
}

// The title closes the opening text, so offset 0 marks the spot right after it. When a background
// or colours are given, two blanks follow the body name, unlike the single one from BodyClick;
// with neither, the tag has no blanks at all.
TEST(TagGenerator, DocumentSkeleton)
{
    struct Case {
        uint8_t style;
        const char* background;
        const char* colors;
        const char* open;
        const char* close;
    };
    const Case cases[] = {
        {0, "", "", "<HTML>\r\n<HEAD><TITLE>My Site",
         "</TITLE></HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>"},
        {1, "", "", "<html>\r\n<head><title>My Site",
         "</title></head>\r\n<body>\r\n\r\n</body>\r\n</html>"},
        {2, "", "", "<HTML>\r\n<HEAD><TITLE>My Site",
         "</TITLE></HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>"},
        {0, "BACKGROUND=\"images/Wall.gif\"", "TEXT=\"#000000\"", "<HTML>\r\n<HEAD><TITLE>My Site",
         "</TITLE></HEAD>\r\n<BODY  BACKGROUND=\"images/Wall.gif\" TEXT=\"#000000\">\r\n\r\n</BODY>\r\n</HTML>"},
        {1, "", "text=\"#000000\"", "<html>\r\n<head><title>My Site",
         "</title></head>\r\n<body  text=\"#000000\">\r\n\r\n</body>\r\n</html>"},
    };
    for (const Case& c : cases) {
        Recorded r;
        r.tags.SetCaseStyle(c.style);
        r.tags.NewDocument("My Site", c.background, c.colors);
        EXPECT_THAT(r.got, ElementsAre(Pair(c.open, c.close, 0))) << int(c.style);
    }
}

TEST(TagGenerator, ProjectFileLink)
{
    Recorded r;
    r.tags.LinkClick(26, "sel", false);
    // The file is asked for even though the request ends in nothing, which tells a cancelled
    // choice apart from a command that was ignored.
    EXPECT_EQ(r.linkAsked, 1);
    EXPECT_THAT(r.got, IsEmpty());            // cancelled: nothing

    r.linkAnswer = "Sub/Page.html";
    const Delivery expected[] = {Pair("<A HREF=\"Sub/Page.html\">", "</A>"),
                                 Pair("<a href=\"Sub/Page.html\">", "</a>"),
                                 Pair("<A href=\"Sub/Page.html\">", "</A>")};
    for (uint8_t style = 0; style < 3; ++style) {
        // One recorder serves all three styles here, so the earlier delivery must go before the
        // next is compared.
        r.got.clear();
        r.tags.SetCaseStyle(style);
        r.tags.LinkClick(26, "sel", false);
        EXPECT_THAT(r.got, ElementsAre(expected[style]));
    }
}

TEST(TagGenerator, AddressGivenByTheCaller)
{
    Recorded r;
    r.tags.SetCaseStyle(1);
    // With the address already filled in there is no empty value left to type into, so the offset
    // is 0 instead of the -2 that tag 21 gives without an address.
    r.tags.LinkClick(21, "Title", false, "http://example.org/");
    EXPECT_THAT(r.got, ElementsAre(Pair("<a href=\"http://example.org/\">", "</a>", 0)));
}

// --- commands that run a dialog -------------------------------------------------

struct WithDialogs : ::testing::Test {
    // Must stay declared before r, because members are initialised in order and r is built from
    // this pointer. Ownership passes to the unique_ptr handed to r; this raw copy only serves to
    // set answers and read records, and must not be deleted.
    FakeDialogs* dialogs = new FakeDialogs;
    Recorded r{std::unique_ptr<TTagDialogs>(dialogs)};
};

TEST_F(WithDialogs, LinkDialogDeliversTheWholeAnchorAsOneText)
{
    // The callback plays the user: it edits the fields and returns true to accept or false to
    // cancel. With no callback set, the dialog counts as cancelled.
    dialogs->url = [](TURLFields& f) {
        f.URL = "page.html";
        f.Description = "Next";
        f.UseTarget = true;
        f.Target = "Main";
        return true;
    };
    r.tags.SetCaseStyle(1);
    r.tags.LinkClick(21, "Link", true);
    EXPECT_THAT(r.got, ElementsAre(Txt("<a href=\"page.html\" onMouseOver=\"window.status='Next!'; "
                                       "return true\" target=\"Main\">Link</a>")));
    ASSERT_EQ(dialogs->urlShown.size(), 1u);
    EXPECT_EQ(dialogs->urlShown[0].LinkText, "Link");
    // The record holds the fields as they were when the dialog opened, so the address is still
    // empty although the callback filled it in.
    EXPECT_EQ(dialogs->urlShown[0].URL, "");
}

// Five dialogs are opened, and urlShown is indexed by call. Call 1 accepts myFrame, so call 2
// opens with it; call 2 enters Other but cancels, so call 3 still opens with myFrame. Call 3
// accepts with the box unchecked, so call 4 opens unchecked but with the old name. Calls 1, 3 and
// 4 were accepted, which gives the three texts at the end.
TEST_F(WithDialogs, LinkDialogRemembersTheTargetButNotOnCancel)
{
    r.tags.LinkClick(21, "a", true);            // cancelled
    EXPECT_THAT(r.got, IsEmpty());
    ASSERT_EQ(dialogs->urlShown.size(), 1u);
    EXPECT_FALSE(dialogs->urlShown[0].UseTarget);
    EXPECT_EQ(dialogs->urlShown[0].Target, "_top");

    dialogs->url = [](TURLFields& f) { f.UseTarget = true; f.Target = "myFrame"; return true; };
    r.tags.LinkClick(21, "a", true);
    dialogs->url = [](TURLFields& f) { f.UseTarget = false; f.Target = "Other"; return false; };
    r.tags.LinkClick(21, "a", true);            // cancelled: the choice stays
    dialogs->url = [](TURLFields& f) { f.UseTarget = false; return true; };
    r.tags.LinkClick(21, "a", true);
    r.tags.LinkClick(21, "a", true);

    ASSERT_EQ(dialogs->urlShown.size(), 5u);
    EXPECT_TRUE(dialogs->urlShown[2].UseTarget);
    EXPECT_EQ(dialogs->urlShown[2].Target, "myFrame");
    EXPECT_TRUE(dialogs->urlShown[3].UseTarget);
    EXPECT_FALSE(dialogs->urlShown[4].UseTarget);   // unchecked, last text kept
    EXPECT_EQ(dialogs->urlShown[4].Target, "myFrame");
    EXPECT_THAT(r.got, ElementsAre(Txt("<A HREF=\"\" TARGET=\"myFrame\">a</A>"),
                                   Txt("<A HREF=\"\">a</A>"), Txt("<A HREF=\"\">a</A>")));
}

TEST_F(WithDialogs, LongSelectionKeepsAllItsTextAndTheEndTag)
{
    // 300 letters plus a line break and 11 more characters make 313. Cutting the selection short
    // at any point would lose part of it or the end tag, and the break must pass through
    // unchanged.
    std::string selection(300, 'w');
    selection += "\r\nsecond line";
    dialogs->url = [](TURLFields& f) { f.URL = "x.html"; return true; };
    r.tags.SetCaseStyle(2);
    r.tags.LinkClick(21, selection, true);
    EXPECT_THAT(r.got, ElementsAre(Txt("<A href=\"x.html\">" + selection + "</A>")));
}

TEST_F(WithDialogs, ProjectFileLinkThroughTheDialog)
{
    // The project file is asked for before the dialog opens, and its answer becomes the address
    // shown there.
    r.tags.LinkClick(26, "Home", true);         // no file chosen: no dialog either
    EXPECT_TRUE(dialogs->urlShown.empty());

    r.linkAnswer = "index.html";
    dialogs->url = [](TURLFields& f) { f.LinkText = "Start"; return true; };
    r.tags.LinkClick(26, "Home", true);
    ASSERT_EQ(dialogs->urlShown.size(), 1u);
    EXPECT_EQ(dialogs->urlShown[0].URL, "index.html");
    EXPECT_THAT(r.got, ElementsAre(Txt("<A HREF=\"index.html\">Start</A>")));
}

TEST_F(WithDialogs, FormFieldAndRuleAssistants)
{
    r.tags.SetCaseStyle(1);
    r.tags.FormClick(45, "");
    r.tags.ParagraphClick(15);
    EXPECT_THAT(r.got, IsEmpty());              // both cancelled

    dialogs->input = "<input type=\"text\" name=\"a\">";
    dialogs->rule = "<hr width=90%>";
    // Plants an old offset, so the 0 expected for the form field must have been set by that
    // command itself.
    r.tags.CaretOffset = -2;
    r.tags.FormClick(45, "");
    r.tags.ParagraphClick(15);
    EXPECT_THAT(r.got, ElementsAre(Pair("<input type=\"text\" name=\"a\">", "", 0),
                                   Txt("<hr width=90%>")));
    // Two entries each, because the cancelled call reached the assistant as well; both times it
    // was given the case style set above.
    EXPECT_THAT(dialogs->inputCase, ElementsAre(1, 1));
    EXPECT_THAT(dialogs->ruleCase, ElementsAre(1, 1));
}

TEST_F(WithDialogs, ImageWithoutDialogIsSizedFromTheFile)
{
    r.tags.LinkClick(23, "", false);            // nothing chosen
    EXPECT_THAT(r.got, IsEmpty());
    // Two adjacent literals are joined here, so the macro must expand to a string literal. The
    // expected height of 50 and width of 100 depend on this image, so replacing it means changing
    // the image tests too.
    r.imageFile = VELANU_TEST_DATA "/tags/logo.gif";
    r.tags.LinkClick(23, "", false);            // a file without Src
    EXPECT_THAT(r.got, IsEmpty());

    r.imageSrc = "Images/Logo.gif";
    r.tags.SetCaseStyle(1);
    r.tags.LinkClick(23, "", false);
    // The offset of -2 falls between the quotes of the empty ALT value, ready for the description.
    EXPECT_THAT(r.got, ElementsAre(Pair(
        "<img src=\"Images/Logo.gif\" height=\"50\" width=\"100\" ALT=\"\">", "", -2)));
    EXPECT_TRUE(dialogs->imageShown.empty());
}

TEST_F(WithDialogs, ImageThroughTheDialog)
{
    r.imageFile = VELANU_TEST_DATA "/tags/logo.gif";
    r.imageSrc = "images/logo.gif";
    r.tags.LinkClick(23, "", true);             // cancelled
    EXPECT_THAT(r.got, IsEmpty());

    dialogs->image = [](TImageFields& f) {
        f.Alt = "Our Logo";
        f.Align = "left";
        f.Border = 0;
        return true;
    };
    r.tags.LinkClick(23, "", true);
    ASSERT_EQ(dialogs->imageShown.size(), 2u);
    EXPECT_EQ(dialogs->imageShown[1].Src, "images/logo.gif");
    EXPECT_EQ(dialogs->imageShown[1].Width, "100");
    EXPECT_EQ(dialogs->imageShown[1].Height, "50");
    // The dialog opens with -1 for the border. Zero is a real choice and is written out as
    // BORDER=0, so the two must not be treated alike.
    EXPECT_EQ(dialogs->imageShown[1].Border, -1);
    // ALT is filled in this time, so the offset is 0. The alignment keyword follows the capital
    // style although the dialog returned it in small letters, while the file path keeps its case.
    EXPECT_THAT(r.got, ElementsAre(Pair(
        "<IMG SRC=\"images/logo.gif\" HEIGHT=\"50\" WIDTH=\"100\" ALIGN=LEFT BORDER=0 ALT=\"Our Logo\">",
        "", 0)));
}

} // namespace
} // namespace velanu::test
