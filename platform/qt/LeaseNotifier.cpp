/*
 * Turns readability of the lease notice descriptor into the Breaking signal, through one shared
 * object owned by the application.
 */
#include "platform/qt/LeaseNotifier.h"

#include "platform/FileLease.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace velanu {

TLeaseNotifier* TLeaseNotifier::Instance()
{
    // QPointer goes null when the application deletes the object, so no dangling pointer is
    // returned.
    static QPointer<TLeaseNotifier> instance;
    if (!instance) {
        QCoreApplication* app = QCoreApplication::instance();
        const int fd = leaseNoticeFd();
        if (!app || fd < 0)
            return nullptr;
        instance = new TLeaseNotifier(fd, app);
    }
    return instance;
}

TLeaseNotifier::TLeaseNotifier(int Fd, QObject* Parent)
    : QObject(Parent), FNotifier(new QSocketNotifier(Fd, QSocketNotifier::Read, this))
{
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        // Drained first, since the notifier keeps firing while the descriptor stays readable.
        drainLeaseNotices();
        emit Breaking();
    });
}

} // namespace velanu
