/*
 * Checks the functions that turn the link, input field and rule dialogs' values into HTML text,
 * without showing a form. Each test fills a plain struct of fields, passes it with a case style
 * number and compares the whole string, so spacing, quotes and attribute order count too. Style 0
 * writes tag and attribute names in capitals, 1 in small letters, and 2 keeps only the tag name in
 * capitals. The tests share no state and can run in any order.
 */
#include "tags/Horrule.h"
#include "tags/Input.h"
#include "tags/Url.h"

#include <gtest/gtest.h>

namespace velanu {
namespace {

TEST(LinkDialogText, AnchorTail)
{
    struct Case {
        uint8_t style;
        TURLFields fields;
        const char* expected;
    };
    // The result begins inside an address whose opening quote is already written, so even empty
    // fields give a quote and a bracket. In the last row the frame name is filled in but its
    // switch is off, and no target appears.
    const Case cases[] = {
        {1, {"", "page.html", "Next", true, "Main"},
         "page.html\" onMouseOver=\"window.status='Next!'; return true\" target=\"Main\">"},
        {0, {"", "page.html", "", true, "_top"}, "page.html\" TARGET=\"_top\">"},
        {2, {"", "Page.HTML", "", true, "My Frame"}, "Page.HTML\" target=\"My Frame\">"},
        {0, {"", "", "", false, "Main"}, "\">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLAnchorTail(c.fields, c.style), c.expected);
}

TEST(InputFieldText, EveryTypeInEveryCaseStyle)
{
    // The expected texts are indexed by case style, 0 to 2.
    struct Case {
        TInputType type;
        bool checked;
        const char* expected[3];
    };
    // Name "Who", value "Me", size 20 by 2, max length 40 typed in every case:
    // each type writes only what it offers.
    const Case cases[] = {
        {itText, false, {"<INPUT TYPE=\"TEXT\" NAME=\"Who\" VALUE=\"Me\" SIZE=20,2 MAXLENGTH=40>",
                         "<input type=\"text\" name=\"Who\" value=\"Me\" size=20,2 maxlength=40>",
                         "<INPUT type=\"text\" name=\"Who\" value=\"Me\" size=20,2 maxlength=40>"}},
        {itPassword, true, {"<INPUT TYPE=\"PASSWORD\" NAME=\"Who\" VALUE=\"Me\" SIZE=20,2 MAXLENGTH=40>",
                            "<input type=\"password\" name=\"Who\" value=\"Me\" size=20,2 maxlength=40>",
                            "<INPUT type=\"password\" name=\"Who\" value=\"Me\" size=20,2 maxlength=40>"}},
        {itHidden, true, {"<INPUT TYPE=\"HIDDEN\" NAME=\"Who\" VALUE=\"Me\">",
                          "<input type=\"hidden\" name=\"Who\" value=\"Me\">",
                          "<INPUT type=\"hidden\" name=\"Who\" value=\"Me\">"}},
        {itCheckbox, false, {"<INPUT TYPE=\"CHECKBOX\" NAME=\"Who\" VALUE=\"Me\">",
                             "<input type=\"checkbox\" name=\"Who\" value=\"Me\">",
                             "<INPUT type=\"checkbox\" name=\"Who\" value=\"Me\">"}},
        {itCheckbox, true, {"<INPUT TYPE=\"CHECKBOX\" NAME=\"Who\" VALUE=\"Me\" CHECKED>",
                            "<input type=\"checkbox\" name=\"Who\" value=\"Me\" checked>",
                            "<INPUT type=\"checkbox\" name=\"Who\" value=\"Me\" checked>"}},
        {itRadio, true, {"<INPUT TYPE=\"RADIO\" NAME=\"Who\" VALUE=\"Me\" CHECKED>",
                         "<input type=\"radio\" name=\"Who\" value=\"Me\" checked>",
                         "<INPUT type=\"radio\" name=\"Who\" value=\"Me\" checked>"}},
        {itSubmit, true, {"<INPUT TYPE=\"SUBMIT\" VALUE=\"Me\">", "<input type=\"submit\" value=\"Me\">",
                          "<INPUT type=\"submit\" value=\"Me\">"}},
        {itReset, false, {"<INPUT TYPE=\"RESET\" VALUE=\"Me\">", "<input type=\"reset\" value=\"Me\">",
                          "<INPUT type=\"reset\" value=\"Me\">"}},
    };
    // All types get the same full set of values, so a row also shows what is dropped: a ticked
    // password field writes no CHECKED, and a submit button no NAME.
    for (const Case& c : cases)
        for (uint8_t style = 0; style < 3; ++style)
            EXPECT_EQ(BuildInputTag({c.type, "Who", "Me", "20", "2", "40", c.checked}, style),
                      c.expected[style]);
}

TEST(InputFieldText, EmptyEditsAreStillWritten)
{
    // No default takes the place of an empty edit: the comma between the two sizes stays even with
    // nothing on either side.
    EXPECT_EQ(BuildInputTag({itText, "", "", "", "", "", false}, 0),
              "<INPUT TYPE=\"TEXT\" NAME=\"\" VALUE=\"\" SIZE=, MAXLENGTH=>");
    EXPECT_EQ(BuildInputTag({itText, "city", "", "20", "1", "", false}, 2),
              "<INPUT type=\"text\" name=\"city\" value=\"\" size=20,1 maxlength=>");
}

TEST(RuleText, BoxesAndCaseStyles)
{
    // A fresh struct has width and alignment switched on, at 90% and center, with size and shading
    // left out.
    THRFields start;
    EXPECT_EQ(BuildHRTag(start, 0), "<HR WIDTH=90% ALIGN=center>");
    EXPECT_EQ(BuildHRTag(start, 1), "<hr width=90% align=center>");
    EXPECT_EQ(BuildHRTag(start, 2), "<HR width=90% align=center>");

    THRFields none;
    none.WidthOn = none.AlignOn = false;
    EXPECT_EQ(BuildHRTag(none, 0), "<HR>");
    EXPECT_EQ(BuildHRTag(none, 1), "<hr>");

    // The two width digits are joined, 5 and 5 making 55%. Left keeps its capital in each style,
    // since the style changes names and not this value.
    THRFields all{true, "3", true, "5", "5", true, "Left", true};
    EXPECT_EQ(BuildHRTag(all, 0), "<HR SIZE=3 WIDTH=55% ALIGN=Left NOSHADE>");
    EXPECT_EQ(BuildHRTag(all, 2), "<HR size=3 width=55% align=Left noshade>");
}

} // namespace
} // namespace velanu
