/*
 * Opens the tag dialog for single buttons of a started frame and compares the hint and tag pair
 * before and after OK and Cancel. ButtonName is set before Fill, which loads the fields for that
 * button, and edits come after it. At the end the frame quits and the stored settings are checked
 * too.
 */
#include "ShellFixture.h"

#include "shell/Userdef.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace velanu::test {
namespace {

using UserDefTest = ShellTest;

TEST_F(UserDefTest, OkGivesTheButtonItsHintAndPairAndCancelChangesNothing)
{
    TFrameForm& f = start();
    {
        TUserDefForm form(f);
        form.ButtonName = "UserButton2";
        form.Fill();
        EXPECT_EQ(form.windowTitle(), "User Defined Tags");
        EXPECT_EQ(form.HintEdit->text(), "Definition list, click right to customize");
        EXPECT_EQ(form.OpenTagEdit->text(), "<DL><DT>");
        EXPECT_EQ(form.CloseTagEdit->text(), "<DD></DL>");
        form.show();
        form.HintEdit->clear();
        QTest::keyClicks(form.HintEdit, "Citation");
        // The edit holds Unicode: the two UTF-8 bytes C3 A9 become one character, which the
        // frame's tag then keeps as the single byte E9.
        form.OpenTagEdit->setText(QString::fromUtf8("<CITE title=\"\xc3\xa9\">"));
        form.CloseTagEdit->setText("</CITE>");
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(f.UserButton[2]->toolTip(), "Citation");
    EXPECT_EQ(f.OpenTags[2], "<CITE title=\"\xe9\">");   // the document's 8-bit text
    EXPECT_EQ(f.CloseTags[2], "</CITE>");

    // Bytes that an edit cannot show come back as they were unless retyped.
    f.OpenTags[3] = std::string("<B\x81>");
    {
        TUserDefForm form(f);
        form.ButtonName = "UserButton3";
        form.Fill();
        form.show();
        form.HintEdit->setText("changed");
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(f.UserButton[3]->toolTip(), "Bad taste, click right to customize");
    {
        TUserDefForm form(f);
        form.ButtonName = "UserButton3";
        form.Fill();
        form.BitBtn1Click();
    }
    EXPECT_EQ(f.OpenTags[3], "<B\x81>");
    EXPECT_EQ(f.CloseTags[3], "</BLINK>");

    // The settings are read after quit, and the hint, open tag and close tag must stand there as
    // three consecutive lines with index 2.
    ASSERT_TRUE(quit());
    const std::string ini = read("VELANU.INI");
    EXPECT_NE(ini.find("Hint2=Citation\r\nOpenTag2=<CITE title=\"\xe9\">\r\nCloseTag2=</CITE>\r\n"),
              std::string::npos)
        << ini;
}

} // namespace
} // namespace velanu::test
