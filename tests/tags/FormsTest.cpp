// The dialogs driven offscreen as a user would: keys into the edits, clicks
// on boxes and buttons, through the generator and its Qt dialog runner.
#include "Recorder.h"
#include "tags/FormsInputForm.h"
#include "tags/HRForm.h"
#include "tags/ImageForm.h"
#include "tags/QtTagDialogs.h"
#include "tags/URLForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velanu::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Acts on the modal dialog of type Form once it is up. A missing or wrong
// dialog fails the test and is closed, so the run never hangs.
template <class Form, class Act>
void WhenShown(Act act)
{
    // A modal dialog blocks its caller, so the action must be queued before the call that opens
    // the dialog; the dialog's own event loop then runs it. The action is captured by copy because
    // this function has returned by then.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* form = dynamic_cast<Form*>(modal);
        // The cast gives null both for no dialog at all and for one of another type, so this one
        // check covers the two cases.
        if (!form) {
            ADD_FAILURE() << "expected dialog not shown";
            if (modal)
                modal->close();
            return;
        }
        act(*form);
        // The action has to close the dialog itself, by a button or a key. One left open would
        // keep the generator's call from returning, so it is rejected after the failure is noted.
        if (form->isVisible()) {
            ADD_FAILURE() << "dialog left open";
            form->reject();
        }
    });
}

void Type(QWidget* w, const QString& text)
{
    // Keys are sent straight to the widget and add to what it holds. Callers select or clear the
    // old contents first when the text is meant to replace them.
    QTest::keyClicks(w, text);
}

void Clear(QLineEdit* edit)
{
    // Goes through the keyboard rather than setText, so the edit sees a user's change.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
}

// Check boxes and radio buttons react only on their indicator and caption,
// which sit at the left of a wide control.
void Click(QAbstractButton* b)
{
    // The point 6 pixels from the left edge, at half height, falls on the indicator. Other buttons
    // are clicked at their centre.
    const bool left = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, left ? QPoint(6, b->height() / 2) : b->rect().center());
}

// Joins the real Qt dialogs to the recording generator. Each test gets a fresh fixture, so values
// remembered between dialog runs start anew with every test.
struct QtDialogs : ::testing::Test {
    Recorded r{std::make_unique<TQtTagDialogs>()};
};

TEST_F(QtDialogs, LinkDialogFilledAndConfirmed)
{
    // Set up before LinkClick, which does not return until the dialog is closed. The checks in the
    // action therefore run in the middle of that call.
    WhenShown<TURLForm>([](TURLForm& f) {
        EXPECT_EQ(f.windowTitle(), "Universal Resource Locator");
        EXPECT_EQ(f.focusWidget(), f.NameEdit);
        EXPECT_EQ(f.NameEdit->text(), "Link");
        EXPECT_FALSE(f.TargetCheckBox->isChecked());     // first run: unchecked, "_top"
        EXPECT_EQ(f.TargetComboBox->currentText(), "_top");
        Type(f.URLEdit, "page.html");
        Type(f.DescriptionEdit, "Next");
        Click(f.TargetCheckBox);
        // The combo box already holds "_top"; without the selection the typed text would be joined
        // to it.
        f.TargetComboBox->lineEdit()->selectAll();
        Type(f.TargetComboBox->lineEdit(), "Main");
        Click(f.OKBtn);
    });
    r.tags.SetCaseStyle(1);
    r.tags.LinkClick(21, "Link", true);
    // The description becomes the status text of onMouseOver with an exclamation mark added, and
    // the target follows because its box was ticked.
    EXPECT_THAT(r.got, ElementsAre(Txt("<a href=\"page.html\" onMouseOver=\"window.status='Next!'; "
                                       "return true\" target=\"Main\">Link</a>")));

    // The next run opens with the remembered target; Cancel keeps it and inserts nothing.
    WhenShown<TURLForm>([](TURLForm& f) {
        EXPECT_TRUE(f.TargetCheckBox->isChecked());
        EXPECT_EQ(f.TargetComboBox->currentText(), "Main");
        // Unticks the remembered box before cancelling, so that the checks after the call can tell
        // a dropped change from a stored one.
        Click(f.TargetCheckBox);
        Click(f.CancelBtn);
    });
    r.got.clear();
    r.tags.LinkClick(21, "Link", true);
    EXPECT_THAT(r.got, IsEmpty());
    EXPECT_TRUE(r.tags.UseTarget);
    EXPECT_EQ(r.tags.Target, "Main");
}

TEST_F(QtDialogs, LinkDialogKeepsALongMultiLineSelectionExactly)
{
    // Each round adds 6 characters, so the text reaches 36000, above the 32767 a QLineEdit holds
    // by default.
    std::string selection;
    for (int i = 0; i < 6000; ++i)   // beyond a line edit's default limit
        selection += "word\xe9 ";
    // A single-line edit cannot show a line break as such, and the last byte has no character in
    // the code page. If the link text were read back from the edit, both could be lost.
    selection += "\r\nnext line\x81";                    // a break and an unassigned byte
    WhenShown<TURLForm>([](TURLForm& f) {
        // NameEdit is left alone here, and so the selection must come back byte for byte.
        Type(f.URLEdit, "a.html");
        QTest::keyClick(f.URLEdit, Qt::Key_Return);     // Enter confirms, as OK does
    });
    r.tags.LinkClick(21, selection, true);
    EXPECT_THAT(r.got, ElementsAre(Txt("<A HREF=\"a.html\">" + selection + "</A>")));

    // An edited link text is taken as typed.
    WhenShown<TURLForm>([](TURLForm& f) {
        // The whole selection is replaced by the typed text. The address is left empty in this
        // run, which gives HREF="" and shows that the earlier address is not carried over.
        Clear(f.NameEdit);
        Type(f.NameEdit, "Caf");
        // The accented letter goes in as a key event that carries its own text. It must reach the
        // tag as the single byte E9.
        QTest::sendKeyEvent(QTest::Click, f.NameEdit, Qt::Key_Eacute, QString(QChar(0xe9)),
                            Qt::NoModifier);
        Click(f.OKBtn);
    });
    r.got.clear();
    r.tags.LinkClick(21, selection, true);
    EXPECT_THAT(r.got, ElementsAre(Txt("<A HREF=\"\">Caf\xe9</A>")));
}

TEST_F(QtDialogs, ImageDialogShowsTheGifSizeAndBuildsTheTag)
{
    r.imageFile = VELANU_TEST_DATA "/tags/logo.gif";
    r.imageSrc = "images/Logo.gif";
    // The width and height were read from the GIF before the dialog opened, so they already stand
    // in the edits.
    WhenShown<TImageForm>([](TImageForm& f) {
        EXPECT_EQ(f.windowTitle(), "Image Settings");
        EXPECT_EQ(f.FileEdit->text(), "images/Logo.gif");
        EXPECT_EQ(f.WidthEdit->text(), "100");
        EXPECT_EQ(f.HeightEdit->text(), "50");
        EXPECT_EQ(f.ComboBox1->currentText(), "");
        EXPECT_FALSE(f.BorderCheckBox->isChecked());
        Type(f.TextEdit, "Our Logo");
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("left"));
        Click(f.BorderCheckBox);                          // spin stays at 0
        Click(f.VSpaceCheckBox);
        // Ticking the box leaves a number in the spin box, so it is selected for the 8 to replace
        // it.
        f.VSpaceSpin->selectAll();
        Type(f.VSpaceSpin, "8");
        Click(f.BitBtn1);
    });
    r.tags.LinkClick(23, "", true);
    // BORDER=0 is written because its box is ticked: the box decides, not the value. HSPACE, whose
    // box was not touched, is missing.
    EXPECT_THAT(r.got, ElementsAre(Pair("<IMG SRC=\"images/Logo.gif\" HEIGHT=\"50\" WIDTH=\"100\" "
                                        "ALIGN=LEFT BORDER=0 VSPACE=8 ALT=\"Our Logo\">", "", 0)));
}

TEST_F(QtDialogs, ImageDialogForANonGifAndCancel)
{
    r.imageFile = VELANU_TEST_DATA "/tags/photo.jpg";
    r.imageSrc = "photo.jpg";
    WhenShown<TImageForm>([](TImageForm& f) {
        // No size is read for a file not named as a GIF, and the edits open empty rather than with
        // zeros.
        EXPECT_EQ(f.WidthEdit->text(), "");
        EXPECT_EQ(f.HeightEdit->text(), "");
        Type(f.TextEdit, "ignored");
        Click(f.BitBtn2);
    });
    r.tags.LinkClick(23, "", true);
    EXPECT_THAT(r.got, IsEmpty());
    // Cancel leaves no half-built tag behind in the generator.
    EXPECT_EQ(r.tags.OpenTag, "");
}

TEST_F(QtDialogs, InputFieldAssistant)
{
    WhenShown<TFormsInputForm>([](TFormsInputForm& f) {
        EXPECT_EQ(f.windowTitle(), "Input Field");
        EXPECT_TRUE(f.RadioText->isChecked());
        // The checked box belongs to the check box type and stays hidden while the type is text.
        EXPECT_FALSE(f.CheckBox1->isVisible());
        Type(f.Edit1, "city");
        Type(f.Edit3, "20");
        Type(f.Edit4, "1");
        Click(f.BitBtn1);
    });
    r.tags.SetCaseStyle(2);
    r.tags.FormClick(45, "");
    // Edit3 and Edit4 are joined by a comma to size=20,1. Fields left empty still write their
    // attribute, as value and maxlength show.
    EXPECT_THAT(r.got, ElementsAre(Pair(
        "<INPUT type=\"text\" name=\"city\" value=\"\" size=20,1 maxlength=>", "", 0)));

    WhenShown<TFormsInputForm>([](TFormsInputForm& f) {
        Type(f.Edit1, "x");
        Click(f.BitBtn2);
    });
    r.got.clear();
    r.tags.FormClick(45, "");
    EXPECT_THAT(r.got, IsEmpty());
}

TEST(InputForm, TypeSwitchesShowAndHideTheRightControls)
{
    // The form is used without generator or runner, so its tag is read from InputTag. It has to be
    // shown first, since a child of a hidden window never counts as visible.
    TFormsInputForm f;
    f.show();
    Type(f.Edit3, "20");
    Type(f.Edit5, "40");
    Click(f.RadioHidden);
    EXPECT_FALSE(f.Edit3->isVisible());
    EXPECT_FALSE(f.Edit5->isVisible());
    Click(f.RadioText);
    EXPECT_TRUE(f.Edit3->isVisible());
    EXPECT_TRUE(f.Edit5->isVisible());
    EXPECT_EQ(f.Edit3->text(), "20");                  // contents stay
    EXPECT_EQ(f.Edit5->text(), "40");

    // Arrow keys within the group switch the type as clicks do.
    f.activateWindow();
    // Moving the choice by arrow keys depends on keyboard focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.RadioText->setFocus();
    // Each Down key moves to the next type and checks it at once: text, password, then hidden.
    QTest::keyClick(f.RadioText, Qt::Key_Down);
    EXPECT_TRUE(f.RadioPassword->isChecked());
    QTest::keyClick(f.RadioPassword, Qt::Key_Down);
    EXPECT_TRUE(f.RadioHidden->isChecked());
    EXPECT_FALSE(f.Edit3->isVisible());

    Click(f.RadioCheckbox);
    EXPECT_TRUE(f.CheckBox1->isVisible());
    Click(f.CheckBox1);
    Type(f.Edit1, "opt");
    // Set after the form was built and still obeyed, so the case style is read when the tag is
    // made.
    f.CaseStyle = 1;
    Click(f.BitBtn1);
    EXPECT_EQ(f.InputTag, "<input type=\"checkbox\" name=\"opt\" value=\"\" checked>");

    // A name typed before switching to Submit is not written.
    TFormsInputForm s;
    s.show();
    Type(s.Edit1, "who");
    Type(s.Edit2, "Send");
    Click(s.RadioSubmit);
    EXPECT_FALSE(s.Edit1->isVisible());
    Click(s.BitBtn1);
    // In the default case style the type's value is in capitals too, not only the attribute names.
    EXPECT_EQ(s.InputTag, "<INPUT TYPE=\"SUBMIT\" VALUE=\"Send\">");
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST_F(QtDialogs, RuleAssistant)
{
    WhenShown<THRForm>([](THRForm& f) {
        EXPECT_EQ(f.windowTitle(), "Horizontal Rule");
        // Confirmed untouched: width and alignment start switched on, size and shade off, hence
        // only the first two in the tag.
        Click(f.OKBtn);                                  // start values
    });
    r.tags.SetCaseStyle(1);
    r.tags.ParagraphClick(15);
    EXPECT_THAT(r.got, ElementsAre(Txt("<hr width=90% align=center>")));

    WhenShown<THRForm>([](THRForm& f) {
        Click(f.SizeCheckBox);
        f.SizeEdit->selectAll();
        Type(f.SizeEdit, "1x2");                         // the letter is refused
        // The alignment box starts ticked, so this click switches it off and ALIGN goes missing
        // below.
        Click(f.AlignCheckBox);
        Click(f.NoShadeCheckBox);
        // This combo box holds only the first digit of the width. With the second left at 0, the
        // start value of 90% becomes 50%.
        f.WidthComboBox1->setCurrentIndex(f.WidthComboBox1->findText("5"));
        Click(f.OKBtn);
    });
    r.got.clear();
    r.tags.SetCaseStyle(0);
    r.tags.ParagraphClick(15);
    EXPECT_THAT(r.got, ElementsAre(Txt("<HR SIZE=12 WIDTH=50% NOSHADE>")));

    WhenShown<THRForm>([](THRForm& f) { Click(f.CancelBtn); });
    r.got.clear();
    r.tags.ParagraphClick(15);
    EXPECT_THAT(r.got, IsEmpty());
}

TEST(RuleForm, AllBoxesUncheckedAndPastedLetters)
{
    THRForm f(0);
    f.show();
    // Width and alignment are on at the start; once both are unticked no attribute is left to
    // write.
    Click(f.WidthCheckBox);
    Click(f.AlignCheckBox);
    Click(f.OKBtn);
    EXPECT_EQ(f.HRTag, "<HR>");

    // A paste holding letters is refused whole, as typed letters are; one
    // of digits goes in.
    THRForm g(1);
    g.show();
    Click(g.SizeCheckBox);
    Click(g.WidthCheckBox);
    Click(g.AlignCheckBox);
    g.SizeEdit->clear();
    g.SizeEdit->insert("ab7");                           // as a paste does
    EXPECT_EQ(g.SizeEdit->text(), "");
    g.SizeEdit->insert("30");
    EXPECT_EQ(g.SizeEdit->text(), "30");
    Click(g.OKBtn);
    EXPECT_EQ(g.HRTag, "<hr size=30>");
}

} // namespace
} // namespace velanu::test
