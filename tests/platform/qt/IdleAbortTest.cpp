/*
 * Runs the idle hook and the abort-key pump against a live Qt application. The idle tests install
 * a handler with SetOnIdle and count its calls, from a waiting event loop, from direct RunIdle
 * calls, or from inside the pump. That handler is static state shared by the tests, so each idle
 * test clears it on leaving. The pump test posts key presses to a window and checks what Drain
 * returns, what reached the window and what beeped.
 */
#include "platform/qt/AbortPump.h"
#include "platform/qt/Beep.h"
#include "platform/qt/IdleHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velanu;

namespace {
// The handlers hold references to a test's locals, so none may stay installed for a later test's
// loop to call.
struct IdleScope {
    ~IdleScope() { TIdleHook::SetOnIdle(nullptr); }
};

// An event loop that waits for events, as the program's main loop does.
void RunLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TEST(IdleHook, RunsWhenTheLoopWaitsAndAgainWhileNotDone)
{
    IdleScope scope;
    int calls = 0;
    TIdleHook::SetOnIdle([&](QCoreApplication* sender, bool& done) {
        EXPECT_EQ(sender, QCoreApplication::instance());
        ++calls;
        done = calls >= 5; // wants four more passes without new events
    });
    RunLoop(100);
    EXPECT_GE(calls, 5);

    // once done, it waits for events again instead of spinning
    int settled = calls;
    RunLoop(100);
    EXPECT_LT(calls - settled, 50);

    TIdleHook::SetOnIdle(nullptr);
    settled = calls;
    RunLoop(50);
    EXPECT_EQ(calls, settled);
}

TEST(IdleHook, NeverRunsInsideTheAbortPump)
{
    IdleScope scope;
    int idle = 0;
    int timers = 0;
    TIdleHook::SetOnIdle([&](QCoreApplication*, bool&) { ++idle; });
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        ++timers;
        // The timer fires from within Drain, so this call happens while the pump is active;
        // RunIdle has to return false and leave idle at 0.
        EXPECT_FALSE(TIdleHook::RunIdle()); // what the loop would do inside a pass
    });
    t.start(0);
    for (int i = 0; i < 20; ++i)
        TAbortPump::Drain(0x1B);
    EXPECT_GT(timers, 0); // timers are dispatched in the pump
    EXPECT_EQ(idle, 0);
    t.stop();
}

TEST(IdleHook, HandlerMayReplaceItself)
{
    IdleScope scope;
    int first = 0, second = 0;
    // The handler is replaced while it is still running; the first RunIdle counts in first, the
    // next one in second.
    TIdleHook::SetOnIdle([&](QCoreApplication*, bool&) {
        ++first;
        TIdleHook::SetOnIdle([&](QCoreApplication*, bool&) { ++second; });
    });
    TIdleHook::RunIdle();
    TIdleHook::RunIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(AbortPump, RefusesInputWithABeep)
{
    QWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int keys = 0;
    struct KeySpy : QObject {
        int& n;
        explicit KeySpy(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++n;
            return false;
        }
    } spy(keys);
    w.installEventFilter(&spy);
    std::vector<unsigned> beeps;
    TBeepListener previous = SetBeepListener([&](unsigned k) { beeps.push_back(k); });

    QApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    EXPECT_FALSE(TAbortPump::Drain(0x1B));
    // a rebound cancel key is honoured too
    QApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, "\x18"));
    // 0x158 is Ctrl (0x100) plus X (0x58), so the same key that was refused under 0x1B now
    // cancels.
    EXPECT_TRUE(TAbortPump::Drain(0x158));
    EXPECT_FALSE(TAbortPump::Active());

    SetBeepListener(std::move(previous));
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(beeps, (std::vector<unsigned>{0xFFFF, 0xFFFF}));
}
