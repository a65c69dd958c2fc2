#pragma once
// The message pump of busy mode. While a long operation runs on the GUI
// thread it calls Drain every so often: painting, timers and other events
// (mouse moves, the wheel, key releases) are dispatched so the windows stay
// alive, key presses and mouse buttons are refused with a beep (and so is
// the release of a refused key), and the cancel key, also with Shift or
// Ctrl, asks for an abort. A window that is asked to close meanwhile, and a
// request to quit, are held back until the operation ends
// (ReleaseDeferred).
#include <cstdint>

namespace velanu {

class TAbortPump {
public:
    // One pass over the pending events. True when the user asked to abort:
    // the cancel key (a key definition word) was the last key typed in the
    // pass, or the program was asked to quit.
    static bool Drain(uint16_t CancelKey);
    // True while a pass runs.
    static bool Active();
    // Closes the windows and repeats the quit that were held back; the busy
    // operation calls it once it has ended.
    static void ReleaseDeferred();
};

} // namespace velanu
