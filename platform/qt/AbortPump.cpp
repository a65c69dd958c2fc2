#include "platform/qt/AbortPump.h"

#include "platform/qt/Beep.h"
#include "platform/qt/KeyMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <set>
#include <vector>

namespace velanu {

namespace {

bool active = false;
bool quitHeld = false;
std::vector<QPointer<QWidget>> closesHeld;
// Keys whose press was refused: their release is refused too, so that no
// key-up handler acts on a key the operation turned away.
std::set<int> keysRefused;

// The cancel key aborts also with Shift or Ctrl held on top of it, as the
// character it types stays the same.
bool IsCancel(uint16_t Word, uint16_t CancelKey)
{
    const uint16_t extra = uint16_t((kShiftBit | kCtrlBit) & ~CancelKey);
    return Word != 0 && uint16_t(Word & ~extra) == CancelKey;
}

class InputFilter : public QObject {
public:
    explicit InputFilter(uint16_t cancelKey) : cancelKey_(cancelKey) {}
    bool aborted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Each typed key decides anew, so a key typed after the cancel
            // key takes the abort back, as it did when characters were read
            // from the queue in order.
            if (IsCancel(KeyWordOf(*k), cancelKey_))
                aborted = true;
            else if (!k->text().isEmpty())
                aborted = false;
            keysRefused.insert(k->key());
            MessageBeep(MB_SIMPLE_BEEP);
            return true;
        }
        case QEvent::KeyRelease: {
            // Released keys pass, as the wheel and mouse moves do, unless
            // their press was refused.
            auto* k = static_cast<QKeyEvent*>(e);
            const auto refused = keysRefused.find(k->key());
            if (refused == keysRefused.end())
                return false;
            if (!k->isAutoRepeat())
                keysRefused.erase(refused);
            return true;
        }
        case QEvent::ShortcutOverride:
            // Accepted, so no menu shortcut runs a command in mid-operation.
            e->accept();
            return true;
        case QEvent::Shortcut:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
            // Eaten where it first arrives, so each press beeps once.
            MessageBeep(MB_SIMPLE_BEEP);
            return true;
        case QEvent::Close:
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (w->isWindow()) {
                    closesHeld.emplace_back(w);
                    MessageBeep(MB_SIMPLE_BEEP);
                }
            }
            e->ignore();
            return true;
        case QEvent::Quit:
            aborted = true;
            quitHeld = true;
            return true;
        default:
            return false;
        }
    }

private:
    uint16_t cancelKey_;
};

} // namespace

bool TAbortPump::Drain(uint16_t CancelKey)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || active)
        return false;
    InputFilter filter(CancelKey);
    bool quitBefore = quitHeld;
    active = true;
    app->installEventFilter(&filter);
    try {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } catch (...) {
        app->removeEventFilter(&filter);
        active = false;
        throw;
    }
    app->removeEventFilter(&filter);
    active = false;
    return filter.aborted || (quitHeld && !quitBefore);
}

bool TAbortPump::Active() { return active; }

void TAbortPump::ReleaseDeferred()
{
    keysRefused.clear();
    std::vector<QPointer<QWidget>> closes;
    closes.swap(closesHeld);
    for (auto& w : closes)
        if (w)
            QMetaObject::invokeMethod(w.data(), "close", Qt::QueuedConnection);
    if (quitHeld) {
        quitHeld = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
    }
}

} // namespace velanu
