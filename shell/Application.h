#pragma once
// The program's application object. An exception that leaves an event
// handler is shown in an error box and the program goes on, the way the
// editor has always reported failures; it never ends the program.
#include <QApplication>

namespace velanu {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's text in an error box (also for handlers that catch).
void ShowException(const std::exception& e);

} // namespace velanu
