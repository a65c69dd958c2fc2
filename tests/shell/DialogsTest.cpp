/*
 * Drives the shell's dialogs with real key presses, clicks and drops, then checks the widgets, the
 * frame's fields and the INI files on disk. The string dialog is tested alone, while the picker
 * and the editor settings need a started frame, because they read from it and write back to it.
 * The picker's INI files are put on disk in SetUp, before a test starts the frame, so that a
 * project is current when the dialog is built.
 */
#include "ShellFixture.h"

#include "shell/Ed_set.h"
#include "shell/MDIEdit.h"
#include "shell/Sfile.h"
#include "platform/qt/Str_dlg.h"
#include "model/Prodata.h"
#include "tags/Tags.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace velanu::test {
namespace {

// The keys edit the middle of the text on purpose: "abc" becomes "xabc" after Home and x, then
// End, Left and Backspace take out the b, which leaves "xac". Text kept by appending each key as
// it came would end up different.
TEST(GetStringFormTest, MaskedInputKeepsWhatWasTypedWhereverTheCaretWent)
{
    TGetStringForm form;
    form.setWindowTitle("Password");
    form.RequireText = false;
    form.BitBtn1->setEnabled(true);
    form.SetPasswordMode(true);
    form.show();
    QTest::keyClicks(form.Edit1, "abc");
    QTest::keyClick(form.Edit1, Qt::Key_Home);
    QTest::keyClicks(form.Edit1, "x");
    QTest::keyClick(form.Edit1, Qt::Key_End);
    QTest::keyClick(form.Edit1, Qt::Key_Left);
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form.HiddenText(), "xac");
    // The search compares single bytes, so the set holds the star and the UTF-8 bytes of two other
    // mask characters a style may draw. A typed letter that showed through would lie outside the
    // set and be found.
    EXPECT_EQ(form.Edit1->displayText().toStdString().find_first_not_of("*\xe2\x80\xa2\xe2\x97\x8f"),
              std::string::npos);   // no typed letter is on the screen
    EXPECT_NE(form.Edit1->displayText(), "xac");
    EXPECT_TRUE(form.BitBtn1->isEnabled());
}

TEST(GetStringFormTest, OkFollowsTheTextWhenTextIsRequired)
{
    TGetStringForm form;
    form.show();
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    QTest::keyClicks(form.Edit1, "New");
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    form.Edit1->clear();
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    QTest::keyClicks(form.Edit1, "Site");
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Text(), "Site");
}

class PickerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        root_ = file("site");
        put("site/a.htm", "a");
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + root_ + "\r\n");
        // The entries are neither sorted nor the same in both sections: b.htm is in AllHTML only.
        // The sorting test and the two removal tests depend on that.
        put("P1.INI", "[AllHTML]\r\nb.htm=\r\nA.htm=\r\nc.htm=\r\n\r\n[NewHTML]\r\nc.htm=\r\nA.htm=\r\n");
    }
    std::string root_;
};

TEST_F(PickerTest, ListIsSortedWithoutRegardToCaseAndOkWithoutAClickMarksNothing)
{
    TFrameForm& f = start();
    TSelectFileForm picker(f);
    picker.Fill(f.Project->ReadFileList("AllHTML"));
    picker.setWindowTitle("Select From Project");
    picker.show();
    EXPECT_EQ(picker.Entries(), (std::vector<std::string>{"A.htm", "b.htm", "c.htm"}));
    EXPECT_EQ(picker.Edit1->text(), "A.htm");
    EXPECT_TRUE(picker.MarkedEntries().empty());
    QTest::mouseClick(picker.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.MarkedEntries().empty());

    TSelectFileForm empty(f);
    empty.show();
    EXPECT_TRUE(empty.Edit1->text().isEmpty());
    QTest::mouseClick(empty.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_EQ(empty.CurrentEntry(), "");
}

TEST_F(PickerTest, RemoveTakesTheEntryOffBothListsAndClosesItsWindowAsNoProjectFile)
{
    TFrameForm& f = start();
    // The child is set up by hand rather than by a frame command, so its name, its Tag of 1 and
    // its OpenFiles entry have to be filled in here before it joins the frame.
    auto* child = new TEditForm(f);
    child->FileName = root_ + "/A.htm";
    child->Tag = 1;
    f.Project->OpenFiles = {child->FileName};
    QMdiSubWindow* sub = f.AddChild(child);
    QPointer<QMdiSubWindow> alive(sub);

    TSelectFileForm picker(f);
    picker.Fill(f.Project->ReadFileList("AllHTML"));
    picker.setWindowTitle("Remove From Project");
    picker.SetMultiSelect(false);
    picker.show();
    // Row 0 is A.htm, because the picker sorts its list, although P1.INI has b.htm first.
    picker.ListBox1->setCurrentRow(0);
    QTest::mouseClick(picker.BitBtn1, Qt::LeftButton);
    settle();
    EXPECT_EQ(read("P1.INI"), "[AllHTML]\r\nb.htm=\r\nc.htm=\r\n\r\n[NewHTML]\r\nc.htm=\r\n");
    EXPECT_TRUE(f.Project->OpenFiles.empty());
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(f.ChildCount(), 0);
}

TEST_F(PickerTest, RemoveOfAnEntryNotInNewHtmlAndOfTheLastEntry)
{
    TFrameForm& f = start();
    TSelectFileForm picker(f);
    // A removal writes AllHTML back from the entries left in the picker. This one was filled with
    // b.htm alone, so nothing is left and the whole section goes, although P1.INI listed A.htm and
    // c.htm there too. NewHTML never held b.htm and keeps its bytes.
    picker.Fill({"b.htm"});
    picker.setWindowTitle("Remove From Project");
    picker.show();
    picker.ListBox1->setCurrentRow(0);
    picker.RemoveFile();
    EXPECT_EQ(read("P1.INI"), "[NewHTML]\r\nc.htm=\r\nA.htm=\r\n");
    picker.RemoveFile();   // nothing current any more
    EXPECT_EQ(read("P1.INI"), "[NewHTML]\r\nc.htm=\r\nA.htm=\r\n");
}

TEST_F(PickerTest, DroppedFilesJoinTheProjectUntilTheFirstOutsideTheRoot)
{
    TFrameForm& f = start();
    prompts_.clear();
    TSelectFileForm picker(f);
    picker.Fill(f.Project->ReadFileList("AllHTML"));
    // The second name begins with the root's own letters but lies in the sibling folder site2, so
    // a plain prefix comparison would let it in. It is refused with one message and ends the drop:
    // f.htm is inside the root and still not added, while d.htm, taken before it, stays.
    picker.DropFiles({root_ + "/news/d.htm", root_ + "2/e.htm", root_ + "/f.htm"});
    EXPECT_EQ(picker.Entries(),
              (std::vector<std::string>{"A.htm", "b.htm", "c.htm", "news\\d.htm"}));
    EXPECT_EQ(prompts_.texts(), (std::vector<std::string>{"Not in the Project Root Directory!"}));
    EXPECT_EQ(f.Project->ReadFileList("AllHTML"),
              (std::vector<std::string>{"b.htm", "A.htm", "c.htm", "news\\d.htm"}));
}

TEST_F(PickerTest, DropsReachThePickerOnlyWhileItLives)
{
    TFrameForm& f = start();
    auto drop = [](QWidget* target, const std::string& name) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(name))});
        // Qt passes a drop on only to a widget that accepted the drag before it, so the enter
        // event has to be sent first.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    {
        TSelectFileForm picker(f);
        picker.show();
        drop(&picker, root_ + "/a.htm");
        EXPECT_EQ(picker.Entries(), (std::vector<std::string>{"a.htm"}));
    }
    const std::string lists = read("P1.INI");
    // No hook is left behind: a later drop on the frame adds nothing.
    drop(&f, root_ + "/z.htm");
    settle();
    EXPECT_EQ(read("P1.INI"), lists);
    EXPECT_FALSE(f.acceptDrops());
}

TEST_F(PickerTest, WidthComesFromTheFrameAndGoesBackToIt)
{
    TFrameForm& f = start();
    f.ProjectFileDialogWidth = 333;
    TSelectFileForm picker(f);
    picker.show();
    EXPECT_EQ(picker.width(), 333);
    picker.resize(410, 300);
    settle();
    // The frame has the new width while the picker is still open, so nothing here depends on how
    // or when it is closed.
    EXPECT_EQ(f.ProjectFileDialogWidth, 410);
}

using EditorSettingsTest = ShellTest;

TEST_F(EditorSettingsTest, OkWritesTheSectionAndMendsAnUndoLevelOutOfRange)
{
    TFrameForm& f = start();
    // The dialog is held by pointer so that it can be destroyed before the frame it was built on,
    // which is replaced at the end of the test.
    auto owned = std::make_unique<TEditorSettingsForm>(f);
    TEditorSettingsForm& form = *owned;
    EXPECT_TRUE(form.MixedCaseRadio->isChecked());     // case style 2 by default
    EXPECT_TRUE(form.SinglePRadio->isChecked());
    EXPECT_EQ(form.OpenPEdit->text(), "^p<P>^p");
    EXPECT_EQ(form.UndoSpin->value(), 10);
    form.LowerCaseRadio->setChecked(true);
    form.CustumizedPRadio->setChecked(true);
    form.ClosePEdit->setText("</P>");
    form.StrongCheckBox->setChecked(true);
    form.FakeWWWCheckBox->setChecked(false);
    // One value below and one above the range OK takes: both leave the level at 10, while 250,
    // tried further down, is kept.
    for (int bad : {0, 1001}) {
        form.UndoSpin->setValue(bad);
        form.OKBtnClick();
        EXPECT_EQ(f.UndoLevel, 10) << bad;
    }
    EXPECT_EQ(f.Tags->CaseStyle, 1);
    EXPECT_EQ(f.Tags->ParagraphStyle, 2);
    EXPECT_EQ(f.Tags->ParagraphClose, "</P>");
    EXPECT_TRUE(f.Strong);
    EXPECT_FALSE(f.FakeWWW);
    const std::string ini = read("VELANU.INI");
    EXPECT_NE(ini.find("[Editor]\r\nParagraph Style=2\r\nParagraph Open=^p<P>^p\r\n"
                       "Paragraph Close=</P>\r\nStrong=1\r\nEmphasis=0\r\nCase Style=1\r\n"
                       "FakeWWW=0\r\nUndoLevel=10\r\n"),
              std::string::npos)
        << ini;
    form.UndoSpin->setValue(250);
    form.OKBtnClick();
    EXPECT_EQ(f.UndoLevel, 250);
    owned.reset();

    // The next start reads what the dialog wrote.
    frame_.reset();
    TFrameForm& again = start();
    EXPECT_EQ(again.Tags->CaseStyle, 1);
    EXPECT_EQ(again.UndoLevel, 250);
    EXPECT_TRUE(again.Strong);
}

} // namespace
} // namespace velanu::test
