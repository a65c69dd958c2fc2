#pragma once
// Private-profile (INI) files the way the settings of this program have
// always been kept: every read goes to the file and every write goes back to
// it at once, so a value written by one dialog is seen by the next reader.
//
//  - Section and key names are found without regard to (ASCII) case; the
//    first section and the first key of a name win, later duplicates are
//    shadowed but kept. A list whose keys are file names, written only by
//    this program, asks for its keys to be matched exactly (KeyMatch::Exact):
//    Linux tells Index.htm from index.htm.
//  - A write changes the one line it concerns and leaves every other byte of
//    the file as it was; a new key goes after the last key of its section, a
//    new section at the end of the file. Written lines end in CR LF; CR LF and
//    LF are read.
//  - Names and values are trimmed of blanks and tabs; a value enclosed in a
//    matching pair of quotes is read without them. Values that would not
//    survive that (leading or trailing blanks, enclosing quotes) are written
//    inside one more pair of quotes, so every storable value reads back as it
//    was written.
//  - Integers are written in decimal and read as decimal or "$hex"; anything
//    else reads as the caller's default. Booleans are written "1" and "0" and
//    read as integers.
//  - No length limits. Lines that are neither section headers nor key lines
//    (comments, text without "=", binary junk) are kept but never read.
//  - The file is replaced through a temporary in the same folder, flushed
//    to disk and renamed over it, so a failed write leaves the old file.
//  - A file that is there but cannot be read whole reads as empty, and no
//    write replaces it: what was not read would be lost.
//
// Never QSettings: it caches, reorders, escapes, and treats '/' and '\' in
// keys (full path names here) as groups.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velanu {

// How the key names of a section are told apart.
enum class KeyMatch { IgnoreCase, Exact };

// The parsed text of one INI file, kept line by line so that it is written
// back byte for byte where nothing changed.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text) { parse(text); }

    void parse(std::string_view text);
    std::string text() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Key names of a section (of every section of that name) in file order,
    // without duplicates.
    std::vector<std::string> keys(std::string_view section,
                                  KeyMatch match = KeyMatch::IgnoreCase) const;
    std::vector<std::string> sections() const;
    bool hasSection(std::string_view section) const;
    // Every key line in file order with the name of its section (lines
    // above the first section are not keys): one pass for readers that
    // look up many keys.
    void forEachKey(const std::function<void(std::string_view section, std::string_view key,
                                             std::string_view value)>& visit) const;

    // False, changing nothing, when the name or value cannot be stored
    // (see IniFile::storableKey and storableValue).
    bool set(std::string_view section, std::string_view key, std::string_view value,
             KeyMatch match = KeyMatch::IgnoreCase);
    // Adds each key with an empty value, as set would one after the other,
    // for keys the caller knows the section does not hold yet (nor each
    // other, in any case): one insertion however many there are.
    bool addEmptyKeys(std::string_view section, const std::vector<std::string>& keys);
    void eraseSection(std::string_view section);   // every section of that name
    void eraseKey(std::string_view section, std::string_view key);  // every line of that key
    // Replaces the section's keys by these, in this order, in the place of
    // its first occurrence (at the end when it did not exist). False, changing
    // nothing, when one of them cannot be stored.
    bool replaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string raw;       // the line's bytes without its end
        std::string eol;       // "\r\n", "\n" or "" on a last line without end
        std::string name;      // section or key name, trimmed
        std::string value;     // the key's value as read
        size_t section = 0;    // index of the section header above (npos: none)
    };
    static constexpr size_t npos = static_cast<size_t>(-1);

    static Line keyLine(std::string_view key, std::string_view value, size_t section);
    static Line sectionLine(std::string_view name);
    size_t findSection(std::string_view name) const;
    size_t findKey(std::string_view section, std::string_view key,
                   KeyMatch match = KeyMatch::IgnoreCase) const;
    size_t sectionEnd(size_t header) const;  // after its last key line
    void renumber();
    void terminateLast();

    std::vector<Line> lines_;
};

class IniFile {
public:
    // Private files (they hold a password) are created, and kept, readable
    // and writable by their owner only.
    enum Access { Shared, Private };

    explicit IniFile(std::string fileName, Access access = Shared);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Key names of a section in file order.
    std::vector<std::string> ReadSection(std::string_view section,
                                         KeyMatch match = KeyMatch::IgnoreCase) const;
    std::vector<std::string> ReadSections() const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Writes return false when nothing could be written: the name or value
    // cannot be stored, the file could not be read, or it could not be
    // replaced.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool EraseSection(std::string_view section);
    bool DeleteKey(std::string_view section, std::string_view key);
    // Several changes read and written as one (a list of many keys).
    bool Update(const std::function<bool(IniDocument&)>& change);

    // What a name or value must be to be stored and found again.
    static bool storableSection(std::string_view name);
    static bool storableKey(std::string_view name);
    static bool storableValue(std::string_view value);

    // Reads "$hex" or decimal the way the integer readers do.
    static std::optional<int> parseInteger(std::string_view text);

private:
    // Readers take an unreadable file as empty; a writer must not.
    IniDocument load() const;
    bool load(IniDocument& doc) const;
    bool save(const IniDocument& doc) const;

    std::string fileName_;
    Access access_;
};

// Replaces a file's content through the safe-save routine, without a backup:
// a temporary in the same folder, flushed to disk, renamed over the file
// (symlinks are followed, so the link stays). An existing file keeps its
// mode; with forceMode it has createMode (made so before the new content is
// written), else a new file gets the usual mode. False, with the old file
// untouched, on failure.
bool replaceFileContent(const std::string& path, std::string_view content,
                        mode_t createMode, bool forceMode);

} // namespace velanu
