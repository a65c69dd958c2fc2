/*
 * Takes read leases on descriptors and passes on their breaks through one signal handler, which
 * feeds a counter and a pipe. The first call that needs them makes both in ready(), and
 * takeReadLease does not touch the descriptor until that has worked. The pipe stays readable until
 * drainLeaseNotices empties it, while the counter is never reset.
 */
#include "platform/FileLease.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace velanu {

namespace {

std::atomic<unsigned> breaks{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "the signal handler needs a lock-free counter");
int noticePipe[2] = {-1, -1};
int leaseSignal = 0;

void onLeaseBreak(int, siginfo_t*, void*)
{
    // write may change errno, and the signal can land between a failed call and the code that
    // reads its errno.
    const int saved = errno;
    breaks.fetch_add(1, std::memory_order_relaxed);
    const char byte = 1;
    // A full pipe already says there is news.
    [[maybe_unused]] ssize_t n = ::write(noticePipe[1], &byte, 1);
    errno = saved;
}

// The pipe and the handler, made once before the first lease; without
// them a break would end the process (the signal's default action).
bool ready()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // The pipe comes before the handler, which writes to it.
        if (::pipe2(noticePipe, O_NONBLOCK | O_CLOEXEC) != 0)
            return;
        struct sigaction action {};
        action.sa_sigaction = onLeaseBreak;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        const int signal = SIGRTMIN + 4;
        if (::sigaction(signal, &action, nullptr) != 0) {
            ::close(noticePipe[0]);
            ::close(noticePipe[1]);
            noticePipe[0] = noticePipe[1] = -1;
            return;
        }
        leaseSignal = signal;
        ok = true;
    });
    return ok;
}

}  // namespace

bool takeReadLease(int fd) noexcept
{
    if (!ready()) {
        errno = ENOLCK;
        return false;
    }
    return ::fcntl(fd, F_SETSIG, leaseSignal) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

bool leaseBreaking(int fd) noexcept { return ::fcntl(fd, F_GETLEASE) != F_RDLCK; }

void releaseLease(int fd) noexcept { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

unsigned leaseBreakCount() noexcept { return breaks.load(std::memory_order_relaxed); }

int leaseNoticeFd() noexcept { return ready() ? noticePipe[0] : -1; }

void drainLeaseNotices() noexcept
{
    if (noticePipe[0] < 0)
        return;
    char buf[64];
    // The pipe is non-blocking, so read gives -1 once it is empty and the loop ends instead of
    // waiting.
    while (::read(noticePipe[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace velanu
