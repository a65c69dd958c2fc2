#pragma once
// Read leases: how the editor hears that another program is about to write
// a file it keeps open, before the first byte of it changes.
//
// A read lease (fcntl F_SETLEASE with F_RDLCK) on a descriptor opened for
// reading makes the kernel hold back every other open of the file for
// writing, and every truncate, and signal the holder instead. The holder
// has /proc/sys/fs/lease-break-time seconds (45 by default) to take what it
// still needs from the file and close the descriptor (or give the lease up);
// only then does the other program's open return. Renames, hard links and
// permission changes do not break a read lease, so the program's own safe
// save (a temporary renamed over the file, the old one linked as its
// backup) never breaks its own lease. An open for writing by this very
// process does break it, and would stall for the whole break time: the
// program never writes a file in place.
//
// One realtime signal serves the whole process, set on each descriptor with
// F_SETSIG just before the lease is taken (the kernel forgets it when a
// lease ends). Its handler does only what a handler may: it raises a
// lock-free counter and writes a byte to a pipe. So a break is heard two
// ways, and the editor uses both:
//   1. leaseBreakCount(): one atomic load, cheap enough for every window
//      load of a text, so a long operation that never returns to the event
//      loop still sees a break at its next read;
//   2. leaseNoticeFd(): the pipe's read end, readable after a break, for the
//      event loop to watch (platform/qt/LeaseNotifier.h), so an idle editor
//      hears of it at once.
// Neither says which file broke: each holder asks its own descriptor
// (leaseBreaking), which also stays right when descriptors are reused.
//
// The kernel refuses a lease when the file is open for writing anywhere
// (EAGAIN), when it belongs to another user and the process lacks CAP_LEASE
// (EACCES), and on file systems without leases (EINVAL, most network file
// systems). The holder then goes on without one.

namespace velanu {

// Takes a read lease on Fd, which must be open read-only. False, with errno
// set, when the kernel refuses.
bool takeReadLease(int fd) noexcept;
// True once the kernel wants the lease on Fd back (or has taken it back):
// the lease is no longer held as a read lease.
bool leaseBreaking(int fd) noexcept;
// Gives the lease on Fd up before Fd is closed (closing it does the same).
void releaseLease(int fd) noexcept;

// Raised once for every lease break signalled to this process.
unsigned leaseBreakCount() noexcept;
// Readable while breaks are not yet drained; -1 when the pipe could not be
// made (then no lease is ever taken).
int leaseNoticeFd() noexcept;
void drainLeaseNotices() noexcept;

}  // namespace velanu
