/*
 * Checks that a tree of user tag menus survives being written to an INI file and read back, and
 * what the reader makes of files written by hand. The tree holds names and pair numbers, the store
 * holds the tag texts, and a number links the two, so the tests compare both or flatten them into
 * one string with dump. Other tests cover the bounds on huge files, the backup, failed writes, and
 * the checks that tell beforehand which names and tags would not read back.
 */
#include "model/UserTags.h"
#include "TempFolder.h"

#include "platform/SafeSave.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace velanu;
using namespace std::string_literals;
using velanu::test::TempFolder;

namespace {

// Menus carry the number 0. A menu without children differs from a tag in nothing else, so tag
// numbers must start at 1.
TTagNode menu(std::string name, std::vector<TTagNode> children = {})
{
    return {std::move(name), 0, std::move(children)};
}
// Number n stands for the n-th pair, which is entries 2n-2 and 2n-1 of the store: tag("Item", 2)
// with {"<B>", "</B>", "<LI>", ""} opens with <LI> and closes with nothing.
TTagNode tag(std::string name, int n) { return {std::move(name), n, {}}; }

// The tree with its pairs written out as text, for comparing whole trees
// read back: "Name" for a menu, "Name=open|close" for a tag, "[...]" around
// a menu's entries.
std::string dump(const TTagTree& tree, const TTagStore& store)
{
    std::string out;
    // Each nested call starts with its own empty string, so commas stand only between siblings.
    for (const TTagNode& n : tree) {
        if (!out.empty()) out += ",";
        out += n.Name;
        if (n.IsMenu())
            out += "[" + dump(n.Children, store) + "]";
        else
            out += "=" + OpenTagOf(store, n.Number) + "|" + CloseTagOf(store, n.Number);
    }
    return out;
}
std::string dump(const TUserTagMenus& m) { return dump(m.Tree, m.Store); }

// Lists the numbers in tree order with a menu's children in brackets, which shows the renumbering
// that dump hides: a menu holding tag 1, followed by tag 2, gives "0 ( 1 ) 2 ".
std::string numbers(const TTagTree& tree)
{
    std::string out;
    for (const TTagNode& n : tree) {
        out += std::to_string(n.Number) + " ";
        if (n.IsMenu()) out += "( " + numbers(n.Children) + ") ";
    }
    return out;
}

TEST(UserTags, WritesTheFileByteForByteAndReadsItBack)
{
    TempFolder dir;
    const TTagTree tree{tag("Bold", 1), menu("Lists", {tag("Item", 2)})};
    const TTagStore store{"<B>", "</B>", "<LI>", ""};
    ASSERT_TRUE(WriteUserTags(dir.file("USER.INI"), tree, store));
    // Each menu has its own section, named by its path from User. Item2=Lists has neither an Open
    // nor a Close line, and that marks it as a submenu; the tag Item keeps its empty Close1 line.
    EXPECT_EQ(dir.read("USER.INI"),
              "[User]\r\nItem1=Bold\r\nOpen1=<B>\r\nClose1=</B>\r\nItem2=Lists\r\n"
              "\r\n[User\\Lists]\r\nItem1=Item\r\nOpen1=<LI>\r\nClose1=\r\n");
    EXPECT_FALSE(dir.exists("USER.BAK"));   // there was no previous file

    const TUserTagMenus back = ReadUserTags(dir.file("USER.INI"));
    EXPECT_EQ(back.Tree, tree);
    EXPECT_EQ(back.Store, store);
}

TEST(UserTags, TreesSurviveAWriteAndARead)
{
    struct Case {
        const char* what;
        TTagTree tree;
        TTagStore store;
    };
    const std::vector<Case> cases{
        {"flat", {tag("a", 1), tag("b", 2), tag("c", 3)}, {"<A>", "</A>", "<B>", "", "", "</C>"}},
        {"a single tag entry among menus",
         {menu("m1"), menu("m2", {menu("m3")}), tag("only", 1)}, {"<X>", "</X>"}},
        {"three levels with entries after the submenus",
         {menu("A", {menu("B", {tag("deep", 1), menu("C", {tag("deeper", 2)})}), tag("after", 3)}),
          tag("top", 4)},
         {"<1>", "</1>", "<2>", "</2>", "<3>", "</3>", "<4>", "</4>"}},
        {"blanks, quotes and 8-bit bytes kept",
         {tag("  spaced ", 1), menu(" lead", {tag("q", 2)})},
         {" <P> ", "\"</P>\"", "\xe9\xa0", "x=y;z"}},
        {"the deepest menus", {menu("1", {menu("2", {menu("3", {menu("4", {menu("5", {menu("6",
             {tag("at level seven", 1)})})})})})})}, {"<7>", "</7>"}},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        ASSERT_TRUE(WriteUserTags(dir.file("USER.INI"), c.tree, c.store)) << c.what;
        const TUserTagMenus back = ReadUserTags(dir.file("USER.INI"));
        // The dumps hold tag texts and not numbers, so this passes even if reading numbers the
        // pairs differently.
        EXPECT_EQ(dump(back), dump(c.tree, c.store)) << c.what;
    }
}

TEST(UserTags, DeletedEntriesAreRenumberedByTheNextRead)
{
    TempFolder dir;
    TTagStore store{"<1>", "</1>", "<2>", "</2>", "<3>", "</3>", "<4>", "</4>"};
    // Blanking leaves the pair's place in the store, so the numbers held by other nodes stay
    // right: "four" is still pair 4.
    BlankTagPair(store, 1);
    BlankTagPair(store, 3);
    const TTagTree tree{menu("M", {tag("four", 4)}), tag("two", 2)};
    ASSERT_TRUE(WriteUserTags(dir.file("USER.INI"), tree, store));
    const TUserTagMenus back = ReadUserTags(dir.file("USER.INI"));
    // Pairs are numbered afresh in the order they are read: "four" inside M becomes 1 and "two"
    // becomes 2. The blanked pairs 1 and 3 belong to no node and are gone from the new store.
    EXPECT_EQ(numbers(back.Tree), "0 ( 1 ) 2 ");
    EXPECT_EQ(back.Store, (TTagStore{"<4>", "</4>", "<2>", "</2>"}));
    // The old store still has four places, blanked ones included, and a new pair goes after them
    // instead of filling a gap.
    EXPECT_EQ(AppendTagPair(store, "<5>", "</5>"), 5);
}

TEST(UserTags, ReadingFollowsTheFileRules)
{
    struct Case {
        const char* what;
        // A std::string, since the junk case holds a zero byte that would end a plain C string
        // early.
        std::string file;
        std::string tree;
    };
    // An entry is a submenu only when both tags are missing or None; one real tag makes it a tag
    // with the other side empty. In the junk case "Item1 = a = b " splits at its first equals sign
    // and loses its outer blanks, so the name is "a = b", and having no tags it opens the section
    // [User\a = b].
    const std::vector<Case> cases{
        {"no file at all", "", ""},
        {"None and None is a submenu",
         "[User]\nItem1=X\nOpen1=None\nClose1=None\nItem2=t\nOpen2=<T>\n", "X[],t=<T>|"},
        {"one missing tag reads as None, that is empty",
         "[User]\nItem1=a\nClose1=</A>\nItem2=b\nOpen2=None\nClose2=</B>\n", "a=|</A>,b=|</B>"},
        {"an entry named None ends its menu",
         "[User]\nItem1=a\nOpen1=<A>\nItem2=None\nOpen2=<N>\nItem3=c\nOpen3=<C>\n", "a=<A>|"},
        {"a gap in the numbers ends the menu",
         "[User]\nItem1=a\nOpen1=<A>\nItem3=c\nOpen3=<C>\n", "a=<A>|"},
        {"two sibling menus of one name read the same section",
         "[User]\nItem1=M\nItem2=m\n[User\\M]\nItem1=x\nOpen1=<X>\n", "M[x=<X>|],m[x=<X>|]"},
        {"keys and sections without regard to case, the first line of a key winning",
         "[USER]\nITEM1=a\nopen1=<A>\nOpen1=<Z>\n[user]\nItem1=shadowed\nItem2=b\nOpen2=<B>\n",
         "a=<A>|,b=<B>|"},
        {"menus below the deepest level are left out",
         "[User]\nItem1=1\n[User\\1]\nItem1=2\n[User\\1\\2]\nItem1=3\n[User\\1\\2\\3]\nItem1=4\n"
         "[User\\1\\2\\3\\4]\nItem1=5\n[User\\1\\2\\3\\4\\5]\nItem1=6\n"
         "[User\\1\\2\\3\\4\\5\\6]\nItem1=7\nItem2=t\nOpen2=<T>\n[User\\1\\2\\3\\4\\5\\6\\7]\n"
         "Item1=lost\nOpen1=<L>\n",
         "1[2[3[4[5[6[t=<T>|]]]]]]"},
        {"junk between the lines is passed over",
         "\xff\xfe garbage\n[User\nItem1\n=x\n[User]\n;Item1=c\r\n\0\x01\n"
         "Item1 = a = b \nItem2=q\nOpen2=\"<Q>\"\n[]\n[User\\a = b]\nItem1=in\nOpen1=<I>\n"s,
         "a = b[in=<I>|],q=<Q>|"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // Empty text stands for a missing file, so none is created.
        if (!c.file.empty()) dir.put("USER.INI", c.file);
        EXPECT_EQ(dump(ReadUserTags(dir.file("USER.INI"))), c.tree) << c.what;
    }
}

TEST(UserTags, HugeHandMadeFilesAreReadUpToABound)
{
    // Fifty menus of one name on each of six levels would be 50^6 nodes.
    std::string file;
    std::string section = "User";
    // The fifty entries of a level all lead to the same next section, so a few hundred lines
    // describe a tree that multiplies by fifty at each level.
    for (int level = 0; level < 7; ++level) {
        file += "[" + section + "]\n";
        for (int k = 1; k <= 50; ++k) file += "Item" + std::to_string(k) + "=m\n";
        section += "\\m";
    }
    const TUserTagMenus m = ParseUserTags(IniDocument(file));
    size_t count = 0;
    // Walks the tree with a list of its own instead of recursion. The pointers stay valid because
    // the tree is not changed meanwhile.
    std::vector<const TTagTree*> todo{&m.Tree};
    while (!todo.empty()) {
        const TTagTree* t = todo.back();
        todo.pop_back();
        count += t->size();
        for (const TTagNode& n : *t) todo.push_back(&n.Children);
    }
    EXPECT_GT(count, 0u);
    EXPECT_LE(count, usertags::MaxEntries);

    // A long flat menu is read up to the bound, in order.
    std::string flat = "[User]\n";
    for (int k = 1; k <= 20000; ++k)
        flat += "Item" + std::to_string(k) + "=e" + std::to_string(k) + "\nOpen" + std::to_string(k) + "=<" +
                std::to_string(k) + ">\n";
    const TUserTagMenus f = ParseUserTags(IniDocument(flat));
    // Fatal, because back() below needs a tree that is not empty. It also shows that 20000 entries
    // are more than the bound.
    ASSERT_EQ(f.Tree.size(), usertags::MaxEntries);
    EXPECT_EQ(f.Tree.back().Name, "e" + std::to_string(usertags::MaxEntries));
    EXPECT_EQ(OpenTagOf(f.Store, f.Tree.back().Number), "<" + std::to_string(usertags::MaxEntries) + ">");
}

TEST(UserTags, EachWriteKeepsThePreviousFileAsTheBackup)
{
    TempFolder dir;
    // The old backup is there to be replaced: afterwards USER.BAK must hold the previous USER.INI,
    // not this text.
    dir.put("USER.BAK", "stale");
    dir.put("USER.INI", "[User]\r\nItem1=old\r\nOpen1=<O>\r\nClose1=\r\n");
    ASSERT_TRUE(WriteUserTags(dir.file("USER.INI"), {tag("new", 1)}, {"<N>", ""}));
    EXPECT_EQ(dir.read("USER.BAK"), "[User]\r\nItem1=old\r\nOpen1=<O>\r\nClose1=\r\n");
    EXPECT_EQ(dir.read("USER.INI"), "[User]\r\nItem1=new\r\nOpen1=<N>\r\nClose1=\r\n");
}

TEST(UserTags, AnEmptiedTreeLeavesTheOldFile)
{
    TempFolder dir;
    dir.put("USER.INI", "[User]\r\nItem1=kept\r\n");
    // An empty tree counts as success but writes nothing, even with tags left in the store, so no
    // backup is made either.
    EXPECT_TRUE(WriteUserTags(dir.file("USER.INI"), {}, {"<A>", "</A>"}));
    EXPECT_EQ(dir.read("USER.INI"), "[User]\r\nItem1=kept\r\n");
    EXPECT_FALSE(dir.exists("USER.BAK"));
}

// Fails the rename and nothing else, so a save does its earlier work and breaks at the step that
// would put the new file in place. It sets errno as the real call does.
class FailingRename : public FileOps {
public:
    int rename(const char*, const char*) override
    {
        errno = EIO;
        return -1;
    }
};

TEST(UserTags, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    TempFolder dir;
    const std::string old = "[User]\r\nItem1=old\r\nOpen1=<O>\r\nClose1=\r\n";
    dir.put("USER.INI", old);
    FailingRename ops;
    std::string error;
    {
        FileOpsScope scope(ops);
        EXPECT_FALSE(WriteUserTags(dir.file("USER.INI"), {tag("new", 1)}, {"<N>", ""}, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.read("USER.INI"), old);

    // A value the file cannot hold is refused before anything is touched.
    error.clear();
    // The failing operations are no longer in force here, so the refusal comes from the line break
    // in the tag.
    EXPECT_FALSE(WriteUserTags(dir.file("USER.INI"), {tag("new", 1)}, {"<N>\n<M>", ""}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.read("USER.INI"), old);
}

TEST(UserTags, NamesAndTagsThatWouldNotReadBackAreTold)
{
    struct Case {
        std::string name;
        TTagCheck asEntry, asMenu;
    };
    // A menu name is held to more than an entry name, because it also becomes part of a section
    // header: a\b would read as menu b inside a, and brackets delimit the header. Only the exact
    // spelling None is reserved; "none" passes.
    const std::vector<Case> names{
        {"Bold", TTagCheck::Ok, TTagCheck::Ok},
        {" lead", TTagCheck::Ok, TTagCheck::Ok},
        {"none", TTagCheck::Ok, TTagCheck::Ok},
        {"", TTagCheck::Empty, TTagCheck::Empty},
        {"None", TTagCheck::ReservedNone, TTagCheck::ReservedNone},
        {"a\nb", TTagCheck::LineBreak, TTagCheck::LineBreak},
        {"a\\b", TTagCheck::Ok, TTagCheck::BadMenuChar},
        {"[x]", TTagCheck::Ok, TTagCheck::BadMenuChar},
        {"trail ", TTagCheck::Ok, TTagCheck::BadMenuChar},
    };
    for (const Case& c : names) {
        EXPECT_EQ(CheckEntryName(c.name), c.asEntry) << c.name;
        EXPECT_EQ(CheckMenuName(c.name), c.asMenu) << c.name;
    }
    EXPECT_EQ(CheckTags("<B>", ""), TTagCheck::Ok);
    EXPECT_EQ(CheckTags("None", "</B>"), TTagCheck::ReservedNone);
    EXPECT_EQ(CheckTags("", "None"), TTagCheck::ReservedNone);
    EXPECT_EQ(CheckTags("<B>", "a\rb"), TTagCheck::LineBreak);
    EXPECT_TRUE(SameMenuName("Lists", "lISTS"));
    EXPECT_FALSE(SameMenuName("Lists", "List"));
    EXPECT_FALSE(SameMenuName("\xe9", "\xc9"));   // only ASCII folds, as section names do
}

} // namespace
