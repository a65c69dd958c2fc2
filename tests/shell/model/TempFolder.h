/*
 * Ties a unique folder under /tmp to the life of one object: made in the constructor, deleted with
 * its contents in the destructor. Names given to the helpers are relative to it.
 */
#pragma once
// A scratch folder for one test, removed afterwards, with helpers to put and
// read whole files byte for byte.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace velanu::test {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the six X's, so this must be a writable array.
        char tmpl[] = "/tmp/velanu-model-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // A second owner would remove the folder under the first.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, just as an empty file does; exists()
    // tells the two apart.
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string path_;
};

} // namespace velanu::test
