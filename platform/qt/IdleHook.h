#pragma once
// The application's idle event: one slot, run each time the event loop is
// about to wait for more events. A handler that leaves Done false is called
// again at once (the loop does not block), so background work runs in slices
// between user input. It never runs inside the busy-mode abort pump, nor
// inside itself.
#include <functional>

class QCoreApplication;

namespace velanu {

using TIdleEvent = std::function<void(QCoreApplication* Sender, bool& Done)>;

class TIdleHook {
public:
    // The handler in the slot; empty for none.
    static const TIdleEvent& OnIdle();
    // Replaces the handler (empty clears it).
    static void SetOnIdle(TIdleEvent Handler);
    // One idle pass, as the event loop runs it; true when a handler ran.
    static bool RunIdle();
};

} // namespace velanu
