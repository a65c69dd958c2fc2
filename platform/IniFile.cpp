/*
 * Reads, edits and writes INI text as a list of lines, each with its raw text, its line end and,
 * for headers and keys, the parsed name and value. Lookups scan that list. A key line holds the
 * index of its header, so edits that shift lines finish with renumber(). IniFile keeps no document
 * between calls: a read loads the file anew, while a write goes through Update, which loads,
 * changes, compares and saves by way of replaceFileContent. Section names match without regard to
 * ASCII case, and keys follow the KeyMatch where a method takes one.
 */
#include "IniFile.h"

#include "RegularFile.h"
#include "SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace velanu {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds A to Z alone, whatever the locale, so bytes above 0x7F match only themselves.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool iequal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool sameKey(std::string_view a, std::string_view b, KeyMatch match)
{
    return match == KeyMatch::Exact ? a == b : iequal(a, b);
}

bool isQuote(char c) { return c == '"' || c == '\''; }

bool enclosedInQuotes(std::string_view s)
{
    // The size check keeps a lone quote from counting as both ends.
    return s.size() >= 2 && isQuote(s.front()) && s.back() == s.front();
}

// Writes a value so that parse gives the same one back. parse trims blanks and strips one pair of
// matching quotes, so a value that would lose either gets a pair of its own: 'a' is stored as
// "'a'" and only the outer pair goes on reading. Quotes inside need no escape, since only the two
// ends count.
std::string encodeValue(std::string_view value)
{
    if (value.empty()) return {};
    if (isBlank(value.front()) || isBlank(value.back()) || enclosedInQuotes(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

bool hasLineBreakOrNul(std::string_view s)
{
    // The length is given because a view made from the bare literal would end at the NUL and not
    // search for it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

// --- IniDocument -----------------------------------------------------------

void IniDocument::parse(std::string_view text)
{
    // Every line is kept, whatever it holds, with its text and its line end apart, so text() gives
    // the parsed bytes back exactly.
    lines_.clear();
    lines_.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        Line line;
        if (nl == std::string_view::npos) {
            line.raw.assign(text.substr(pos));
            pos = text.size();
        } else {
            size_t end = nl;
            // Without end > pos, a line feed at position 0 would look at a byte before the text.
            if (end > pos && text[end - 1] == '\r') {
                --end;
                line.eol = "\r\n";
            } else {
                line.eol = "\n";
            }
            line.raw.assign(text.substr(pos, end - pos));
            pos = nl + 1;
        }
        std::string_view body = line.raw;
        // A UTF-8 byte order mark is hidden from the matching only; raw keeps it for text().
        if (lines_.empty() && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
        body = trim(body);
        if (!body.empty() && body.front() == '[') {
            // The name ends at the first ']' and the rest of the line is ignored, so "[A] x" heads
            // section A. With no ']' the line is neither header nor key, and just its raw text
            // counts.
            size_t close = body.find(']');
            if (close != std::string_view::npos) {
                line.kind = Kind::Section;
                line.name.assign(trim(body.substr(1, close - 1)));
            }
        } else if (!body.empty() && body.front() != ';') {
            // The first '=' splits the line, so "a=b=c" is key a with the value "b=c". A line with
            // nothing before the '=' is no key.
            size_t eq = body.find('=');
            if (eq != std::string_view::npos && !trim(body.substr(0, eq)).empty()) {
                line.kind = Kind::Key;
                line.name.assign(trim(body.substr(0, eq)));
                std::string_view v = trim(body.substr(eq + 1));
                if (enclosedInQuotes(v)) v = v.substr(1, v.size() - 2);
                line.value.assign(v);
            }
        }
        lines_.push_back(std::move(line));
    }
    renumber();
}

std::string IniDocument::text() const
{
    std::string out;
    size_t n = 0;
    for (const auto& l : lines_) n += l.raw.size() + l.eol.size();
    out.reserve(n);
    for (const auto& l : lines_) {
        out += l.raw;
        out += l.eol;
    }
    return out;
}

void IniDocument::renumber()
{
    // Keys above the first header get npos, and the lookups pass over them. The field is an index
    // into lines_, so after an insertion or removal it may point at the wrong line until this has
    // run.
    size_t current = npos;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section) current = i;
        lines_[i].section = current;
    }
}

size_t IniDocument::findSection(std::string_view name) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && iequal(lines_[i].name, name)) return i;
    return npos;
}

size_t IniDocument::findKey(std::string_view section, std::string_view key, KeyMatch match) const
{
    // Several sections may bear one name. They are searched as one, in file order, and the first
    // matching key wins.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::Key && l.section != npos && sameKey(l.name, key, match) &&
            iequal(lines_[l.section].name, section))
            return i;
    }
    return npos;
}

// Gives the index just after the section's last key, or after the header when it has none, so a
// new key lands before the blank lines and comments that trail the section. With [A], x=1, an
// empty line and [B] at 0 to 3, the end of A is 2.
size_t IniDocument::sectionEnd(size_t header) const
{
    size_t end = header + 1;
    for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
        if (lines_[i].kind == Kind::Key) end = i + 1;
    return end;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    size_t i = findKey(section, key);
    if (i == npos) return std::nullopt;
    return lines_[i].value;
}

void IniDocument::forEachKey(const std::function<void(std::string_view, std::string_view,
                                                     std::string_view)>& visit) const
{
    for (const Line& l : lines_)
        if (l.kind == Kind::Key && l.section != npos) visit(lines_[l.section].name, l.name, l.value);
}

std::vector<std::string> IniDocument::keys(std::string_view section, KeyMatch match) const
{
    std::vector<std::string> out;
    // Exact names are told apart by the names the lines hold; a list of
    // thousands of files costs no copy of each for that.
    std::unordered_set<std::string_view> seenExact;
    std::unordered_set<std::string> seenFolded;
    size_t current = npos;
    bool inSection = false;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Key || l.section == npos) continue;
        // The section name is compared once per header rather than once per key. Keys with npos
        // were skipped above, so the first key that gets here always triggers the comparison.
        if (l.section != current) {
            current = l.section;
            inSection = iequal(lines_[current].name, section);
        }
        if (!inSection) continue;
        const bool first = match == KeyMatch::Exact ? seenExact.insert(l.name).second
                                                    : seenFolded.insert(lowered(l.name)).second;
        if (first) out.push_back(l.name);
    }
    return out;
}

std::vector<std::string> IniDocument::sections() const
{
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const Line& l : lines_)
        if (l.kind == Kind::Section && seen.insert(lowered(l.name)).second) out.push_back(l.name);
    return out;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != npos; }

IniDocument::Line IniDocument::keyLine(std::string_view key, std::string_view value, size_t section)
{
    Line l;
    l.kind = Kind::Key;
    l.name.assign(key);
    l.value.assign(value);
    // value holds the text as a reader gets it and raw holds it as the file stores it, quotes
    // included, so the two must change together.
    l.raw = std::string(key) + "=" + encodeValue(value);
    l.eol = "\r\n";
    l.section = section;
    return l;
}

IniDocument::Line IniDocument::sectionLine(std::string_view name)
{
    Line l;
    l.kind = Kind::Section;
    l.name.assign(name);
    l.raw = "[" + std::string(name) + "]";
    l.eol = "\r\n";
    return l;
}

void IniDocument::terminateLast()
{
    // Only the last line can lack a line end, and a line appended after it would otherwise run on
    // from it.
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = "\r\n";
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value,
                      KeyMatch match)
{
    // All checks come before the first change, so a refused call leaves the document as it was.
    if (!IniFile::storableSection(section) || !IniFile::storableKey(key) ||
        !IniFile::storableValue(value))
        return false;
    size_t i = findKey(section, key, match);
    if (i != npos) {
        Line& l = lines_[i];
        // The key keeps its spelling and its line end.
        l.value.assign(value);
        // The line is rebuilt without blanks around the '=': "Size = 3" set to 4 becomes "Size=4".
        l.raw = l.name + "=" + encodeValue(value);
        return true;
    }
    size_t header = findSection(section);
    if (header == npos) {
        terminateLast();
        // A blank line sets the new section off, unless the document is empty or already ends in
        // one.
        if (!lines_.empty() && !trim(lines_.back().raw).empty()) {
            Line blank;
            blank.eol = "\r\n";
            lines_.push_back(blank);
        }
        lines_.push_back(sectionLine(section));
        // The index is worked out before the push, while the header is still the last line.
        // Appending shifts no other line, so renumber() is not needed here.
        lines_.push_back(keyLine(key, value, lines_.size() - 1));
        lines_.back().section = lines_.size() - 2;
        return true;
    }
    size_t at = sectionEnd(header);
    // sectionEnd gives at least header + 1, so at - 1 is a valid line. If it closed the file
    // without a line end, the new key would be joined to it.
    if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = "\r\n";
    lines_.insert(lines_.begin() + at, keyLine(key, value, header));
    renumber();
    return true;
}

// Adds the keys with at most two insertions, where a call of set for each would search and shift
// the lines every time. In an existing section no key is looked up, so a name that is already
// there gets a second line.
bool IniDocument::addEmptyKeys(std::string_view section, const std::vector<std::string>& keys)
{
    if (!IniFile::storableSection(section)) return false;
    for (const std::string& k : keys)
        if (!IniFile::storableKey(k)) return false;
    if (keys.empty()) return true;
    size_t header = findSection(section);
    if (header == npos) {
        // The first key makes the section as set does; the rest follow it.
        if (!set(section, keys.front(), "")) return false;
        header = findSection(section);
    } else {
        const size_t at = sectionEnd(header);
        if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = "\r\n";
        lines_.insert(lines_.begin() + at, keyLine(keys.front(), "", header));
    }
    std::vector<Line> rest;
    rest.reserve(keys.size() - 1);
    for (size_t i = 1; i < keys.size(); ++i) rest.push_back(keyLine(keys[i], "", header));
    // The end is asked for again because the first key has moved it.
    const size_t at = sectionEnd(header);
    lines_.insert(lines_.begin() + at, std::make_move_iterator(rest.begin()),
                  std::make_move_iterator(rest.end()));
    renumber();
    return true;
}

// Everything up to the next header goes with the section, comments included, and so does every
// further section of that name.
void IniDocument::eraseSection(std::string_view section)
{
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    bool inErased = false;
    for (auto& l : lines_) {
        if (l.kind == Kind::Section) inErased = iequal(l.name, section);
        if (!inErased) kept.push_back(std::move(l));
    }
    lines_ = std::move(kept);
    renumber();
}

void IniDocument::eraseKey(std::string_view section, std::string_view key)
{
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        bool drop = l.kind == Kind::Key && l.section != npos && iequal(l.name, key) &&
                    iequal(lines_[l.section].name, section);
        // Lines are copied, not moved: later keys still look up their header's name in lines_, and
        // a header moved away could have lost it.
        if (!drop) kept.push_back(l);
    }
    lines_ = std::move(kept);
    renumber();
}

bool IniDocument::replaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& entries)
{
    if (!IniFile::storableSection(section)) return false;
    for (const auto& [k, v] : entries)
        if (!IniFile::storableKey(k) || !IniFile::storableValue(v)) return false;

    size_t header = findSection(section);
    if (header == npos) {
        // A new section at the end, its keys as given: none of them is
        // looked up, so names that differ only in case stay apart.
        terminateLast();
        if (!entries.empty() && !lines_.empty() && !trim(lines_.back().raw).empty()) {
            Line blank;
            blank.eol = "\r\n";
            lines_.push_back(blank);
        }
        lines_.push_back(sectionLine(section));
        // The 0 is only a placeholder until renumber() sets the real header index.
        for (const auto& [k, v] : entries) lines_.push_back(keyLine(k, v, 0));
        renumber();
        return true;
    }
    // Keep the first occurrence's header (and its comments) in place; drop
    // its keys and every later section of the same name.
    std::vector<Line> kept;
    kept.reserve(lines_.size() + entries.size());
    bool inLater = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        // Decided afresh at each header, so a section of another name that follows a dropped one
        // is kept.
        if (l.kind == Kind::Section) inLater = i != header && iequal(l.name, section);
        if (inLater) continue;
        // l.section and i both count in the old order, which lines_ keeps until the loop is over.
        // Blank lines and comments stay, and come after the new keys.
        if (l.kind == Kind::Key && l.section == header) continue;
        kept.push_back(std::move(l));
        if (i == header) {
            if (kept.back().eol.empty()) kept.back().eol = "\r\n";
            for (const auto& [k, v] : entries) kept.push_back(keyLine(k, v, 0));
        }
    }
    lines_ = std::move(kept);
    renumber();
    return true;
}

// --- IniFile ---------------------------------------------------------------

IniFile::IniFile(std::string fileName, Access access)
    : fileName_(std::move(fileName)), access_(access)
{
}

bool IniFile::storableSection(std::string_view name)
{
    // Mirrors parse: a ']' would end the name early and blanks at its ends would be trimmed, so
    // the section would not be found under this name again.
    return !name.empty() && !hasLineBreakOrNul(name) && name.find(']') == std::string_view::npos &&
           !isBlank(name.front()) && !isBlank(name.back());
}

bool IniFile::storableKey(std::string_view name)
{
    // An '=' would split the key early, a leading ';' makes the line a comment, a leading '[' can
    // make it a header, and blanks at the ends would be trimmed.
    return !name.empty() && !hasLineBreakOrNul(name) && name.find('=') == std::string_view::npos &&
           name.front() != ';' && name.front() != '[' && !isBlank(name.front()) &&
           !isBlank(name.back());
}

// Blanks and quotes need no refusal, because encodeValue preserves them.
bool IniFile::storableValue(std::string_view value) { return !hasLineBreakOrNul(value); }

// Takes an optional sign, then decimal digits or '$' with one to eight hex digits. The whole text
// must match, so a bare sign, a blank or a trailing letter gives none.
std::optional<int> IniFile::parseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    if (text.front() == '$') {
        text.remove_prefix(1);
        if (text.empty() || text.size() > 8) return std::nullopt;
        uint32_t v = 0;
        for (char c : text) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            v = v * 16 + uint32_t(d);
        }
        // Eight hex digits cover the whole 32-bit pattern ("$FFFFFFFF" is -1).
        int32_t s = static_cast<int32_t>(v);
        // Negating the unsigned value wraps instead of overflowing: "-$1" becomes 0xFFFFFFFF,
        // which is -1.
        return negative ? static_cast<int32_t>(0u - v) : s;
    }
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // One past INT_MAX is let through because "-2147483648" needs it before the sign is
        // applied; without the minus, the range check below refuses it. Testing at each digit also
        // keeps v from overflowing on long input.
        if (v > int64_t(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

IniDocument IniFile::load() const
{
    IniDocument doc;
    load(doc);
    return doc;
}

bool IniFile::load(IniDocument& doc) const
{
    std::string text;
    const FileReadStatus status = ReadRegularFile(fileName_, text, SIZE_MAX);
    doc.parse(text);
    // A missing file counts as an empty document, so Update can create it. Any other failure makes
    // Update stop before it writes over content it could not read.
    return status == FileReadStatus::Ok || status == FileReadStatus::Missing;
}

bool IniFile::save(const IniDocument& doc) const
{
    return replaceFileContent(fileName_, doc.text(), access_ == Private ? 0600 : 0644,
                              access_ == Private);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const
{
    auto v = load().value(section, key);
    return v ? *v : std::string(def);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    auto v = load().value(section, key);
    if (!v) return def;
    // A value that is present but is no integer gives def too.
    return parseInteger(*v).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any nonzero number is true. A word such as "true" does not parse and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section, KeyMatch match) const
{
    return load().keys(section, match);
}

std::vector<std::string> IniFile::ReadSections() const { return load().sections(); }

bool IniFile::SectionExists(std::string_view section) const { return load().hasSection(section); }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return load().value(section, key).has_value();
}

// Each call reads the whole file and may rewrite it, so edits that belong together should share
// one change. When change returns false, nothing is saved and Update fails as well.
bool IniFile::Update(const std::function<bool(IniDocument&)>& change)
{
    IniDocument doc;
    if (!load(doc)) return false;
    std::string before = doc.text();
    if (!change(doc)) return false;
    // Nothing changed: nothing to write, and no empty file made.
    if (doc.text() == before) return true;
    return save(doc);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    return Update([&](IniDocument& d) { return d.set(section, key, value); });
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::EraseSection(std::string_view section)
{
    return Update([&](IniDocument& d) {
        d.eraseSection(section);
        return true;
    });
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    return Update([&](IniDocument& d) {
        d.eraseKey(section, key);
        return true;
    });
}

// --- replacing a file ------------------------------------------------------

bool replaceFileContent(const std::string& path, std::string_view content, mode_t createMode,
                        bool forceMode)
{
    // The replacement keeps the old file's mode, so a private file is made
    // private before anything secret is written into it.
    if (forceMode) {
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode) && (st.st_mode & 07777) != createMode &&
                ::chmod(path.c_str(), createMode) != 0)
                return false;
        } else {
            // O_EXCL fails if a file has appeared since stat, rather than accept one whose mode
            // was not checked. The empty file exists to carry its mode over to the replacement.
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
            if (fd < 0) return false;
            ::close(fd);
        }
    }
    SafeSaveOptions options;
    options.tempExt = ".$$$";
    options.backup = BackupMode::None;
    options.onNameClash = NameClashMode::Append;
    try {
        // safeSave reports failure by throwing, while callers of this function get a bool;
        // exceptions of other types pass through.
        safeSave(path, content, options);
    } catch (const ESafeSaveError&) {
        return false;
    }
    return true;
}

} // namespace velanu
