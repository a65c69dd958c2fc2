#pragma once
// The one folder that holds every INI file of the program (VELANU.INI, the
// project lists, the user tag menus, the assistants' window files):
//   1. $VELANU_HOME when it is set (tests, portable use);
//   2. the executable's folder when VELANU.INI or the build's marker file
//      "velanu.portable" is there (a run from the build tree);
//   3. $XDG_CONFIG_HOME/velanu, or ~/.config/velanu.
// Never an installed binary's folder without them: it is not writable, and
// every write would fail silently.
#include <string>

namespace velanu {

struct SettingsPlaces {
    std::string velanuHome;      // $VELANU_HOME, empty when unset
    std::string executableDir;   // the running program's folder
    std::string xdgConfigHome;   // $XDG_CONFIG_HOME, empty when unset
    std::string home;            // $HOME
};

// Which folder the places give, without touching the disk beyond looking for
// the two marker files in the executable's folder. No trailing slash.
std::string resolveSettingsDir(const SettingsPlaces& places);

// The places of this process.
SettingsPlaces currentSettingsPlaces();

// The settings folder of this process, created (owner only) when missing.
std::string settingsDir();

// The full name of a settings file. A file of that name in another case
// (velanu.ini copied from elsewhere) is used when it is there, so an
// existing file is never shadowed by a new empty one.
std::string settingsFile(const std::string& name);

// The same inside a given folder.
std::string fileInFolder(const std::string& folder, const std::string& name);

} // namespace velanu
