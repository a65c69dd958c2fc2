/*
 * Checks the INI reader and writer on real files: what is read from odd or damaged text, and which
 * bytes a write may change. IniFile works on the file by path, while IniDocument holds the text
 * and does the edits, several of them in one write through Update. The fixture puts bytes into a
 * scratch file, lets an IniFile act on it, and compares the bytes afterwards. Failing file
 * operations show that a file not read whole is never overwritten, and random edits compare the
 * document with a simple model.
 */
#include "platform/IniFile.h"
#include "platform/SafeSave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace velanu;
namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Tests also call this after an IniFile has been made on the same path and expect it to see
    // the new bytes, so an IniFile must not go on answering from text it read earlier.
    void put(const std::string& bytes) { test::writeFile(path_, bytes); }
    std::string bytes() const { return test::readFile(path_); }

    test::TempDir dir_{"ini"};
    // Built from dir_, which must therefore stay declared above it.
    std::string path_ = dir_.file("TEST.INI");
};

} // namespace

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadString("Sitevane", "FontName", "arial"), "arial");
    EXPECT_EQ(ini.ReadInteger("Sitevane", "Width", 608), 608);
    EXPECT_TRUE(ini.ReadBool("Sitevane", "WordWrap", true));
    EXPECT_TRUE(ini.ReadSection("AllHTML").empty());
    // Removing what is not there counts as success, and must not create the file just to say so.
    EXPECT_TRUE(ini.EraseSection("OpenProject1Files"));
    EXPECT_TRUE(ini.DeleteKey("Sitevane", "Width"));
    EXPECT_FALSE(fs::exists(path_));   // reading and erasing nothing make no file

    ASSERT_TRUE(ini.WriteInteger("Sitevane", "Width", 700));
    ASSERT_TRUE(ini.WriteString("Sitevane", "FontName", "Courier New"));
    ASSERT_TRUE(ini.WriteString("Browsers", "Netscape", "None"));
    // New lines end in CR LF, and a blank line is put before a section added to a file that
    // already has text.
    EXPECT_EQ(bytes(), "[Sitevane]\r\nWidth=700\r\nFontName=Courier New\r\n\r\n"
                       "[Browsers]\r\nNetscape=None\r\n");
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    struct Case { const char* stored; int def; int asInt; bool asBool; };
    // A dollar sign starts a hex number, taken as a 32-bit pattern: $FFFFFFFF is -1 as a signed
    // integer. Text that is not wholly a number, such as 12abc, or that does not fit, gives the
    // default and not the part that could be read.
    const Case cases[] = {
        {"12", 5, 12, true},
        {"-7", 5, -7, true},
        {"0", 5, 0, false},
        {"2", 0, 2, true},           // any value but 0 is True
        {"$1F", 5, 31, true},
        {"$ff", 5, 255, true},
        {"$FFFFFFFF", 5, -1, true},  // the whole 32-bit pattern
        {"-$10", 5, -16, true},
        {"yes", 1, 1, true},         // not a number: the default
        {"yes", 0, 0, false},
        {"", 9, 9, true},
        {"12abc", 3, 3, true},
        {"$", 4, 4, true},
        {"$123456789", 4, 4, true},  // more than 32 bits
        {"2147483647", 0, 2147483647, true},
        {"-2147483648", 0, -2147483647 - 1, true},
        {"2147483648", 6, 6, true},  // out of range
        {" 42 ", 0, 42, true},       // blanks around a value do not count
    };
    for (const Case& c : cases) {
        put(std::string("[S]\r\nK=") + c.stored + "\r\n");
        IniFile ini(path_);
        EXPECT_EQ(ini.ReadInteger("S", "K", c.def), c.asInt) << c.stored;
        // The Boolean default follows the integer one, so "12abc" with default 3 reads as true,
        // and "yes" with default 0 as false.
        EXPECT_EQ(ini.ReadBool("S", "K", c.def != 0), c.asBool) << c.stored;
    }
    // A Boolean read from "2" is written back as "1".
    put("[S]\r\nK=2\r\n");
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteBool("S", "K", ini.ReadBool("S", "K", false)));
    EXPECT_EQ(bytes(), "[S]\r\nK=1\r\n");
    ASSERT_TRUE(ini.WriteBool("S", "K", false));
    EXPECT_EQ(ini.ReadString("S", "K", ""), "0");
}

TEST_F(IniFileTest, NamesIgnoreCaseAndUpdatesStayInPlace)
{
    const std::string before =
        "; settings\n"
        "[SiteVane]\n"
        "Width = 608\n"
        "Height=228\n"
        "\n"
        "[Editor]\r\n"
        "Case Style=2\r\n";
    put(before);
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadInteger("sitevane", "WIDTH", 0), 608);
    EXPECT_EQ(ini.ReadInteger("EDITOR", "case style", 0), 2);

    // Only the changed line is rewritten; the key keeps its spelling and
    // every other byte (comment, LF ends, blank line) stays.
    ASSERT_TRUE(ini.WriteInteger("SITEVANE", "width", 700));
    // "Width = 608" becomes "Width=700": the blanks around the equals sign go, since the line is
    // written anew, but its LF end is kept.
    EXPECT_EQ(bytes(),
              "; settings\n[SiteVane]\nWidth=700\nHeight=228\n\n[Editor]\r\nCase Style=2\r\n");

    // A new key goes after the last key of its section, before the blank line.
    ASSERT_TRUE(ini.WriteString("sitevane", "FontName", "arial"));
    // An added line ends in CR LF even among lines that end in LF.
    EXPECT_EQ(bytes(), "; settings\n[SiteVane]\nWidth=700\nHeight=228\nFontName=arial\r\n\n"
                       "[Editor]\r\nCase Style=2\r\n");
    EXPECT_EQ(ini.ReadSection("SITEVANE"),
              (std::vector<std::string>{"Width", "Height", "FontName"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"SiteVane", "Editor"}));
}

TEST_F(IniFileTest, KeyOrderIsFileOrderAndPathKeysRoundTrip)
{
    IniFile ini(path_);
    // Here the keys are file names and the values are empty, so slashes, backslashes, inner blanks
    // and 8-bit bytes all have to pass through a key unharmed.
    const std::vector<std::string> names = {
        "/home/ann/My Site/z.htm", "news\\index.htm", "/home/ann/My Site/a b/c.html",
        "A.htm", "\xE9t\xE9.htm"};
    for (const auto& n : names) ASSERT_TRUE(ini.WriteString("OpenProject1Files", n, ""));
    EXPECT_EQ(ini.ReadSection("OpenProject1Files"), names);
    EXPECT_TRUE(ini.ValueExists("openproject1files", "news\\INDEX.htm"));

    ASSERT_TRUE(ini.EraseSection("OPENPROJECT1FILES"));
    EXPECT_FALSE(ini.SectionExists("OpenProject1Files"));
    EXPECT_TRUE(ini.ReadSection("OpenProject1Files").empty());
}

TEST_F(IniFileTest, ListsOfFileNamesTellNamesApartByCase)
{
    put("[AllHTML]\r\nIndex.htm=\r\n");
    IniFile ini(path_);
    // Both edits work on one document. With exact matching the first finds only Index.htm and adds
    // index.htm as a second line; the second finds its own spelling and adds nothing.
    ASSERT_TRUE(ini.Update([](IniDocument& d) {
        return d.set("allhtml", "index.htm", "", KeyMatch::Exact) &&
               d.set("AllHTML", "Index.htm", "", KeyMatch::Exact);
    }));
    EXPECT_EQ(bytes(), "[AllHTML]\r\nIndex.htm=\r\nindex.htm=\r\n");
    EXPECT_EQ(ini.ReadSection("ALLHTML", KeyMatch::Exact),
              (std::vector<std::string>{"Index.htm", "index.htm"}));
    // Every other reader keeps the format's rule: the first of the two wins.
    EXPECT_EQ(ini.ReadSection("AllHTML"), std::vector<std::string>{"Index.htm"});
    // Without exact matching INDEX.HTM fits both lines; the first one takes the value and keeps
    // its spelling.
    ASSERT_TRUE(ini.WriteString("AllHTML", "INDEX.HTM", "x"));
    EXPECT_EQ(bytes(), "[AllHTML]\r\nIndex.htm=x\r\nindex.htm=\r\n");
}

TEST_F(IniFileTest, AFifoInTheFilesPlaceReadsAsNoFileWithoutWaiting)
{
    test::makeFifo(path_);
    // Opening a FIFO for reading normally waits until something opens it for writing, so the
    // watchdog is there to end a test that would otherwise hang.
    test::Watchdog watchdog(20);
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadInteger("Sitevane", "ProjectCount", 7), 7);
    EXPECT_TRUE(ini.ReadSection("AllHTML").empty());
}

TEST_F(IniFileTest, ValuesReadBackAsWritten)
{
    IniFile ini(path_);
    // Several of these would be changed by a plain read, which strips outer blanks and one
    // matching pair of quotes. The writer has to store "quoted" and "  padded  " so that the
    // stripping gives back exactly what was passed in.
    const std::string values[] = {
        "onMouseOver=\"window.status='Velanu says hello!'; return true\"",
        "\"quoted\"",
        "'single'",
        "\"",
        "  padded  ",
        "\tTab",
        "a=b=c",
        "; not a comment",
        "[not a section]",
        std::string(5000, 'x'),
        "\x01\x7F\x80\xFF bytes",
        "",
    };
    for (const auto& v : values) {
        ASSERT_TRUE(ini.WriteString("UserDefined", "OpenTag4", v));
        EXPECT_EQ(ini.ReadString("UserDefined", "OpenTag4", "def"), v);
    }
    // What the format cannot carry is refused and changes nothing.
    const std::string kept = bytes();
    EXPECT_FALSE(ini.WriteString("UserDefined", "OpenTag4", "two\r\nlines"));
    // The length is given because the text holds a zero byte; without it the string would end at
    // "nul" and be accepted.
    EXPECT_FALSE(ini.WriteString("UserDefined", "OpenTag4", std::string("nul\0x", 5)));
    EXPECT_FALSE(ini.WriteString("AllHTML", "a=b.htm", ""));
    EXPECT_FALSE(ini.WriteString("AllHTML", ";x.htm", ""));
    EXPECT_FALSE(ini.WriteString("AllHTML", " lead.htm", ""));
    EXPECT_FALSE(ini.WriteString("All]HTML", "x", ""));
    EXPECT_FALSE(ini.WriteString("AllHTML", "", ""));
    EXPECT_EQ(bytes(), kept);
}

TEST_F(IniFileTest, QuotesWrittenByHandAreStripped)
{
    // Only a matching pair of quotes is taken off, so the single quote mark of C stays. D is
    // present with an empty value, which is an answer, so its default is not used.
    put("[S]\r\nA=\"x y\"\r\nB='z'\r\nC=\"unbalanced\r\nD=\"\"\r\nE=  spaced out  \r\n");
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadString("S", "A", ""), "x y");
    EXPECT_EQ(ini.ReadString("S", "B", ""), "z");
    EXPECT_EQ(ini.ReadString("S", "C", ""), "\"unbalanced");
    EXPECT_EQ(ini.ReadString("S", "D", "def"), "");
    EXPECT_EQ(ini.ReadString("S", "E", ""), "spaced out");
}

TEST_F(IniFileTest, MalformedFilesReadWhatCanBeRead)
{
    // The file starts with a UTF-8 byte order mark, which must not hide the first header. The
    // unterminated header opens no section, so Height still belongs to Sitevane.
    std::string junk = "\xEF\xBB\xBF[Sitevane]\n"
                       "Width=700\n"
                       "this line has no equals sign\n"
                       "=value without key\n"
                       "[unterminated header\n"
                       "Height=300\n"
                       "[AllHTML]\n"
                       "a.htm=\n"
                       "A.HTM=duplicate key\n"
                       "[allhtml]\n"
                       "b.htm=\n"
                       "a.htm=shadowed\n";
    // Ten bytes, counted by hand because of the zero byte inside the key.
    junk += std::string("bin\0ary=\x01\x02", 10) + "\n";
    junk += std::string(200000, 'L') + "=long line\n";
    junk += "[Sitevane]\nWidth=999\nFontSize=12";   // duplicate section, no final line end
    put(junk);
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadInteger("Sitevane", "Width", 0), 700);       // the first wins
    EXPECT_EQ(ini.ReadInteger("Sitevane", "Height", 0), 300);
    EXPECT_EQ(ini.ReadInteger("Sitevane", "FontSize", 0), 12);     // later duplicate still read
    const auto keys = ini.ReadSection("AllHTML");
    // Both AllHTML sections are read as one list. A.HTM and the second a.htm repeat the first key,
    // which leaves a.htm, b.htm, the key with the zero byte and the long one. The check is fatal
    // because the lines below index the list.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], "a.htm");
    EXPECT_EQ(keys[1], "b.htm");
    EXPECT_EQ(keys[2], std::string("bin\0ary", 7));
    EXPECT_EQ(keys[3].size(), 200000u);
    // The first a.htm has an empty value, and that wins over the default and over the later
    // "shadowed".
    EXPECT_EQ(ini.ReadString("AllHTML", "a.htm", "x"), "");

    // A write touches only its line; the junk stays byte for byte.
    ASSERT_TRUE(ini.WriteInteger("Sitevane", "Height", 301));
    // Old and new text have the same length, and everything else is compared as it was, including
    // the duplicates and the missing final line end.
    std::string expected = junk;
    expected.replace(expected.find("Height=300"), 10, "Height=301");
    EXPECT_EQ(bytes(), expected);

    // A new key joins the first section of its name.
    ASSERT_TRUE(ini.WriteString("Sitevane", "Colour", "1"));
    EXPECT_EQ(ini.ReadString("Sitevane", "Colour", ""), "1");
    // The key goes after Height, the last key of the first Sitevane section, and not into the
    // later one at the end of the file.
    EXPECT_NE(bytes().find("Height=301\nColour=1\r\n[AllHTML]\n"), std::string::npos);

    // A last line without its end gets one before a line is added after it.
    put("[S]\r\nK=1");
    ASSERT_TRUE(ini.WriteString("S", "J", "2"));
    EXPECT_EQ(bytes(), "[S]\r\nK=1\r\nJ=2\r\n");
    put("K=orphan\r\n[S]");
    EXPECT_EQ(ini.ReadString("S", "K", "none"), "none");   // a key above every section is no key
    ASSERT_TRUE(ini.WriteString("S", "K", "1"));
    EXPECT_EQ(bytes(), "K=orphan\r\n[S]\r\nK=1\r\n");
}

TEST_F(IniFileTest, EraseAndReplaceCoverEveryDuplicateSection)
{
    put("[AllHTML]\r\na.htm=\r\n[Other]\r\nk=v\r\n[allhtml]\r\nb.htm=\r\n");
    IniFile ini(path_);
    // The new list goes where the first AllHTML stood and the second section is removed; otherwise
    // b.htm would still be read as part of the list.
    ASSERT_TRUE(ini.Update([](IniDocument& d) {
        return d.replaceSection("AllHTML", {{"c.htm", ""}, {"a.htm", ""}});
    }));
    EXPECT_EQ(bytes(), "[AllHTML]\r\nc.htm=\r\na.htm=\r\n[Other]\r\nk=v\r\n");
    ASSERT_TRUE(ini.DeleteKey("allhtml", "C.HTM"));
    EXPECT_EQ(ini.ReadSection("AllHTML"), std::vector<std::string>{"a.htm"});

    put("[AllHTML]\r\na.htm=\r\n[Other]\r\nk=v\r\n[allhtml]\r\nb.htm=\r\n");
    ASSERT_TRUE(ini.EraseSection("AllHTML"));
    EXPECT_EQ(bytes(), "[Other]\r\nk=v\r\n");
    // A key with a line break is refused. The callback passes that false on, and Update then
    // writes nothing.
    EXPECT_FALSE(ini.Update([](IniDocument& d) { return d.replaceSection("New", {{"x\ny", ""}}); }));
    EXPECT_EQ(bytes(), "[Other]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WritesReplaceTheFileAndKeepItsMode)
{
    // The mode differs from what a private file gets, so the checks below can tell a kept mode
    // from a set one.
    put("[S]\r\nK=1\r\n");
    ::chmod(path_.c_str(), 0640);
    std::string link = dir_.file("LINK.INI");
    fs::create_symlink(path_, link);
    IniFile viaLink(link);
    // A write replaces the file, so it must act on the link's target; replacing the path itself
    // would leave a plain file where the link was and the target unchanged.
    ASSERT_TRUE(viaLink.WriteString("S", "K", "2"));
    EXPECT_TRUE(fs::is_symlink(link));                     // the link stays a link
    EXPECT_EQ(IniFile(path_).ReadString("S", "K", ""), "2");
    struct stat st{};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary is left behind.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir_.path())) { (void)e; ++files; }
    // The two are TEST.INI and LINK.INI; the private file is made only afterwards.
    EXPECT_EQ(files, 2);

    // A private file is owner-only, whether new or already there.
    IniFile priv(dir_.file("VELANU.INI"), IniFile::Private);
    ASSERT_TRUE(priv.WriteString("Project1", "Password", "x"));
    ASSERT_EQ(::stat(priv.FileName().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The same file was 0640 a moment ago: opened as Private, it loses the group's access at the
    // next write.
    IniFile privExisting(path_, IniFile::Private);
    ASSERT_TRUE(privExisting.WriteString("S", "K", "3"));
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A write into a folder that is not there fails and says so.
    IniFile nowhere(dir_.file("no/such/folder/X.INI"));
    EXPECT_FALSE(nowhere.WriteString("S", "K", "1"));
}

// Fails the n-th read of a file (from its start, so n = 2 is the second
// 64 KiB), or its open, or ends the file early.
class FailingReads : public FileOps {
public:
    // Open fails the open itself, Read fails one read with an error, and Short makes one read
    // report the end of the file too soon.
    enum Kind { Open, Read, Short } kind = Read;
    int at = 1;
    // Counts across calls and is not reset here. The failure comes only when the count equals at,
    // so later reads succeed until a test sets it back to 0.
    int reads = 0;
    int open(const char* p, int f, mode_t m) override
    {
        // Only names ending in .INI are refused, so the opening of other files is left alone.
        if (kind == Open && std::string_view(p).ends_with(".INI")) {
            errno = EACCES;
            return -1;
        }
        return FileOps::open(p, f, m);
    }
    ssize_t pread(int fd, void* b, size_t n, off_t o) override
    {
        if (kind != Open && ++reads == at) {
            // Zero bytes is how a read reports the end of the file. It is no error, so the reader
            // can notice the loss only by comparing with the size it expected.
            if (kind == Short) return 0;
            errno = EIO;
            return -1;
        }
        return FileOps::pread(fd, b, n, o);
    }
};

TEST_F(IniFileTest, AFileThatCannotBeReadWholeIsNeverReplaced)
{
    // 200,000 bytes of a project's list: a failed read must not become the
    // next write's whole file.
    std::string text = "[AllHTML]\r\n";
    // The list has to be longer than one 64 KiB read, or the cases that fail the second read would
    // never reach it.
    for (int i = 0; text.size() < 200000; ++i) text += "page" + std::to_string(i) + ".htm=\r\n";
    put(text);
    const struct {
        const char* what;
        FailingReads::Kind kind;
        int at;
    } cases[] = {
        {"cannot be opened", FailingReads::Open, 0},
        {"first read fails", FailingReads::Read, 1},
        {"a later read fails", FailingReads::Read, 2},
        {"ends early", FailingReads::Short, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingReads ops;
        ops.kind = c.kind;
        ops.at = c.at;
        IniFile ini(path_);
        {
            FileOpsScope scope(ops);
            // A read that fails gives the default, just as a missing file does. Only the writes
            // can tell the caller that something is wrong.
            EXPECT_EQ(ini.ReadString("AllHTML", "page0.htm", "None"), "None");
            // Each operation reads the file from its start, so the count goes back to 0 before
            // every one. Without that the failing read would already be past and the operation
            // would succeed.
            ops.reads = 0;
            EXPECT_FALSE(ini.WriteString("NewHTML", "page0.htm", ""));
            ops.reads = 0;
            // NewHTML is not in the file, yet the answer is false and not the usual success for
            // removing nothing: a file that was not read cannot be said to lack it.
            EXPECT_FALSE(ini.EraseSection("NewHTML"));
            ops.reads = 0;
            EXPECT_FALSE(ini.DeleteKey("AllHTML", "page1.htm"));
            ops.reads = 0;
            EXPECT_FALSE(ini.Update([](IniDocument& d) { return d.set("S", "K", "1"); }));
        }
        EXPECT_EQ(bytes(), text);
        // Nor may a failed write leave a temporary file beside the original.
        EXPECT_EQ(dir_.names(), std::vector<std::string>{"TEST.INI"});
    }
    // Read whole, the same write goes through and keeps every other byte.
    EXPECT_TRUE(IniFile(path_).WriteString("NewHTML", "page0.htm", ""));
    EXPECT_EQ(bytes(), text + "\r\n[NewHTML]\r\npage0.htm=\r\n");
}

// Random edits against a plain model: what the document says after each
// edit, and what its text parses back to, must agree with the model.
TEST(IniDocument, RandomEditsAgreeWithAModel)
{
    struct Entry { std::string key, value; };
    struct Section { std::string name; std::vector<Entry> entries; };
    // Folds ASCII case for the model on its own, without the code under test. The casts matter
    // because tolower is undefined for negative values, which a signed char gives for bytes from
    // 0x80 up.
    auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
        return true;
    };
    const char* sectionNames[] = {"AllHTML", "allhtml", "NewHTML", "Sitevane", "Project1"};
    const char* keyNames[] = {"a.htm", "A.HTM", "news\\b.htm", "/home/x y/c.htm", "Width", "k"};
    const char* values[] = {"", "1", "\"q\"", " pad ", "x=y", "'", "None", "\xFF\xFE"};

    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        // A fixed seed makes each run repeat the same edits, so a reported round and step can be
        // found again. The unsigned product wraps by definition, and the upper bits are used
        // because the lowest bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 20; ++round) {
        // Odd rounds start from a file with a comment and a section, even ones from nothing; the
        // model is given the same start.
        IniDocument doc(round % 2 ? "; header comment\n[Sitevane]\nWidth=5\n" : "");
        std::vector<Section> model;
        if (round % 2) model.push_back({"Sitevane", {{"Width", "5"}}});
        // The pointer goes into the model's vector, so it holds only until a section is added or
        // removed. That is why the code below takes model.back() again after push_back.
        auto findSection = [&](const std::string& s) {
            for (auto& sec : model)
                if (same(sec.name, s)) return &sec;
            return static_cast<Section*>(nullptr);
        };
        for (int step = 0; step < 200; ++step) {
            const std::string s = sectionNames[next(5)];
            const std::string k = keyNames[next(6)];
            const std::string v = values[next(8)];
            switch (next(4)) {
            // Two of the four choices set a value, so sections fill faster than they are emptied.
            case 0:
            case 1: {
                ASSERT_TRUE(doc.set(s, k, v));
                Section* sec = findSection(s);
                if (!sec) {
                    model.push_back({s, {}});
                    sec = &model.back();
                }
                bool found = false;
                for (auto& e : sec->entries)
                    if (same(e.key, k)) { e.value = v; found = true; }
                // An existing key keeps its place and its first spelling; only its value changes.
                // A new one goes last, so the key lists below check order and spelling too.
                if (!found) sec->entries.push_back({k, v});
                break;
            }
            case 2: {
                // The result is not checked, since the key is often not there.
                doc.eraseKey(s, k);
                if (Section* sec = findSection(s))
                    std::erase_if(sec->entries, [&](const Entry& e) { return same(e.key, k); });
                break;
            }
            case 3: {
                if (next(3) == 0) {
                    doc.eraseSection(s);
                    std::erase_if(model, [&](const Section& sec) { return same(sec.name, s); });
                } else {
                    // None of the names in keyNames is z.htm, so the two entries never share a
                    // key.
                    std::vector<std::pair<std::string, std::string>> entries = {{k, v}, {"z.htm", ""}};
                    ASSERT_TRUE(doc.replaceSection(s, entries));
                    Section* sec = findSection(s);
                    if (!sec) {
                        model.push_back({s, {}});
                        sec = &model.back();
                    }
                    sec->entries = {{k, v}, {"z.htm", ""}};
                }
                break;
            }
            }
            // Parsing the text again finds edits that look right in memory but are written so that
            // they read back differently.
            IniDocument reparsed(doc.text());
            for (const IniDocument* d : {&doc, &reparsed}) {
                // AllHTML and allhtml are both asked for and must give the same section. A name
                // the model lacks must give an empty list.
                for (const char* name : sectionNames) {
                    Section* sec = findSection(name);
                    std::vector<std::string> keys;
                    if (sec) {
                        for (auto& e : sec->entries) keys.push_back(e.key);
                    }
                    ASSERT_EQ(d->keys(name), keys) << "round " << round << " step " << step;
                    if (sec) {
                        for (auto& e : sec->entries) ASSERT_EQ(d->value(name, e.key), e.value);
                    }
                }
            }
        }
    }
}
