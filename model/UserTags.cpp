#include "model/UserTags.h"

#include "platform/RegularFile.h"
#include "platform/SafeSave.h"

#include <cerrno>
#include <cstdint>
#include <sstream>
#include <unordered_map>

namespace velanu {

using namespace usertags;

namespace {

std::string key(const char* word, int k) { return word + std::to_string(k); }

size_t openIndex(int n) { return size_t(2) * size_t(n) - 2; }

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The document's keys looked up as IniDocument::value does (names without
// regard to case, the first line of a key winning), but each in constant
// time: a file of many entries would take quadratic time otherwise.
class KeyIndex {
public:
    explicit KeyIndex(const IniDocument& doc)
    {
        doc.forEachKey([this](std::string_view section, std::string_view key, std::string_view value) {
            values_.emplace(id(section, key), std::string(value));
        });
    }
    std::string value(std::string_view section, std::string_view key) const
    {
        auto it = values_.find(id(section, key));
        return it == values_.end() ? std::string(None) : it->second;
    }

private:
    static std::string id(std::string_view section, std::string_view key)
    {
        return lowered(section) + '\0' + lowered(key);
    }
    std::unordered_map<std::string, std::string> values_;
};

// Writes one menu's entries into Section, then each submenu's below it.
bool writeMenu(const TTagTree& nodes, const std::string& section, const TTagStore& store,
               IniDocument& doc)
{
    int k = 0;
    for (const TTagNode& node : nodes) {
        ++k;
        if (!doc.set(section, key("Item", k), node.Name)) return false;
        if (node.IsMenu()) {
            // A same-named sibling shares this section: a key left by its
            // tag entry here must not turn this menu into a tag entry.
            doc.eraseKey(section, key("Open", k));
            doc.eraseKey(section, key("Close", k));
            if (!writeMenu(node.Children, section + "\\" + node.Name, store, doc)) return false;
        } else {
            if (!doc.set(section, key("Open", k), OpenTagOf(store, node.Number))) return false;
            if (!doc.set(section, key("Close", k), CloseTagOf(store, node.Number))) return false;
        }
    }
    return true;
}

} // namespace

std::string OpenTagOf(const TTagStore& store, int n)
{
    return n >= 1 && openIndex(n) < store.size() ? store[openIndex(n)] : std::string();
}

std::string CloseTagOf(const TTagStore& store, int n)
{
    return n >= 1 && openIndex(n) + 1 < store.size() ? store[openIndex(n) + 1] : std::string();
}

int AppendTagPair(TTagStore& store, const std::string& open, const std::string& close)
{
    const int n = int(store.size() / 2) + 1;
    store.resize(openIndex(n));   // an odd leftover string would shift every pair
    store.push_back(open);
    store.push_back(close);
    return n;
}

void SetTagPair(TTagStore& store, int n, const std::string& open, const std::string& close)
{
    if (n < 1) return;
    if (store.size() < openIndex(n) + 2) store.resize(openIndex(n) + 2);
    store[openIndex(n)] = open;
    store[openIndex(n) + 1] = close;
}

void BlankTagPair(TTagStore& store, int n)
{
    if (n >= 1 && openIndex(n) + 1 < store.size()) SetTagPair(store, n, {}, {});
}

TUserTagMenus ParseUserTags(const IniDocument& doc)
{
    TUserTagMenus out;
    struct Level {
        std::string section;
        int counter;
        TTagTree* nodes;
    };
    // Entries are only ever added to the innermost level, so the pointers
    // into the enclosing levels' vectors stay valid.
    const KeyIndex keys(doc);
    std::vector<Level> levels{{Root, 1, &out.Tree}};
    size_t entries = 0, bytes = 0;
    while (!levels.empty()) {
        Level& level = levels.back();
        const std::string name = keys.value(level.section, key("Item", level.counter));
        if (name == None) {
            levels.pop_back();
            if (!levels.empty()) ++levels.back().counter;
            continue;
        }
        const std::string open = keys.value(level.section, key("Open", level.counter));
        const std::string close = keys.value(level.section, key("Close", level.counter));
        bytes += name.size() + open.size() + close.size();
        if (++entries > MaxEntries || bytes > MaxTextBytes) break;
        if (open == None && close == None) {
            if (levels.size() >= size_t(MaxLevels)) {
                // Its entries would lie below the deepest level.
                ++level.counter;
                continue;
            }
            level.nodes->push_back({name, 0, {}});
            Level inner{level.section + "\\" + name, 1, &level.nodes->back().Children};
            levels.push_back(std::move(inner));
            continue;
        }
        const int n = AppendTagPair(out.Store, open == None ? std::string() : open,
                                    close == None ? std::string() : close);
        level.nodes->push_back({name, n, {}});
        ++level.counter;
    }
    return out;
}

TUserTagMenus ReadUserTags(const std::string& fileName, std::string* refused)
{
    std::string text;
    const FileReadStatus status = ReadRegularFile(fileName, text, SIZE_MAX);
    if (status == FileReadStatus::Missing) return {};
    if (status != FileReadStatus::Ok) {
        if (refused) *refused = FileReadMessage(fileName, status, errno);
        TUserTagMenus failed;
        failed.ReadFailed = true;
        return failed;
    }
    return ParseUserTags(IniDocument(text));
}

bool BuildUserTags(const TTagTree& tree, const TTagStore& store, IniDocument& doc)
{
    return writeMenu(tree, Root, store, doc);
}

bool WriteUserTags(const std::string& fileName, const TTagTree& tree, const TTagStore& store,
                   std::string* error)
{
    if (tree.empty()) return true;
    IniDocument doc;
    if (!BuildUserTags(tree, store, doc)) {
        if (error) *error = "A name or a tag cannot be stored in " + fileName + ".";
        return false;
    }
    SafeSaveOptions options;
    options.backupExt = BackupExt;
    options.backup = BackupMode::Keep;
    try {
        safeSave(fileName, doc.text(), options);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

TTagCheck CheckEntryName(std::string_view name)
{
    if (name.empty()) return TTagCheck::Empty;
    if (name == None) return TTagCheck::ReservedNone;
    if (hasLineBreak(name)) return TTagCheck::LineBreak;
    return TTagCheck::Ok;
}

TTagCheck CheckMenuName(std::string_view name)
{
    const TTagCheck c = CheckEntryName(name);
    if (c != TTagCheck::Ok) return c;
    // The name becomes the last part of a section name: a backslash would
    // read as one more level, ']' would end the header, and blanks at the
    // end are trimmed off the header.
    if (name.find_first_of("\\]") != std::string_view::npos || isBlank(name.back()))
        return TTagCheck::BadMenuChar;
    return TTagCheck::Ok;
}

TTagCheck CheckTags(std::string_view open, std::string_view close)
{
    // A "None" tag reads back empty, and two of them read as a submenu.
    if (open == None || close == None) return TTagCheck::ReservedNone;
    if (hasLineBreak(open) || hasLineBreak(close)) return TTagCheck::LineBreak;
    return TTagCheck::Ok;
}

bool SameMenuName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace velanu
