/*
 * Wraps Qt's event delivery in a try block, so that what a handler throws ends in an error dialog
 * and does not unwind through the event loop.
 */
#include "shell/Application.h"

#include "platform/Prompter.h"

#include <exception>

namespace velanu {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Velanu");
    // Quitting follows the frame only: it hides itself around some dialogs.
    setQuitOnLastWindowClosed(false);
}

void ShowException(const std::exception& e)
{
    prompter().MessageDlg(e.what(), mtError, mbOK);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        prompter().MessageDlg("Unknown error", mtError, mbOK);
    }
    // An event whose handler threw counts as not handled.
    return false;
}

} // namespace velanu
