/*
 * Works out which folder holds the settings and finds files in it without regard to letter case.
 * settingsFile gets the folder from settingsDir, which resolves the current environment and
 * creates the folder if needed, and then searches it with fileInFolder. Nothing is cached, so a
 * changed environment variable counts from the next call.
 */
#include "SettingsDir.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

namespace {

// Symbolic links are followed, so a link to a regular file counts too.
bool isFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The root folder keeps its slash: "/a//" becomes "/a", but "/" stays.
std::string withoutTrailingSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// mkdir -p, the last level owner-only.
void makeFolder(const std::string& dir)
{
    // Starts at 1 so that a leading slash does not yield an empty name. For "/a/b" it makes "/a",
    // then "/a/b"; mkdir leaves levels that exist as they are.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            ::mkdir(part.c_str(), pos == dir.size() ? 0700 : 0755);
        }
    }
}

} // namespace

std::string resolveSettingsDir(const SettingsPlaces& places)
{
    if (!places.velanuHome.empty()) return withoutTrailingSlash(places.velanuHome);
    if (!places.executableDir.empty()) {
        std::string exe = withoutTrailingSlash(places.executableDir);
        if (isFile(fileInFolder(exe, "VELANU.INI")) || isFile(exe + "/velanu.portable"))
            return exe;
    }
    // A relative path is passed over, as the XDG rules require.
    if (!places.xdgConfigHome.empty() && places.xdgConfigHome.front() == '/')
        return withoutTrailingSlash(places.xdgConfigHome) + "/velanu";
    return withoutTrailingSlash(places.home.empty() ? std::string(".") : places.home) +
           "/.config/velanu";
}

SettingsPlaces currentSettingsPlaces()
{
    SettingsPlaces p;
    p.velanuHome = env("VELANU_HOME");
    p.xdgConfigHome = env("XDG_CONFIG_HOME");
    p.home = env("HOME");
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, size_t(n));
        size_t slash = exe.rfind('/');
        // "/opt/bin/app" gives "/opt/bin", while "/app" gives "/" instead of an empty string.
        if (slash != std::string::npos) p.executableDir = exe.substr(0, slash == 0 ? 1 : slash);
    }
    return p;
}

std::string settingsDir()
{
    std::string dir = resolveSettingsDir(currentSettingsPlaces());
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0) makeFolder(dir);
    return dir;
}

std::string fileInFolder(const std::string& folder, const std::string& name)
{
    std::string base = folder == "/" ? folder : folder + "/";
    std::string exact = base + name;
    // The exact spelling wins over other spellings in the folder; among those, the first one
    // readdir returns is taken.
    if (isFile(exact)) return exact;
    if (DIR* d = ::opendir(folder.c_str())) {
        std::string found;
        while (dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, name.c_str()) == 0 && isFile(base + e->d_name)) {
                found = base + e->d_name;
                break;
            }
        }
        ::closedir(d);
        if (!found.empty()) return found;
    }
    // With no match, the requested spelling is returned for a file yet to be created.
    return exact;
}

std::string settingsFile(const std::string& name) { return fileInFolder(settingsDir(), name); }

} // namespace velanu
