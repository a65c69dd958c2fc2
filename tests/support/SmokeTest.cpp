#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

// The shared test main gives every Qt test a working application.
TEST(QtTestMain, CreatesOffscreenApplication)
{
    ASSERT_NE(qApp, nullptr);
    QWidget w;
    w.resize(100, 50);
    w.show();
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(w.grab().size(), QSize(100, 50));
}
