#pragma once
// USER.INI: the user's tree of tag menus and the tag pairs of its entries.
//
// The tree is plain data here so that the file is read and written without
// a window. A node is a menu (number 0) or a tag entry whose number n names
// its pair in the tag store: the open tag at index 2n - 2, the close tag at
// 2n - 1. Deleting an entry blanks its two strings, so the other numbers stay
// valid until the next read renumbers them.
//
// The file keeps one section per menu: "User" for the top level, then a
// backslash and the menu's name for each level down (User\Lists\Nested).
// Entries are keyed Item<k>, Open<k>, Close<k> by their position k in the
// menu; a missing Item ends the menu, and an entry whose Open and Close are
// both missing ("None") is a submenu. Seven section levels at most.
//
// Because of that format some names and tags cannot be stored and read back
// as they were; CheckEntryName, CheckMenuName and CheckTags tell which, so
// the editor refuses them instead of losing the entries on the next read.
#include "platform/IniFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velanu {

struct TTagNode {
    std::string Name;
    int Number = 0;                   // 0: a menu; n >= 1: tag entry n
    std::vector<TTagNode> Children;   // a menu's entries, in menu order
    bool IsMenu() const { return Number == 0; }
    bool operator==(const TTagNode&) const = default;
};

using TTagTree = std::vector<TTagNode>;     // the top level
using TTagStore = std::vector<std::string>;

struct TUserTagMenus {
    TTagTree Tree;
    TTagStore Store;
    // The file is there but could not be read whole: the tree is empty, and
    // writing it would lose what the file holds.
    bool ReadFailed = false;
};

namespace usertags {
inline constexpr const char* FileName = "USER.INI";
inline constexpr const char* BackupExt = ".BAK";
inline constexpr const char* Root = "User";
inline constexpr const char* None = "None";
// Section levels: the top level and six nested menus. A menu may therefore
// stand at most six levels deep (depth 1 is the top level).
inline constexpr int MaxLevels = 7;
inline constexpr int MaxMenuDepth = MaxLevels - 1;
// A hand-made file can make sibling menus of one name share a section, and
// every copy reads the whole section again; reading stops at these bounds
// rather than exhausting memory.
inline constexpr std::size_t MaxEntries = 16384;
inline constexpr std::size_t MaxTextBytes = 64u << 20;
} // namespace usertags

// The tag pair of entry n, empty where the store has no such strings.
std::string OpenTagOf(const TTagStore& store, int n);
std::string CloseTagOf(const TTagStore& store, int n);
// Appends a pair and gives the new entry's number.
int AppendTagPair(TTagStore& store, const std::string& open, const std::string& close);
// Blanks entry n's strings (the numbers of the others stay valid).
void BlankTagPair(TTagStore& store, int n);
void SetTagPair(TTagStore& store, int n, const std::string& open, const std::string& close);

// The tree and the store as the file holds them; a missing file gives an
// empty tree, and so does one that cannot be read or is no regular file (a
// FIFO is not waited on), with the reason in Refused and ReadFailed set.
TUserTagMenus ReadUserTags(const std::string& fileName, std::string* refused = nullptr);
TUserTagMenus ParseUserTags(const IniDocument& doc);

// The file's content for a tree, built into Doc (normally empty). False
// when a name or tag cannot be stored in the file at all.
bool BuildUserTags(const TTagTree& tree, const TTagStore& store, IniDocument& doc);

// Writes the tree to the file, the previous file kept as USER.BAK beside
// it. An empty tree writes nothing and leaves the file as it is. False with
// Error set when the file could not be written; the old file is then intact.
bool WriteUserTags(const std::string& fileName, const TTagTree& tree, const TTagStore& store,
                   std::string* error = nullptr);

// Why a name or a pair cannot be stored and read back unchanged.
enum class TTagCheck {
    Ok,
    Empty,          // no name at all
    ReservedNone,   // "None" reads as a missing key
    LineBreak,      // a key value cannot hold a line break
    BadMenuChar,    // a backslash or ']' in a menu name, or blanks at its end
    DuplicateMenu,  // a sibling menu of the same name (sections ignore case)
    TooDeep,        // a menu below the deepest section level
};
TTagCheck CheckEntryName(std::string_view name);
TTagCheck CheckMenuName(std::string_view name);
TTagCheck CheckTags(std::string_view open, std::string_view close);
// Section names are compared without regard to ASCII case.
bool SameMenuName(std::string_view a, std::string_view b);

} // namespace velanu
