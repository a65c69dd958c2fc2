/*
 * Runs one shared handler each time the Qt event loop is about to block. Setting a handler also
 * ties RunIdle to the dispatcher's aboutToBlock signal, and a handler with work left gets another
 * pass.
 */
#include "platform/qt/IdleHook.h"

#include "platform/qt/AbortPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>

namespace velanu {

namespace {

TIdleEvent& slot()
{
    static TIdleEvent handler;
    return handler;
}

bool running = false;
QAbstractEventDispatcher* hooked = nullptr;

void hookDispatcher()
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    // A dispatcher already hooked is not connected again, or one block would run several idle
    // passes.
    if (!d || d == hooked)
        return;
    hooked = d;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] { TIdleHook::RunIdle(); });
}

} // namespace

const TIdleEvent& TIdleHook::OnIdle() { return slot(); }

void TIdleHook::SetOnIdle(TIdleEvent Handler)
{
    slot() = std::move(Handler);
    hookDispatcher();
}

bool TIdleHook::RunIdle()
{
    if (!slot() || running || TAbortPump::Active())
        return false;
    running = true;
    bool done = true;
    // A copy: the handler may replace the slot while it runs.
    TIdleEvent handler = slot();
    try {
        handler(QCoreApplication::instance(), done);
    } catch (...) {
        // Left set, the flag would stop every later pass.
        running = false;
        throw;
    }
    running = false;
    if (!done) {
        // The wake-up ends the coming wait at once, so aboutToBlock fires again.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            d->wakeUp();
    }
    return true;
}

} // namespace velanu
