// The tool bar at any width of the frame: each button is on the screen,
// inside the bar, clear of the others, and a click on it reaches it.
#include "ShellFixture.h"

#include "shell/MDIEdit.h"

#include <QMdiArea>
#include <QTest>
#include <QToolButton>

namespace velanu::test {
namespace {

using ToolbarTest = ShellTest;

TEST_F(ToolbarTest, EveryButtonStaysReachableWhateverTheFramesWidth)
{
    TFrameForm& f = start();
    f.NewFile1->trigger();
    settle();
    ASSERT_TRUE(f.EditItemsShown());
    const QList<QToolButton*> buttons = f.Toolbar->findChildren<QToolButton*>();
    ASSERT_GT(buttons.size(), 40);
    int expected = -1;
    for (int width : {300, 608, 1024, 1280, 1920}) {
        f.resize(width, 600);
        settle();
        const QRect bar = f.Toolbar->rect();
        EXPECT_LE(bar.width(), width);
        int shown = 0;
        for (QToolButton* b : buttons) {
            if (!b->isVisibleTo(&f)) continue;   // the replace panel, while hidden
            ++shown;
            const QRect r(b->mapTo(f.Toolbar, QPoint(0, 0)), b->size());
            EXPECT_TRUE(bar.contains(r)) << b->objectName().toStdString() << " at width " << width;
            EXPECT_EQ(f.Toolbar->childAt(r.center()), b) << b->objectName().toStdString() << " at width " << width;
        }
        if (expected < 0) expected = shown;
        EXPECT_EQ(shown, expected) << "at width " << width;
        // The editing area keeps the rest of the frame.
        EXPECT_GE(f.MdiArea->mapTo(&f, QPoint(0, 0)).y(), f.Toolbar->mapTo(&f, QPoint(0, bar.height())).y());
    }
    // Narrow frames use more rows; where the frame is wide enough, one row
    // holds them all.
    f.resize(300, 600);
    settle();
    const int narrow = f.Toolbar->height();
    f.resize(1920, 600);
    settle();
    EXPECT_LT(f.Toolbar->height(), narrow);
    const int top = f.CutButton->mapTo(f.Toolbar, QPoint(0, 0)).y();
    for (QToolButton* b : buttons)
        if (b->isVisibleTo(&f)) EXPECT_EQ(b->mapTo(f.Toolbar, QPoint(0, 0)).y(), top) << b->objectName().toStdString();
    // A click on the last button reaches its command.
    f.resize(608, 600);
    settle();
    QToolButton* last = f.UserButton[4];
    bool clicked = false;
    QObject::connect(last, &QToolButton::clicked, [&] { clicked = true; });
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_TRUE(clicked);

    // Without a window the bar holds no panel and takes almost no room.
    prompts_.answer(mrNo);   // the button put its tags into the text
    f.CloseFile1->trigger();
    settle();
    ASSERT_EQ(f.ChildCount(), 0);
    EXPECT_LE(f.Toolbar->height(), 8);
}

} // namespace
} // namespace velanu::test
