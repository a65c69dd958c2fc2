/*
 * Stores assembly definitions as sections of an INI file and runs one, joining a header, a range
 * of body files and a tail into one target. A definition read through TDefinitionStore goes to
 * FileChecks, which may change it, and then to FileAssemble. FileAssemble does not repeat the
 * checks on header, tail and target prefix, so FileChecks has to come first. Both list the body
 * folder through the same helper and compare lower-cased names, so they agree on what a range
 * means.
 */
#include "site/Assembly.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "model/Prodata.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

namespace {

namespace fs = std::filesystem;

// The value read for a missing key. It is not empty, so a missing Header or Tail is looked for as
// a file of that name, while a stored empty value means there is no such part.
const char* const None = "None";
const std::string RootPrefix = projectkeys::RootPrefix;

// Write pairs these keys by index with its own array of values, so a change here needs the same
// change there and in its loop count of 7.
const char* const KeyOrder[] = {"Header", "Directory", "From", "Extension", "To", "Tail", "Target"};

// Folds A to Z only, so other bytes of a file name stay as they are whatever the locale.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool equalNoCase(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

void error(const std::string& text) { prompter().MessageDlg(text, mtError, mbOK); }

bool regularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool folder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The listed names of Folder with the extension (without regard to case),
// sorted by their lower-cased form. Nothing when the folder cannot be read.
bool listBodies(const std::string& dir, const std::string& extension,
                std::vector<std::string>& names)
{
    names.clear();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return false;
    const std::string suffix = "." + lower(extension);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        // A code of its own, so an entry whose type cannot be found is skipped without ending the
        // listing.
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        std::string name = it->path().filename().string();
        std::string low = lower(name);
        if (low.size() >= suffix.size() &&
            low.compare(low.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    // BodyFiles stops at the first name past the range, which works only in this order. Names that
    // differ just in case are equal once lowered; the byte comparison then puts A01.cmp before
    // a01.cmp, so the result does not depend on the folder's own order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return true;
}

// Builds the key for one end of a range, extension included: A01 and CMP give a01.cmp. The dot
// takes part in comparisons, so with a1 as the upper end a1b.cmp falls outside, because b sorts
// after the dot, but a1-x.cmp sorts before a1.cmp.
std::string rangeName(const std::string& base, const std::string& extension)
{
    return lower(base) + "." + lower(extension);
}

// The target's path below the root in its stored form (backslashes), or
// empty when it names no file below the root: an empty name, a folder, or
// steps such as ".." that would leave it.
std::string targetRelative(const std::string& target)
{
    // Cuts the prefix off by length alone, so the target must have passed TargetEditCheck. The
    // bare prefix leaves no name and gives an empty result.
    if (target.size() <= RootPrefix.size()) return {};
    std::string rel = target.substr(RootPrefix.size());
    std::replace(rel.begin(), rel.end(), '/', '\\');
    size_t start = 0;
    while (true) {
        size_t end = rel.find('\\', start);
        std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return {};
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rel;
}

// Copies a whole file into the sink, byte for byte.
void appendFile(const std::string& source, SafeSaveSink& sink)
{
    // Checked as a regular file, and opened as one: what is opened may no
    // longer be what was checked, and a FIFO would make the read wait.
    FileReadStatus status;
    const int fd = OpenRegularFile(source, status);
    if (fd < 0) throw std::runtime_error(source + " can not be read.");
    // Closes the descriptor on every way out, including a throw from sink.write.
    const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* f) { ::close(*f); });
    char buf[65536];
    ssize_t n;
    // Zero means the end of the file. A read interrupted by a signal is tried again; other
    // failures throw.
    while ((n = ::read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(source + " can not be read.");
        sink.write(buf, size_t(n));
    }
}

std::string fileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// --- definitions -------------------------------------------------------------

std::vector<std::string> TDefinitionStore::Names() const
{
    return IniFile(listFile_).ReadSection(makekeys::Definitions);
}

TMakeDefinition TDefinitionStore::Read(const std::string& name) const
{
    IniFile ini(listFile_);
    TMakeDefinition d;
    d.Header = ini.ReadString(name, "Header", None);
    d.Directory = ini.ReadString(name, "Directory", None);
    d.From = ini.ReadString(name, "From", None);
    d.Extension = ini.ReadString(name, "Extension", "cmp");
    d.To = ini.ReadString(name, "To", None);
    d.Tail = ini.ReadString(name, "Tail", None);
    d.Target = ini.ReadString(name, "Target", RootPrefix);
    return d;
}

bool TDefinitionStore::Write(const std::string& name, const TMakeDefinition& d)
{
    if (name.empty()) return false;
    const std::string* values[] = {&d.Header, &d.Directory, &d.From, &d.Extension,
                                   &d.To,     &d.Tail,      &d.Target};
    return IniFile(listFile_).Update([&](IniDocument& doc) {
        for (size_t i = 0; i < 7; ++i)
            if (!doc.set(name, KeyOrder[i], *values[i])) return false;
        return true;
    });
}

bool TDefinitionStore::SaveDefinitions(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& n : names) entries.emplace_back(n, std::string());
    return IniFile(listFile_).Update([&](IniDocument& doc) {
        doc.eraseSection(makekeys::Definitions);
        return doc.replaceSection(makekeys::Definitions, entries);
    });
}

bool TDefinitionStore::Rename(const std::string& oldName, const std::string& newName)
{
    if (oldName == newName) return true;
    return IniFile(listFile_).Update([&](IniDocument& doc) {
        // A new definition is listed by name before its values are stored, so there may be no
        // section to move yet. That counts as success.
        if (!doc.hasSection(oldName)) return true;
        // The pairs are copied out before anything is erased: when the names differ only in case,
        // both can mean the same section, and erasing first would lose the values. Erasing newName
        // keeps left-over keys from mixing with the moved ones.
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& key : doc.keys(oldName))
            entries.emplace_back(key, doc.value(oldName, key).value_or(std::string()));
        doc.eraseSection(oldName);
        doc.eraseSection(newName);
        return doc.replaceSection(newName, entries);
    });
}

std::string DefinitionNameProblem(const std::string& name, const std::vector<std::string>& existing)
{
    const std::string quoted = "\"" + name + "\"";
    if (name.empty()) return "A definition needs a name.";
    if (equalNoCase(name, makekeys::Definitions) || equalNoCase(name, projectkeys::AllHTML) ||
        equalNoCase(name, projectkeys::NewHTML))
        return quoted + " is the name of a section of the project's file lists.";
    // The name serves both as a section title and as a key under Definitions, so it has to be
    // storable as both.
    if (!IniFile::storableSection(name) || name.find_first_of("[]=") != std::string::npos ||
        !IniFile::storableKey(name))
        return quoted + " can not be used as a definition name.";
    // Case is ignored, so Page is refused when page exists. A caller that renames has to leave the
    // old name out of the list.
    for (const auto& e : existing)
        if (equalNoCase(e, name)) return "There is a definition named " + quoted + " already.";
    return {};
}

// --- a run -------------------------------------------------------------------

bool TargetEditCheck(std::string& target)
{
    if (lower(target.substr(0, RootPrefix.size())) != lower(RootPrefix)) {
        error("You need to use the Project_Root as root for your target HTML file.");
        target = RootPrefix;
        return false;
    }
    return true;
}

// Stops at the first failed check. A swap already agreed to stays in d even when the tail or
// target then fails, so a caller that shows the values should take them back in either case.
bool FileChecks(TMakeDefinition& d)
{
    if (!d.Header.empty() && !regularFile(d.Header)) {
        error(d.Header + " does not exist.");
        return false;
    }
    std::vector<std::string> names;
    if (!folder(d.Directory) || !listBodies(d.Directory, d.Extension, names)) {
        error(d.Directory + " does not exist.");
        return false;
    }
    std::string from = rangeName(d.From, d.Extension);
    std::string to = rangeName(d.To, d.Extension);
    // A range of one file has to name a file that exists. With two different ends neither needs
    // to: a01 to a99 takes whatever lies between.
    if (from == to && std::none_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return lower(n) == from; })) {
        error(joinPath(d.Directory, d.From) + " does not exist.");
        return false;
    }
    if (from > to) {
        if (prompter().MessageDlg("The filename specified under body to is smaller than the one "
                                  "specified under body from. Do you want to swap these values?",
                                  mtError, mbYes | mbNo) != mrYes)
            return false;
        std::swap(d.From, d.To);
    }
    if (!d.Tail.empty() && !regularFile(d.Tail)) {
        error(d.Tail + " does nog exist.");
        return false;
    }
    return TargetEditCheck(d.Target);
}

std::vector<std::string> BodyFiles(const std::string& dir, const std::string& from,
                                   const std::string& to, const std::string& extension)
{
    std::vector<std::string> names, out;
    if (!listBodies(dir, extension, names)) return out;
    const std::string lo = rangeName(from, extension), hi = rangeName(to, extension);
    for (const auto& n : names) {
        std::string l = lower(n);
        // For a00, a01, A02 and a04 with the range a01 to a03, a00 is skipped, a01 and A02 are
        // taken, and a04 ends the loop.
        if (l < lo) continue;
        if (l > hi) break;
        out.push_back(joinPath(dir, n));
    }
    return out;
}

TAssemblyResult FileAssemble(const TMakeDefinition& d, TBasicProject& project)
{
    TAssemblyResult result;

    std::vector<std::string> names;
    listBodies(d.Directory, d.Extension, names);
    const std::string from = rangeName(d.From, d.Extension);
    // Tests the lower end only. With just a05.cmp in the folder and the range a01 to a03 nothing
    // is asked here, as a05 is not below a01; the empty range is reported further down and the run
    // goes on with header and tail.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return lower(n) >= from; })) {
        if (prompter().MessageDlg("There are no body files available in the requested range. "
                                  "Proceed anyway?",
                                  mtConfirmation, mbYes | mbNo) != mrYes)
            return result;
    }
    std::vector<std::string> bodies = BodyFiles(d.Directory, d.From, d.To, d.Extension);

    const std::string rel = targetRelative(d.Target);
    if (project.RootDir.empty() || rel.empty()) {
        error(d.Target + " names no file below the Project Root Directory. "
                         "Look into the target HTML filename.");
        return result;
    }
    // RootDir is joined without a separator, so it has to end in a slash. rel keeps its
    // backslashes, the form the file lists take.
    const std::string target = project.RootDir + BackslashToSlash(rel);
    const std::string targetDir = target.substr(0, target.find_last_of('/') + 1);
    if (!folder(targetDir)) {
        error("There is no " + targetDir + ". Look into the target HTML filename.");
        return result;
    }

    FileIdentity old = identityOf(target);
    if (old.exists) {
        if (!old.regular) {
            error(target + " is not a file. Look into the target HTML filename.");
            return result;
        }
        // By the mode bits: to root every file is writable, and a rename
        // would replace a read-only file without a word.
        if ((old.mode & 0222) == 0) {
            prompter().MessageDlg(fileNameOf(target) + " is read only.", mtWarning, mbOK);
            prompter().MessageDlg(target + " is read-only. No backup can be made", mtWarning, mbOK);
            return result;
        }
        // The old target is moved aside before its parts are read.
        std::vector<std::string> parts = bodies;
        if (!d.Header.empty()) parts.push_back(d.Header);
        if (!d.Tail.empty()) parts.push_back(d.Tail);
        for (const auto& p : parts)
            if (sameFile(p, target)) {
                error(target + " is one of its own parts. Choose another target HTML file.");
                return result;
            }
    }

    if (bodies.empty())
        prompter().MessageDlg("There were no body files in the specified range", mtInformation, mbOK);

    SafeSaveOptions options;
    options.backupExt = ".BAK";
    options.backup = BackupMode::Keep;
    options.onNameClash = NameClashMode::Append;
    try {
        // The parts are read while the sink is being written. A part that cannot be read throws
        // out of the callback and ends in the catch below, with done still false.
        SafeSaveResult saved = safeSave(
            target,
            [&](SafeSaveSink& sink) {
                if (!d.Header.empty()) appendFile(d.Header, sink);
                for (const auto& b : bodies) appendFile(b, sink);
                if (!d.Tail.empty()) appendFile(d.Tail, sink);
            },
            options);
        result.backup = saved.backup;
    } catch (const std::exception& e) {
        error(std::string(e.what()) + "\n" + target + " was left as it was.");
        return result;
    }

    result.done = true;
    result.target = target;
    result.bodies = int(bodies.size());
    // The target is already written, so a failure to list it is reported but done stays true.
    if (!project.AddToFileLists(rel))
        error(rel + " could not be added to the project's file lists.");
    return result;
}

} // namespace velanu
