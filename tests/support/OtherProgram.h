#pragma once
// Another program working on a file while the test holds it open: a real
// second process (posix_spawn of /bin/sh), so the kernel treats it as a
// stranger. A program held back by the test's lease on the file runs on only
// when the test lets the file go; WaitWhile keeps the test's own work going
// (reads, the event loop) meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velanu::test {

class OtherProgram {
public:
    // Runs the shell Script with the arguments $1, $2, ...
    OtherProgram(const std::string& script, const std::vector<std::string>& args)
    {
        std::vector<std::string> words = {"sh", "-c", script, "sh"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start /bin/sh";
            pid_ = -1;
        }
    }
    ~OtherProgram()
    {
        if (pid_ > 0 && !finished()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The file truncated and written again in place: the same inode.
    static std::string rewriteInPlace() { return "printf %s \"$2\" > \"$1\""; }
    // A new file renamed over the old name: the old inode stays as it was.
    static std::string rewriteByRename() { return "printf %s \"$2\" > \"$1.new\" && mv \"$1.new\" \"$1\""; }

    bool finished()
    {
        if (done_) return true;
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return done_;
    }
    // Calls Poll every few milliseconds until the program ended or Timeout
    // passed; true when it ended.
    bool waitWhile(const std::function<void()>& poll,
                   std::chrono::milliseconds timeout = std::chrono::seconds(15));
    int exitCode() const { return exitCode_; }

private:
    pid_t pid_ = -1;
    bool done_ = false;
    int exitCode_ = -1;
};

// Calls Poll until Condition holds or Timeout passed; true when it holds.
inline bool waitFor(const std::function<bool()>& condition, const std::function<void()>& poll = {},
                    std::chrono::milliseconds timeout = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        if (poll) poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

inline bool OtherProgram::waitWhile(const std::function<void()>& poll,
                                    std::chrono::milliseconds timeout)
{
    return waitFor([this] { return finished(); }, poll, timeout);
}

} // namespace velanu::test
