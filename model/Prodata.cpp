/*
 * Keeps one project's settings in memory, moves them to and from the configuration file, and
 * converts between the path forms in use. SetIniFile comes first: it names the file and loads the
 * project count, the current project and its open files. LoadProject changes CurrentProject, after
 * which SwitchOpenFiles stores the former project's open files and takes up the new one's. Full
 * paths use slashes, while names in the file lists are relative to RootDir and use backslashes;
 * PosInRoot guards the step from the first form to the second.
 */
#include "model/Prodata.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/SettingsDir.h"

#include <algorithm>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

using Ini = velanu::IniFile;

namespace projectkeys {
// Section names are built from the project number: project 3 has its settings in Project3 and its
// open files in OpenProject3Files.
std::string ProjectSection(int n) { return "Project" + std::to_string(n); }
std::string OpenFilesSection(int n) { return "OpenProject" + std::to_string(n) + "Files"; }
} // namespace projectkeys

using namespace projectkeys;

namespace {

constexpr const char* None = "None";
// Limit in bytes for the short text values and for the scrambled password, applied as they are
// loaded.
constexpr size_t ShortMax = 80;

// The configuration file is opened through here throughout, so that Private is not forgotten; the
// per-project list files are opened without it.
Ini configFile(const std::string& name) { return Ini(name, Ini::Private); }

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // The slash stays on the result: "a/b.htm" gives "a/" and "/x" gives "/". A name without a
    // slash gives an empty string, which callers have to handle.
    return path.substr(0, slash + 1);
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string replaceAll(std::string s, char from, char to)
{
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

std::string cut(std::string s, size_t n)
{
    if (s.size() > n) s.resize(n);
    return s;
}

// The value of a sub-folder key: the path after "Project_Root:\" ("/" is
// taken as well); a value without the prefix is taken whole.
std::string subFolderFromStored(const std::string& value)
{
    if (value == None) return {};
    const std::string prefix = RootPrefix;
    // The comparison leaves out the prefix's last character so that either slash can follow. The
    // bare prefix without a slash gives an empty folder, and a value in which some other character
    // follows is returned whole.
    if (value.size() >= prefix.size() - 1 &&
        value.compare(0, prefix.size() - 1, prefix, 0, prefix.size() - 1) == 0 &&
        (value.size() == prefix.size() - 1 || value[prefix.size() - 1] == '\\' ||
         value[prefix.size() - 1] == '/'))
        return value.size() < prefix.size() ? std::string() : value.substr(prefix.size());
    return value;
}

// Scrambled bytes that an INI value cannot carry, or that a hand editor
// would trim, are stored as %XX; the scrambled text itself is unchanged.
std::string escapeStored(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        // The percent sign is escaped as well, since otherwise a scrambled "%41" would be read
        // back as "A". A blank becomes "%20"; bytes from 0x80 up are kept as they are.
        if (c <= 0x20 || c == 0x7F || c == '%' || c == '"' || c == '\'') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescapeStored(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string and be hexadecimal; a percent sign without them
        // is copied as it stands.
        if (s[i] == '%' && i + 2 < s.size() + 0 && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool fileExists(const std::string& path)
{
    struct stat st{};
    // stat follows symbolic links, so a link to a missing file counts as missing. Anything that
    // exists and is not a folder counts as a file.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void message(const std::string& text, TMsgDlgType type) { prompter().MessageDlg(text, type, mbOK); }

// The project's file lists are written only by this program and name files
// of a case-sensitive file system: their keys match exactly.
std::vector<std::string> ReadOpenFiles(const Ini& ini, int32_t project)
{
    return ini.ReadSection(OpenFilesSection(project), KeyMatch::Exact);
}

} // namespace

// --- plain routines ----------------------------------------------------------

std::string BackslashToSlash(const std::string& s) { return replaceAll(s, '\\', '/'); }

// Works on the text alone and never asks the disk, so the path need not exist and symbolic links
// are not resolved. Empty parts and "." are dropped, which also folds double slashes into one.
std::string CleanPath(const std::string& path)
{
    if (path.empty()) return path;
    const bool absolute = path.front() == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        if (part == "..") {
            // A ".." cancels the folder before it. With nothing left to cancel it is kept in a
            // relative path and dropped in an absolute one: "a/../../b" becomes "../b", and
            // "/../a" becomes "/a".
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    // A relative path that cancels out entirely, such as "a/..", becomes "." so that the result is
    // not empty.
    if (out.empty()) out = ".";
    // A trailing slash names a folder; keep it.
    if (path.back() == '/' && out.back() != '/') out += '/';
    return out;
}

std::string LocalFileUrl(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("-._~/!$&'()*+,;=:@").find(char(c)) != std::string_view::npos;
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Returns the first reason found, worded to fit into a message, or an empty string when none of
// the tests applies. An empty name passes.
std::string UnstorableNameReason(const std::string& name)
{
    if (name.find('\\') != std::string::npos) return "it holds a backslash";
    if (name.find('=') != std::string::npos) return "it holds an equals sign";
    // The explicit length of 3 keeps the NUL in the set; a plain string literal would end before
    // it.
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return "it holds a line break";
    if (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' ||
                          name.back() == '\t'))
        return "it begins or ends with a blank";
    if (!name.empty() && (name.front() == ';' || name.front() == '['))
        return "it begins with \";\" or \"[\"";
    return {};
}

std::string RelativePath(const std::string& from, const std::string& to)
{
    size_t limit = std::min(from.size(), to.size());
    size_t common = 0;
    // The common part grows only at a backslash, so "img1\" and "img2\" do not share "img". From
    // "docs\a\x.htm" to "docs\img\p.gif" the common part is "docs\", one folder remains to climb,
    // and the result is "..\img\p.gif".
    for (size_t i = 0; i < limit && from[i] == to[i]; ++i)
        if (from[i] == '\\') common = i + 1;
    std::string fromRest = from.substr(common);
    std::string toRest = to.substr(common);
    size_t up = 0;
    for (char c : fromRest)
        if (c == '\\') ++up;
    std::string out;
    for (size_t i = 0; i < up; ++i) out += "..\\";
    return out + toRest;
}

// Splits the link into a number of folders to climb and the parts to append, then applies both to
// the document's folder. For "../../img/a.gif" in "/w/docs/en/x.htm" it climbs twice to "/w/" and
// gives "/w/img/a.gif". Empty parts are skipped, so a link that begins with a slash is still taken
// from the document's folder.
void ExpandRelativePath(const std::string& link, const std::string& document, std::string& fileName)
{
    std::string folder = folderOf(document);
    if (folder.empty()) folder = "./";
    std::vector<std::string> dirs;
    std::vector<std::string> rest;
    bool leading = true;
    size_t climb = 0;
    size_t pos = 0;
    while (pos <= link.size()) {
        size_t sep = link.find_first_of("/\\", pos);
        if (sep == std::string::npos) sep = link.size();
        std::string part = link.substr(pos, sep - pos);
        pos = sep + 1;
        if (part.empty() || part == ".") continue;
        const bool dots = part.find_first_not_of('.') == std::string::npos;
        // A part made only of dots climbs in the leading run, so "..." goes up two folders there.
        // Later in the link only ".." has a meaning, and "..." is an ordinary name.
        if (dots && (leading || part == "..")) {
            // In the leading run, n + 1 dots (the older form) climb n folders.
            if (leading) climb += part.size() - 1;
            else if (!rest.empty()) rest.pop_back();
            else ++climb;
            continue;
        }
        leading = false;
        rest.push_back(part);
    }
    // Stops at "/", however many climbs are left. The slash is popped first because folderOf would
    // otherwise return the same folder again.
    for (size_t i = 0; i < climb && folder.size() > 1; ++i) {
        folder.pop_back();
        folder = folderOf(folder);
        if (folder.empty()) folder = "/";
    }
    std::string out = folder;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i) out += '/';
        out += rest[i];
    }
    fileName = out;
}

// --- TBasicProject -----------------------------------------------------------

TBasicProject::TBasicProject() = default;

void TBasicProject::SetIniFile(const std::string& name)
{
    IniFile = name;
    LoadGlobal();
}

void TBasicProject::LoadGlobal()
{
    Ini ini = configFile(IniFile);
    // The qualified names are the INI keys; CurrentProject, ProjectCount and RetainOpenFiles
    // without a qualifier are the members.
    CurrentProject = ini.ReadInteger(Global, projectkeys::CurrentProject, 0);
    // A number no project can have is no project at all.
    if (CurrentProject < 0 || CurrentProject > MaxProject) CurrentProject = 0;
    // Every project up to the count is read and listed: a hand-edited count
    // is held to the numbers a project can have. It is read also when no
    // project is current, so the others stay listed and a new project takes
    // a number of its own.
    ProjectCount = std::clamp(ini.ReadInteger(Global, projectkeys::ProjectCount, 0), 0, MaxProject);
    if (CurrentProject != 0) {
        NoProject = false;
        RetainOpenFiles = ini.ReadBool(Global, projectkeys::RetainOpenFiles, true);
        // A list left from a run that retained its files is not reopened
        // once retaining is off.
        OpenFiles.clear();
        if (RetainOpenFiles) OpenFiles = ReadOpenFiles(ini, CurrentProject);
        LoadProject(CurrentProject);
        // With both numbers equal, SwitchOpenFiles has nothing to do until another project is
        // loaded.
        PreviousProject = CurrentProject;
    } else {
        NoProject = true;
        message("No default project available.", mtInformation);
    }
}

void TBasicProject::LoadProject(int32_t n)
{
    Ini ini = configFile(IniFile);
    CurrentProject = n;
    const std::string s = ProjectSection(n);
    auto read = [&](const char* key) { return ini.ReadString(s, key, None); };
    auto readShort = [&](const char* key) {
        // The word None stands for a missing key and becomes an empty string.
        std::string v = cut(read(key), ShortMax);
        return v == None ? std::string() : v;
    };

    Name = read("Name");
    std::string root = read("Root");
    if (root == None) {
        Root.clear();
    } else {
        Root = root;
        SetRootDir(Root);
    }
    HTML = subFolderFromStored(read("HTML"));
    Images = subFolderFromStored(read("Images"));
    Email = read("Email");
    LoginName = readShort("LoginName");
    if (ini.ValueExists(s, "Password")) {
        // Unescaping comes before the cut, so that the limit counts scrambled bytes and no %XX is
        // split. A byte is unscrambled from itself and those before it, so a cut leaves the start
        // readable.
        std::string stored = cut(unescapeStored(ini.ReadString(s, "Password", "")), ShortMax);
        Password = UnscramblePassword(stored, PasswordKey);
    } else {
        Password = "";
    }
    FTPAddress = readShort("FTPAddress");
    FTPDirectory = readShort("FTPDirectory");
    WWW = readShort("WWW");
    std::string color = read("ColorStyle");
    // None has four characters, so the length test turns away a missing key together with other
    // values under five characters.
    DocColors.ColorStyle = color.size() >= 5 ? color : std::string();
    std::string image = read("ImageStyle");
    DocColors.ImageStyle = image.size() >= 5 ? image : std::string();
    Palette.clear();
    std::string palette = read("Palette");
    if (palette.size() >= 6) SetPaletteText(palette);
}

// LoadProject leaves OpenFiles alone, so the list in memory again belongs to the current project,
// provided SwitchOpenFiles has not run in between.
void TBasicProject::ReloadPrevious() { LoadProject(PreviousProject); }

// Changes memory only; the stored section for n stays as it is until a save.
void TBasicProject::ClearProject(int32_t n)
{
    CurrentProject = n;
    Name.clear();
    Root.clear();
    HTML.clear();
    Images.clear();
    Email.clear();
    LoginName = "";
    Password = "";
    FTPAddress = "";
    FTPDirectory = "";
    DocColors = {};
}

// Removes the project's list file and its stored open files. The project's own section in the
// configuration file and its documents stay.
void TBasicProject::DeleteProjectFiles()
{
    ::unlink(GetProjectIniName().c_str());
    configFile(IniFile).EraseSection(OpenFilesSection(CurrentProject));
}

std::string TBasicProject::GetProjectIniName() const
{
    std::string folder = folderOf(IniFile);
    if (folder.empty()) folder = "./";
    // For "/cfg/VELANU.INI" and project 3 the folder is "/cfg" and the name "P3.INI". A lone "/"
    // keeps its slash, since popping it would leave no folder at all.
    if (folder.size() > 1) folder.pop_back();
    return fileInFolder(folder, "P" + std::to_string(CurrentProject) + ".INI");
}

void TBasicProject::SetRootDir(const std::string& root)
{
    // An empty root would make "/" the root and every file a project file.
    if (root.empty()) {
        RootDir.clear();
        return;
    }
    std::string dir = CleanPath(root);
    // PosInRoot relies on this slash: with the root "/w/site/" the file "/w/site2/a.htm" does not
    // match, as it would with "/w/site".
    if (dir.back() != '/') dir += '/';
    RootDir = dir;
}

// The result ends in a slash when HTML is empty, because RootDir does, but need not do so
// otherwise: "en\docs" under "/w/" gives "/w/en/docs".
std::string TBasicProject::GetHTMLDir() const
{
    return HTML.empty() ? RootDir : RootDir + BackslashToSlash(HTML);
}

std::string TBasicProject::GetImagesDir() const
{
    return Images.empty() ? RootDir : RootDir + BackslashToSlash(Images);
}

bool TBasicProject::AddToFileLists(const std::string& name)
{
    Ini lists(GetProjectIniName());
    return lists.Update([&](IniDocument& d) {
        return d.set(AllHTML, name, "", KeyMatch::Exact) &&
               d.set(NewHTML, name, "", KeyMatch::Exact);
    });
}

bool TBasicProject::AddToFileLists(const std::vector<std::string>& names)
{
    // Set one by one, each name would be looked for in the whole list and
    // inserted into it: time in the list's size for every name.
    // Section names are matched without regard to ASCII case.
    auto sameSection = [](std::string_view a, std::string_view b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [&](char x, char y) { return lower(x) == lower(y); });
    };
    Ini lists(GetProjectIniName());
    bool stored = true;  // every name could be stored; the others are written anyway
    const bool written = lists.Update([&](IniDocument& d) {
        const char* const sections[2] = {AllHTML, NewHTML};
        // Per list: the names it holds (matched exactly, as file names are),
        // and whether the first of each has an empty value.
        std::unordered_map<std::string, bool> held[2];
        d.forEachKey([&](std::string_view section, std::string_view key, std::string_view value) {
            for (int i = 0; i < 2; ++i)
                if (sameSection(section, sections[i]))
                    held[i].emplace(std::string(key), value.empty());
        });
        bool ok = true;
        std::vector<std::string> add[2];
        for (const std::string& name : names) {
            if (!IniFile::storableKey(name)) {
                stored = false;
                continue;
            }
            for (int i = 0; i < 2; ++i) {
                // The map also catches repeats within names. With names a, b, a, where the first
                // list already holds an empty a and the second is empty, the first gets b and the
                // second gets a and b.
                auto [it, added] = held[i].emplace(name, true);
                if (added)
                    add[i].push_back(name);
                else if (!it->second)
                    ok = d.set(sections[i], name, "", KeyMatch::Exact) && ok;  // a value to empty
                // Marks the value as emptied, so a repeated name does not set it again.
                it->second = true;
            }
        }
        return d.addEmptyKeys(AllHTML, add[0]) && d.addEmptyKeys(NewHTML, add[1]) && ok;
    });
    // False can therefore mean that some names were left out although the rest were written.
    return written && stored;
}

void TBasicProject::RemoveFromFileLists(const std::string& name)
{
    RemoveFromSection(NewHTML, name);
    RemoveFromSection(AllHTML, name);
}

void TBasicProject::RemoveFromSection(const std::string& section, const std::string& name)
{
    Ini lists(GetProjectIniName());
    lists.Update([&](IniDocument& d) {
        std::vector<std::string> keys = d.keys(section, KeyMatch::Exact);
        auto it = std::find(keys.begin(), keys.end(), name);
        // A name that is not listed ends the callback before the document is touched.
        if (it == keys.end()) return false;
        keys.erase(it);
        std::vector<std::pair<std::string, std::string>> entries;
        // The section is rebuilt from its keys alone, with empty values, so a value someone added
        // by hand is lost here.
        for (auto& k : keys) entries.emplace_back(std::move(k), std::string());
        return d.replaceSection(section, entries);
    });
}

std::vector<std::string> TBasicProject::ReadFileList(const std::string& section) const
{
    return Ini(GetProjectIniName()).ReadSection(section, KeyMatch::Exact);
}

bool TBasicProject::CheckFile(const std::string& fileName)
{
    if (fileExists(fileName)) return true;
    // Done whatever the state of the root folder. The open list is compared with fileName as
    // given, without cleaning, so the caller has to use the spelling that is in the list.
    RemoveOpenFile(fileName);
    // With the root itself gone (a disk not mounted, a project copied from
    // elsewhere) every file looks missing: keep the lists for when it is back.
    if (PosInRoot(fileName) && folderExists(RootDir)) {
        // PosInRoot has confirmed the prefix, so cutting RootDir's length off leaves the relative
        // name: "/w/en/a.htm" under "/w/" is looked up as "en\a.htm".
        std::string name = CleanPath(fileName).substr(RootDir.size());
        RemoveFromFileLists(replaceAll(name, '/', '\\'));
    }
    return false;
}

void TBasicProject::RemoveOpenFile(const std::string& fileName)
{
    // Searches from the end and removes one entry, the last match. The decrement sits in the test
    // because an unsigned i can't go below zero.
    for (size_t i = OpenFiles.size(); i-- > 0;) {
        if (OpenFiles[i] == fileName) {
            OpenFiles.erase(OpenFiles.begin() + long(i));
            return;
        }
    }
}

bool TBasicProject::WriteOpenFiles(int32_t project)
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (RetainOpenFiles)
        for (const auto& f : OpenFiles)
            if (Ini::storableKey(f)) entries.emplace_back(f, std::string());
    return configFile(IniFile).Update([&](IniDocument& d) {
        // Erased first, so that with retaining off, or with no name that can be stored, the old
        // list goes and nothing takes its place.
        d.eraseSection(OpenFilesSection(project));
        return entries.empty() || d.replaceSection(OpenFilesSection(project), entries);
    });
}

bool TBasicProject::SwitchOpenFiles()
{
    if (NoProject || CurrentProject == PreviousProject) return true;
    // The old list has to be written before OpenFiles is replaced below. A failed write is only
    // reported; the switch to the new project still takes place.
    const bool written = PreviousProject < 1 || WriteOpenFiles(PreviousProject);
    OpenFiles.clear();
    if (RetainOpenFiles) OpenFiles = ReadOpenFiles(configFile(IniFile), CurrentProject);
    PreviousProject = CurrentProject;
    return written;
}

// With retaining off this leaves the stored list alone and reports success, unlike
// SwitchOpenFiles, which erases the former project's list in that case.
bool TBasicProject::SaveOpenFiles()
{
    return !RetainOpenFiles || CurrentProject < 1 || WriteOpenFiles(CurrentProject);
}

void TBasicProject::SetPaletteText(const std::string& text)
{
    Palette.clear();
    if (text.size() < 6) return;
    size_t pos = 0;
    // The loop ends when a comma is the last character, so "#FF0000," gives one entry and no empty
    // one after it. Two commas in a row do give an empty entry.
    while (pos < text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos) {
            Palette.push_back(text.substr(pos));
            return;
        }
        Palette.push_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
}

std::string TBasicProject::GetPaletteText() const
{
    std::string out;
    for (size_t i = 0; i < Palette.size(); ++i) {
        if (i) out += ',';
        out += Palette[i];
    }
    return out;
}

// Without a current project there is no section to write to, and that counts as success.
bool TBasicProject::SavePalette()
{
    return CurrentProject < 1 ||
           configFile(IniFile).WriteString(ProjectSection(CurrentProject), "Palette", GetPaletteText());
}

bool TBasicProject::GetColorCellWidth(int width, int& cellWidth) const
{
    if (Palette.empty() || width < 11) return false;
    const int count = int(Palette.size());
    // With 20 colours a width of 401 gives 400 / 20 = 20. A width of 101 gives 10, because 100 is
    // not above 180, and the cells together are then wider than the space. cellWidth is left alone
    // when the result is false.
    cellWidth = (width - 1 > 9 * count) ? (width - 1) / count : 10;
    return true;
}

namespace {
constexpr uint16_t ScrambleMultiplier = 0xC35B;
constexpr uint16_t ScrambleAddend = 0x2E8F;
} // namespace

std::string TBasicProject::ScramblePassword(const std::string& text, uint16_t startKey)
{
    std::string out;
    uint16_t key = startKey;
    for (unsigned char c : text) {
        unsigned char s = c ^ (key >> 8);
        out += char(s);
        // The next key is made from the scrambled byte, not the plain one, because that is the
        // byte UnscramblePassword has to work from.
        key = uint16_t((key + s) * ScrambleMultiplier + ScrambleAddend);
    }
    return out;
}

std::string TBasicProject::UnscramblePassword(const std::string& text, uint16_t startKey)
{
    std::string out;
    uint16_t key = startKey;
    for (unsigned char s : text) {
        // The same XOR takes the key's high byte out again. Multiplier, addend and start key must
        // stay as they are, or passwords already stored can't be read.
        out += char(s ^ (key >> 8));
        key = uint16_t((key + s) * ScrambleMultiplier + ScrambleAddend);
    }
    return out;
}

// --- paths and links ---------------------------------------------------------

int TBasicProject::PosInRoot(const std::string& path) const
{
    // Gives 1 or 0, not an offset. Cleaning the path first means that "/w/../x" becomes "/x" and
    // is outside the root "/w/". Only text is compared, so symbolic links are not followed, and
    // without a root nothing is inside.
    if (RootDir.empty()) return 0;
    return startsWith(CleanPath(path), RootDir) ? 1 : 0;
}

// The way back from MakeRootRelative: "en\a.htm" under "/w/" gives "/w/en/a.htm".
std::string TBasicProject::RootRelativeToFile(const std::string& name) const
{
    return RootDir + BackslashToSlash(name);
}

// Changes fileName in place, and only on success; on failure the user has seen a message and the
// name is as it was.
bool TBasicProject::MakeRootRelative(std::string& fileName)
{
    if (!PosInRoot(fileName)) {
        message("Not in the Project Root Directory!", mtError);
        return false;
    }
    std::string rel = CleanPath(fileName).substr(RootDir.size());
    if (rel.empty()) {   // the root folder itself is no file of it
        message("Not in the Project Root Directory!", mtError);
        return false;
    }
    // The lists hold folders apart by backslashes, so a name with one of its
    // own would come back as another file.
    std::string reason = UnstorableNameReason(rel);
    if (!reason.empty()) {
        message("\"" + fileName + "\" can not be kept in the project's file lists: " + reason + ".",
                mtError);
        return false;
    }
    fileName = replaceAll(rel, '/', '\\');
    return true;
}

std::string TBasicProject::GetWWWBase() const
{
    const std::string& w = WWW;
    // The base ends in a slash so that FileToURL can append a relative path directly; an empty WWW
    // gives "/".
    if (!w.empty() && w.back() == '/') return w;
    return w + "/";
}

std::string TBasicProject::FileToURL(const std::string& fileName) const
{
    // A file outside the root comes back unchanged, so the result is not necessarily a web
    // address.
    if (!PosInRoot(fileName)) return fileName;
    return GetWWWBase() + CleanPath(fileName).substr(RootDir.size());
}

bool TBasicProject::GetImageLink(const std::string& image, const std::string& document,
                                 std::string& link)
{
    // Set before the checks, so that a caller still has a local file URL to use when the result is
    // false.
    link = LocalFileUrl(image);
    if (document.empty()) {
        message("The file has not been saved yet. The relative path can not be determined.",
                mtInformation);
        return false;
    }
    if (!PosInRoot(document)) {
        message("Hey, this is not a real project file!\nRoot  : " + RootDir + "\nImage : " + document,
                mtError);
        return false;
    }
    if (!PosInRoot(image)) {
        message("Imagefile is not in the root", mtInformation);
        return false;
    }
    auto rel = [&](const std::string& full) {
        return replaceAll(CleanPath(full).substr(RootDir.size()), '/', '\\');
    };
    // RelativePath splits at backslashes only, so both names are converted and the result turned
    // back. Document "/w/en/a.htm" and image "/w/img/p.gif" under "/w/" give "../img/p.gif".
    link = BackslashToSlash(RelativePath(rel(document), rel(image)));
    return true;
}

// --- TProjectManager ---------------------------------------------------------

bool TProjectManager::SaveProject() { return save(false); }

bool TProjectManager::SaveProjectWithNewRoot() { return save(true); }

// Writes the current project's section from memory. CurrentProject has to be set beforehand, since
// it picks the section.
bool TProjectManager::save(bool newRoot)
{
    const int32_t oldCount = ProjectCount;
    const std::string oldRootDir = RootDir;
    const bool oldNoProject = NoProject;
    // A new project numbered above the count raises it, and saving an existing one leaves it
    // alone. The old value is kept so that a failed write can be undone in memory.
    if (CurrentProject > ProjectCount) ProjectCount = CurrentProject;
    SetRootDir(Root);
    const std::string s = ProjectSection(CurrentProject);
    Ini ini = configFile(IniFile);
    const bool written = ini.Update([&](IniDocument& d) {
        // The stored list names files under the old root. Only the stored copy goes; OpenFiles in
        // memory is not touched.
        if (newRoot) d.eraseSection(OpenFilesSection(CurrentProject));
        d.set(Global, projectkeys::ProjectCount, std::to_string(ProjectCount));
        d.set(s, "Name", Name);
        d.set(s, "Root", Root);
        // The prefix is written even before an empty folder, and subFolderFromStored turns the
        // bare prefix back into an empty string.
        d.set(s, "HTML", RootPrefix + HTML);
        d.set(s, "Images", RootPrefix + Images);
        d.set(s, "Email", Email);
        d.set(s, "LoginName", LoginName.str());
        // Scrambling can yield bytes that an INI value can't hold, so escaping comes last;
        // LoadProject undoes the two in reverse order.
        d.set(s, "Password",
              Password.empty() ? std::string() : escapeStored(ScramblePassword(Password, PasswordKey)));
        d.set(s, "FTPAddress", FTPAddress.str());
        d.set(s, "FTPDirectory", FTPDirectory.str());
        d.set(s, "WWW", WWW.str());
        d.set(s, "ColorStyle", DocColors.ColorStyle);
        d.set(s, "ImageStyle", DocColors.ImageStyle);
        d.set(s, "Palette", GetPaletteText());
        return true;
    });
    if (!written) {
        ProjectCount = oldCount;
        RootDir = oldRootDir;
        NoProject = oldNoProject;
        return false;
    }
    NoProject = false;
    // Called only after a successful write, when NoProject and RootDir already fit the saved
    // project, so a handler sees the new state.
    if (OnProjectChange) OnProjectChange(this);
    return true;
}

} // namespace velanu
