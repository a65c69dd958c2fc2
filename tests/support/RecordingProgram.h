#pragma once
// A stand-in browser: an executable shell script that writes the arguments
// it was started with to a file, each ended by a NUL byte, and renames the
// file into place once complete, so a test can wait for the whole record.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velanu::test {

class RecordingProgram {
public:
    // Makes the script `name` in `folder`.
    RecordingProgram(const std::string& folder, const std::string& name)
        : path_(folder + "/" + name), record_(folder + "/" + name + ".args")
    {
        std::ofstream(path_) << "#!/bin/sh\n"
                                "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                             << record_ << ".part'\n"
                                "mv '" << record_ << ".part' '" << record_ << "'\n";
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }

    const std::string& path() const { return path_; }
    bool ran() const { return std::filesystem::exists(record_); }
    // Forgets the last run, so that the next one can be waited for.
    void forget() const { std::filesystem::remove(record_); }

    // The arguments of the run, once it has written them; empty and false
    // after the timeout.
    bool wait(std::vector<std::string>& args, int timeoutMs = 10000) const
    {
        for (int waited = 0; !ran(); waited += 20) {
            if (waited >= timeoutMs) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ifstream in(record_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        args.clear();
        size_t pos = 0;
        while (pos < bytes.size()) {
            size_t end = bytes.find('\0', pos);
            if (end == std::string::npos) end = bytes.size();
            args.push_back(bytes.substr(pos, end - pos));
            pos = end + 1;
        }
        return true;
    }

private:
    std::string path_, record_;
};

} // namespace velanu::test
