#pragma once
// The event loop's ear for lease breaks (platform/FileLease.h): one socket
// notifier on the lease pipe for the whole program. When the pipe turns
// readable it is drained and Breaking is emitted; every holder of a lease
// then asks its own file. The notifier also runs inside the busy-mode abort
// pump, which dispatches all but input events, so a long operation that
// pumps lets a waiting program go on in time.
#include <QObject>

class QSocketNotifier;

namespace velanu {

class TLeaseNotifier : public QObject {
    Q_OBJECT
public:
    // The one notifier, made on first use in the GUI thread; nullptr
    // without an application or without the lease pipe.
    static TLeaseNotifier* Instance();

signals:
    void Breaking();

private:
    TLeaseNotifier(int Fd, QObject* Parent);
    QSocketNotifier* FNotifier;
};

} // namespace velanu
