#pragma once
// For checks of input that once made the program wait for ever (a FIFO in a
// file's place, a count of two thousand million): when the check is not done
// in time the test process stops with a message, so a fault that comes back
// fails its test instead of stalling the whole run. Each test runs in a
// process of its own under CTest.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu::test {

class Watchdog {
public:
    explicit Watchdog(unsigned seconds)
    {
        std::signal(SIGALRM, [](int) {
            static const char text[] = "\nWatchdog: the check hung and the test was stopped.\n";
            (void)!::write(2, text, sizeof text - 1);
            ::_exit(3);
        });
        ::alarm(seconds);
    }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// A FIFO nobody writes to: a reader that opens it blocking waits for ever.
inline void makeFifo(const std::string& path)
{
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

} // namespace velanu::test
