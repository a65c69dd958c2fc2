// A find started from a find dialog: a hit under the dialog moves the
// dialog off the caret's line, and the dialog gets the focus back. Real
// windows on the offscreen platform, every character 10 pixels wide.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "editor/FileView/BigEditor.h"
#include "editor/FileView/SearchReplace.h"
#include "tests/editor/TextBuff/LinesFixtures.h"

namespace velanu::testing {
namespace {

class FindDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string text;
    for (int i = 0; i < 12; ++i)
      text += "line " + std::to_string(i) + (i == 2 || i == 9 ? " needle" : "") + "\r\n";
    Ed = std::make_unique<TBigEditor>();
    Ed->SetMetrics(std::make_unique<TFixedMetrics>(10, 80));
    auto store = std::make_unique<TEditStream>(64);
    store->SetStream(std::make_unique<TMemoryStream>(text));
    Ed->SetBuffer(std::move(store));
    Ed->resize(400, 240);

    Dialog.setWindowTitle("Find");
    auto* layout = new QVBoxLayout(&Dialog);
    Edit = new QLineEdit(&Dialog);
    layout->addWidget(Edit);
    Dialog.resize(200, 150);
  }
  // Shows the editor with its top-left corner at Y on the screen, and the
  // dialog at DialogAt; the editor's window is the active one, as after
  // the editor took the focus for the search.
  void Show(int Y, QPoint DialogAt) {
    Ed->move(50, Y);
    Ed->show();
    Dialog.move(DialogAt);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    Edit->setFocus();
    Ed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Ed.get()));
  }
  // The top of the caret's row on the screen.
  QPoint CaretOnScreen() {
    return Ed->viewport()->mapToGlobal(QPoint(Ed->LeftMargin + Ed->CaretX, Ed->CaretRow * Ed->LineHeight));
  }
  bool DialogHasTheFocus() {
    return QTest::qWaitForWindowActive(&Dialog) && QApplication::focusWidget() == Edit;
  }

  std::unique_ptr<TBigEditor> Ed;
  QDialog Dialog;
  QLineEdit* Edit = nullptr;
};

TEST_F(FindDialogTest, HitUnderTheDialogMovesItAboveTheCaretsLine) {
  Show(300, QPoint(60, 260));
  const QRect frame = Dialog.frameGeometry();
  ASSERT_TRUE(Ed->FindText(&Dialog, "needle", frDown));
  ASSERT_EQ(Ed->CaretLine, 2);
  const QPoint caret = CaretOnScreen();
  ASSERT_TRUE(frame.contains(caret));
  ASSERT_GT(caret.y(), frame.height());
  // Its left edge and size kept, its frame ending just above the line.
  EXPECT_EQ(Dialog.frameGeometry(), frame.translated(0, caret.y() - frame.height() - 1 - frame.y()));
  EXPECT_TRUE(DialogHasTheFocus());
}

TEST_F(FindDialogTest, WithoutRoomAboveTheDialogGoesBelowTheLine) {
  Show(10, QPoint(60, 0));
  const QRect frame = Dialog.frameGeometry();
  ASSERT_TRUE(Ed->FindText(&Dialog, "needle", frDown));
  const QPoint caret = CaretOnScreen();
  ASSERT_TRUE(frame.contains(caret));
  ASSERT_LE(caret.y(), frame.height());
  EXPECT_EQ(Dialog.frameGeometry(), frame.translated(0, caret.y() + Ed->LineHeight + 1 - frame.y()));
  EXPECT_TRUE(DialogHasTheFocus());
}

TEST_F(FindDialogTest, DialogAwayFromTheHitOrAMissLeavesItWhereItIsButFocused) {
  Show(300, QPoint(500, 20));
  ASSERT_TRUE(Ed->FindText(&Dialog, "needle", frDown));
  EXPECT_EQ(Dialog.frameGeometry().topLeft(), QPoint(500, 20));
  EXPECT_TRUE(DialogHasTheFocus());

  // Placed over the caret, but there is no further hit.
  Ed->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Ed.get()));
  ASSERT_TRUE(Ed->FindText(&Dialog, "needle", frDown)); // the second one, line 9
  const QPoint caret = CaretOnScreen();
  Dialog.move(caret - QPoint(10, 10));
  QApplication::processEvents();
  const QRect before = Dialog.frameGeometry();
  Ed->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Ed.get()));
  EXPECT_FALSE(Ed->FindText(&Dialog, "needle", frDown));
  EXPECT_EQ(Dialog.frameGeometry(), before);
  EXPECT_TRUE(DialogHasTheFocus());
}

TEST_F(FindDialogTest, ReplaceAllNeitherMovesNorFocusesTheDialog) {
  Show(300, QPoint(60, 260));
  const QRect before = Dialog.frameGeometry();
  EXPECT_TRUE(Ed->FindReplace(&Dialog, "needle", "pin", frDown | frReplaceAll));
  EXPECT_EQ(Dialog.frameGeometry(), before);
  QApplication::processEvents();
  EXPECT_FALSE(Dialog.isActiveWindow());
}

} // namespace
} // namespace velanu::testing
