/*
 * Sends each beep either to the listener that is set or, when that listener is empty, to the
 * application's bell, never to both.
 */
#include "platform/qt/Beep.h"

#include <QApplication>

namespace velanu {

namespace {
TBeepListener& listener()
{
    static TBeepListener l;
    return l;
}
} // namespace

void MessageBeep(unsigned Kind)
{
    if (listener())
        listener()(Kind);
    else
        QApplication::beep();
}

TBeepListener SetBeepListener(TBeepListener Listener)
{
    TBeepListener previous = std::move(listener());
    listener() = std::move(Listener);
    return previous;
}

} // namespace velanu
