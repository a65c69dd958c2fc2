/*
 * Checks the replacing text engine in two ways: random edits and replacements are compared with a
 * std::string that gets the same changes, and fixed cases pin down error texts, backups and the
 * names left in the directory. A test writes a file into a temporary directory, opens it in a
 * TFastReplacer, edits it, then streams the edited text out or saves and reads the files back. A
 * successful Save closes the file while a failed one keeps file and edits, and the tests rely on
 * both. FailingOps produces the failures, taking the place of the real file operations for the
 * life of a FileOpsScope.
 */
#include "editor/FastFind/FastReplacer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <random>
#include <sys/stat.h>
#include <utime.h>

#include "tests/editor/FastFind/Reference.h"
#include "tests/support/TestFiles.h"

using namespace velanu;
using namespace velanu::testref;
using namespace velanu::test;
namespace fs = std::filesystem;

namespace {

// Streams the range from 0 to Size() out of the engine, so the result includes edits that were not
// saved and leaves the file on disk out of it.
std::string TextOf(TFastReplacer& r) {
    TMemoryStream out;
    r.WriteTo(out, 0, r.Size());
    return out.DataString();
}

// The default alphabet is small so that short patterns hit often. It mixes both cases, word and
// non-word bytes, a byte above 127 and single CR and LF bytes. The alphabet must not be empty,
// because size() - 1 would wrap around; a length of 0 gives an empty text.
std::string RandomText(std::mt19937& rng, int32_t length, const char* alphabet = "abAB _\xC0\r\n") {
    std::string a(alphabet);
    std::uniform_int_distribution<size_t> pick(0, a.size() - 1);
    std::string s(length, ' ');
    for (auto& c : s)
        c = a[pick(rng)];
    return s;
}

// Turns the outcome into a string, so that one comparison checks both that an error was raised and
// what it says. An f that returns normally gives "(no error)", which must therefore differ from
// the messages under test.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Makes the n-th call of one file operation fail, or removes the temporary
// behind the writer's back once it is closed.
class FailingOps : public FileOps {
public:
    std::string failOp;
    int failErrno = EIO;
    bool dropTemporary = false;
    // Calls are counted by operation name, failed ones included, so a test can prove that the step
    // it wanted to break was reached.
    std::map<std::string, int> calls;
    // Remembers the path last opened under a descriptor, since close() is given only the number. A
    // reused descriptor simply overwrites its entry.
    std::map<int, std::string> names;

    // Counts first, then decides. While failOp names an operation, all its calls that get here
    // fail, and errno is set because the caller builds its error from it just as after a real
    // system call.
    bool Fail(const char* op) {
        ++calls[op];
        if (failOp == op) {
            errno = failErrno;
            return true;
        }
        return false;
    }
    int open(const char* p, int f, mode_t m) override {
        if (Fail("open"))
            return -1;
        int fd = FileOps::open(p, f, m);
        names[fd] = p;
        return fd;
    }
    ssize_t write(int fd, const void* b, size_t n) override { return Fail("write") ? -1 : FileOps::write(fd, b, n); }
    int fsync(int fd) override { return Fail("fsync") ? -1 : FileOps::fsync(fd); }
    int close(int fd) override {
        // The real close comes first and its result is what the writer gets, so the writer sees a
        // success and can notice the lost temporary only in a later step.
        int result = FileOps::close(fd);
        if (dropTemporary && names[fd].ends_with(".$$$"))
            ::unlink(names[fd].c_str());
        return result;
    }
    int link(const char* a, const char* b) override { return Fail("link") ? -1 : FileOps::link(a, b); }
    // Only the final rename of the temporary fails (an older backup is
    // moved aside by a rename too).
    int rename(const char* a, const char* b) override {
        // The name test stands before Fail() so that short-circuiting keeps other renames out of
        // both the count and the failure.
        return std::string_view(a).ends_with(".$$$") && Fail("rename") ? -1 : FileOps::rename(a, b);
    }
};

}  // namespace

// Replace all against a plain string replace, then the save: the file gets
// exactly the new bytes and the backup exactly the old ones.
TEST(FastReplacer, ReplaceAllAndSaveAgreeWithPlainReplace) {
    TempDir dir("fastfind");
    std::mt19937 rng(99);
    const auto file = dir / "page.htm";
    const auto backup = dir / "page.bak";
    // Six option sets run against five kinds of replacement below. As 5 and 6 share no factor,
    // round % 5 and round % 6 go through all 30 pairs, and 120 rounds visit a pair four times per
    // window size.
    const uint16_t optionSets[] = {frDown, 0, frDown | frMatchCase, frDown | frWholeWord,
                                   frWholeWord | frMatchCase, frDown | frReplaceAll};
    // Windows of 4 to 64 bytes are smaller than many of the texts, so hits and edits fall across
    // window edges; the default size covers the case where the whole text fits.
    for (uint32_t window : {4u, 16u, 64u, TFastFinder::DefaultBufSize}) {
        for (int round = 0; round < 120; ++round) {
            std::string text = RandomText(rng, std::uniform_int_distribution<int>(0, 400)(rng));
            std::string find = RandomText(rng, std::uniform_int_distribution<int>(1, 3)(rng), "abA ");
            std::string replacement;
            switch (round % 5) {
            case 0: replacement = ""; break;                         // deletes every match
            case 1: replacement = find + "s"; break;                 // begins with the pattern
            case 2: replacement = "x" + find + find; break;          // contains it
            case 3: replacement = RandomText(rng, 70, "xyz"); break; // longer than small windows
            default: replacement = RandomText(rng, std::uniform_int_distribution<int>(1, 5)(rng), "abxB");
            }
            uint16_t options = optionSets[round % std::size(optionSets)];
            // The upper bound is included, so a search may also start exactly at the end of the
            // text, and an empty text gives 0.
            int32_t start = std::uniform_int_distribution<int>(0, text.size())(rng);
            SCOPED_TRACE(::testing::Message() << "window " << window << " round " << round << " options "
                         << options << " find '" << find << "' by '" << replacement << "' from " << start);

            writeFile(file, text);
            // Without this a backup from the round before would still be there, and the check of
            // the backup could not tell whether this round made one.
            fs::remove(backup);
            TFastReplacer replacer;
            replacer.Open(file.string());
            replacer.AllocBuffer(window);
            int32_t expectedCount = 0;
            // The expected text comes from the reference function on a std::string; the member
            // function of the same name is called on the engine below with the same start, pattern
            // and options.
            std::string expected = ReplaceAll(text, start, find, replacement, options, &expectedCount);
            int32_t pos = start;
            ASSERT_EQ(replacer.ReplaceAll(pos, find, replacement, options), expectedCount);
            ASSERT_EQ(replacer.Size(), static_cast<int32_t>(expected.size()));
            ASSERT_EQ(readFile(file), text) << "replace all never touches the file";
            replacer.Save();
            ASSERT_EQ(readFile(file), expected);
            ASSERT_EQ(readFile(backup), text);
            // An empty name is the sign that Save closed the file.
            ASSERT_EQ(replacer.FileName(), "");
        }
    }
}

// Deletes and inserts in random places, many of them next to the pending
// edit, against a std::string.
TEST(FastReplacer, EditsAgreeWithAStringModel) {
    TempDir dir("fastfind");
    std::mt19937 rng(7);
    const auto file = dir / "model.htm";
    for (uint32_t window : {4u, 16u, 64u, 4096u}) {
        for (int round = 0; round < 60; ++round) {
            std::string model = RandomText(rng, std::uniform_int_distribution<int>(0, 300)(rng));
            writeFile(file, model);
            TFastReplacer r;
            r.Open(file.string());
            r.AllocBuffer(window);
            int32_t last = 0;
            for (int op = 0; op < 40; ++op) {
                const int32_t size = static_cast<int32_t>(model.size());
                // Near the last edit most of the time, so that edits join.
                int32_t pos = rng() % 3 ? std::clamp<int32_t>(last + int32_t(rng() % 7) - 3, 0, size)
                                        : int32_t(rng() % (size + 1));
                SCOPED_TRACE(::testing::Message() << "window " << window << " round " << round << " op " << op);
                // At the end of the text there is nothing to delete, so that position goes to the
                // insert branch; this also covers an empty model.
                if (rng() % 2 && pos < size) {
                    // Mostly 1 to 4 bytes, sometimes up to 40, which is more than the smaller
                    // windows hold. The count is cut to what is left after pos, since a deletion
                    // past the end raises an error.
                    int32_t count = std::min<int32_t>(size - pos, 1 + rng() % (rng() % 4 ? 4 : 40));
                    r.Delete(pos, count);
                    model.erase(pos, count);
                } else {
                    // The initial text has no X, Y or Z, so a hit for "XY" below consists of
                    // inserted bytes, possibly from two pieces that edits have brought together.
                    std::string piece = RandomText(rng, 1 + rng() % (rng() % 4 ? 4 : 40), "XYZ");
                    r.Insert(piece.data(), pos, static_cast<int32_t>(piece.size()));
                    model.insert(pos, piece);
                }
                // Kept for the next operation, which lands within three bytes of it two times out
                // of three.
                last = pos;
                ASSERT_EQ(r.Size(), static_cast<int32_t>(model.size()));
                if (rng() % 8 == 0) {
                    // Searching sees every edit at once.
                    int32_t at = 0;
                    bool found = r.Find(at, "XY", frDown | frMatchCase);
                    auto expected = model.find("XY");
                    ASSERT_EQ(found, expected != std::string::npos);
                    if (found) {
                        ASSERT_EQ(at, static_cast<int32_t>(expected));
                    }
                }
            }
            ASSERT_EQ(TextOf(r), model);
        }
    }
}

TEST(FastReplacer, ReplaceAllCases) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        uint16_t options;
        int32_t from;
        const char* expected;
    };
    // The backward case starts at 2, the last byte of "aaa": the hits are at 2, 1 and 0, and
    // stepping to the left of a hit keeps the inserted "aa" from being searched again, giving six
    // letters. An empty pattern matches nothing and leaves the text as it was.
    const Case cases[] = {
        {"cat cat", "cat", "cats", frDown, 0, "cats cats"},
        {"a-b-c-", "-", "", frDown, 0, "abc"},
        // The replacement followed by the rest of the text forms the pattern
        // again before the position the search goes on from.
        {"cabab", "cab", "zzc", frDown, 0, "zzcab"},
        {"aaa", "a", "aa", 0, 2, "aaaaaa"},  // backward, replacement begins with the pattern
        {"cat category cat", "cat", "dog", frDown | frWholeWord, 0, "dog category dog"},
        {"Cat CAT cat", "cat", "x", frDown | frMatchCase, 0, "Cat CAT x"},
        {"Cat CAT cat", "cat", "x", frDown, 4, "Cat x x"},
        {"abc", "", "x", frDown, 0, "abc"},
    };
    TempDir dir("fastfind");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(dir / "a.htm", c.text);
        TFastReplacer r;
        r.Open((dir / "a.htm").string());
        int32_t pos = c.from;
        r.ReplaceAll(pos, c.find, c.replacement, c.options);
        EXPECT_EQ(TextOf(r), c.expected);
    }
}

TEST(FastReplacer, EditsOutsideTheTextRaiseAndChangeNothing) {
    TempDir dir("fastfind");
    writeFile(dir / "a.htm", "0123456789");
    TFastReplacer r;
    r.Open((dir / "a.htm").string());
    // Deleting 3 bytes at 8 would end at 11 in a text of 10. An insert may stand at 10, right
    // behind the last byte, but not at 11.
    EXPECT_EQ(MessageOf([&] { r.Delete(8, 3); }), "Internal Error - Deletion passed End of File");
    EXPECT_EQ(MessageOf([&] { r.Insert("x", 11, 1); }), "Insert past End of File");
    EXPECT_EQ(TextOf(r), "0123456789");

    // An insert at the very end stays in the window.
    r.Insert("ab", 10, 2);
    // The window's end must move along with the text: 10 bytes plus the 2 inserted give 12, where
    // the next insert is then appended.
    EXPECT_EQ(r.WinStart() + static_cast<int32_t>(r.WinCount()), 12);
    r.Insert("c", 12, 1);
    EXPECT_EQ(TextOf(r), "0123456789abc");
}

TEST(FastReplacer, SaveWritesTemporaryThenKeepsTheOldFileAsBackup) {
    TempDir dir("fastfind");
    const auto file = dir / "index.htm";
    writeFile(file, "<p>old</p>");
    // A backup is already there, so the save has to replace it and must not stop at the existing
    // name.
    writeFile(dir / "index.bak", "an older backup");
    ::chmod(file.c_str(), 0640);
    TFastReplacer r;
    int changes = 0;
    r.OnChange = [&](TFastFinder*) { ++changes; };
    r.Open(file.string());
    int32_t pos = 0;
    // Find moves pos to the hit at 3, and the replacement goes on from there.
    ASSERT_TRUE(r.Find(pos, "old", frDown));
    r.ReplaceAll(pos, "old", "new", frDown | frReplaceAll);
    r.Save();
    EXPECT_EQ(readFile(file), "<p>new</p>");
    EXPECT_EQ(readFile(dir / "index.bak"), "<p>old</p>");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"index.bak", "index.htm"}));
    struct stat st;
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Saved means closed.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(r.FileName(), "");
    pos = 0;
    EXPECT_FALSE(r.Find(pos, "new", frDown));
    // With no file open any more there is nothing to save, which is an error, and the directory
    // must stay as the first save left it.
    EXPECT_THROW(r.Save(), ESaveError);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"index.bak", "index.htm"}));
}

TEST(FastReplacer, FailureAtEachStepOfTheSaveKeepsFileAndEdits) {
    struct Case {
        const char* op;
        const char* message;  // empty: the system's own text
    };
    const Case cases[] = {
        {"open", ""}, {"write", ""}, {"fsync", ""},
        {"link", "Unable to rename current file to \".bak\" file"},
        {"rename", "Unable to replace current file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        TempDir dir("fastfind");
        const auto file = dir / "index.htm";
        writeFile(file, "old text");
        writeFile(dir / "index.bak", "older");
        TFastReplacer r;
        r.Open(file.string());
        int32_t pos = 0;
        r.ReplaceAll(pos, "old", "new", frDown);
        FailingOps ops;
        ops.failOp = c.op;
        std::string message;
        {
            // The failing operations are in force only inside this block; the second Save below
            // runs after it and goes to the real ones.
            FileOpsScope scope(ops);
            message = MessageOf([&] { r.Save(); });
        }
        // Guards against a case that passes merely because the save never used the operation.
        EXPECT_GT(ops.calls[c.op], 0);
        if (*c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_NE(message, "(no error)");
        EXPECT_EQ(readFile(file), "old text");
        // This matters most for "link" and "rename", which come after the older backup has been
        // moved aside: it has to be back under its name.
        EXPECT_EQ(readFile(dir / "index.bak"), "older");
        EXPECT_FALSE(fs::exists(dir / "index.$$$"));
        // The engine still holds the file with its edits; a second try saves.
        EXPECT_EQ(r.FileName(), file.string());
        EXPECT_EQ(TextOf(r), "new text");
        r.Save();
        EXPECT_EQ(readFile(file), "new text");
        EXPECT_EQ(readFile(dir / "index.bak"), "old text");
    }
}

TEST(FastReplacer, AReplacementThatWouldMakeTheText2GiBIsRefused) {
    // Sparse, 4 bytes short of 2 GiB, with three hits at the start.
    TempDir dir("fastfind");
    const auto file = dir / "big.htm";
    writeFile(file, "old old old");
    // The size is 2147483643. Two hits grow the text by 4 to 0x7FFFFFFF, the largest int32_t, and
    // the third would need 2 bytes more.
    const int32_t size = 0x7FFFFFFF - 4;
    // truncate extends the file with zero bytes that take up no disk space, which keeps a text of
    // this size cheap to make.
    ASSERT_EQ(::truncate(file.c_str(), size), 0);
    TFastReplacer r;
    r.Open(file.string());
    int32_t pos = 0;
    // Growing by 2 a hit: the first two fit, the third is refused whole.
    try {
        r.ReplaceAll(pos, "old", "older", frDown);
        ADD_FAILURE() << "replaced";
    } catch (const EMaxText& e) {
        EXPECT_EQ(std::string(e.what()), "Text too large: a text cannot grow to 2 GiB or more");
    }
    EXPECT_EQ(r.Size(), 0x7FFFFFFF);
    TMemoryStream start;
    r.WriteTo(start, 0, 16);
    // The expected string needs its explicit length: the words and blanks make 15 bytes, and the
    // 16th is the first zero byte of the extended part.
    EXPECT_EQ(start.DataString(), std::string("older older old\0", 16)) << "the third hit is whole";
    // At the limit even a single byte is refused, and the size stays the same.
    EXPECT_THROW(r.Insert("x", 0, 1), EMaxText);
    EXPECT_EQ(r.Size(), 0x7FFFFFFF);
    // The file itself is as it was: the caller saves nothing.
    EXPECT_EQ(fs::file_size(file), uint64_t(size));
}

TEST(FastReplacer, MissingTemporaryAfterWritingIsAnError) {
    TempDir dir("fastfind");
    const auto file = dir / "index.htm";
    writeFile(file, "old text");
    TFastReplacer r;
    r.Open(file.string());
    int32_t pos = 0;
    r.ReplaceAll(pos, "old", "new", frDown);
    FailingOps ops;
    // Writing and closing succeed here; the temporary vanishes after that, so the failure shows up
    // only when it should take the place of the file.
    ops.dropTemporary = true;
    {
        FileOpsScope scope(ops);
        EXPECT_EQ(MessageOf([&] { r.Save(); }), "Unable to replace current file");
    }
    EXPECT_EQ(readFile(file), "old text");
    EXPECT_EQ(TextOf(r), "new text");
}

TEST(FastReplacer, FilesNamedLikeTheirBackupOrTemporaryAreNotDestroyed) {
    // For "x.bak" the backup name is the file's own name, and for "x.$$$" the temporary's name is.
    // Going on would overwrite the only copy, so Save has to refuse and leave the directory with
    // this one file.
    for (auto name : {"x.bak", "x.$$$"}) {
        SCOPED_TRACE(name);
        TempDir dir("fastfind");
        writeFile(dir / name, "old text");
        TFastReplacer r;
        r.Open((dir / name).string());
        int32_t pos = 0;
        r.ReplaceAll(pos, "old", "new", frDown);
        EXPECT_THROW(r.Save(), ESaveError);
        EXPECT_EQ(readFile(dir / name), "old text");
        EXPECT_EQ(dir.names(), std::vector<std::string>{name});
        EXPECT_EQ(TextOf(r), "new text");
    }
}

TEST(FastReplacer, FileChangedByAnotherProgramAfterOpenIsNotOverwritten) {
    TempDir dir("fastfind");
    const auto file = dir / "index.htm";
    // Changed in place, same size: only the modification time tells.
    writeFile(file, "old text");
    TFastReplacer r;
    r.Open(file.string());
    int32_t pos = 0;
    r.ReplaceAll(pos, "old", "new", frDown);
    writeFile(file, "OLD TEXT");
    // Both texts are 8 bytes long and may be written within the same clock tick, so the time is
    // set to a value far in the past to make the change certain to show.
    struct utimbuf times = {1000000, 1000000};
    ::utime(file.c_str(), &times);
    EXPECT_THROW(r.Save(), ESaveError);
    EXPECT_EQ(readFile(file), "OLD TEXT");

    // Replaced by another file under the same name.
    writeFile(file, "old text");
    // The refused save left the engine with its edits; opening again drops them and starts from
    // the file as it now is.
    r.Open(file.string());
    pos = 0;
    r.ReplaceAll(pos, "old", "new", frDown);
    writeFile(dir / "other", "theirs");
    // The rename puts a different file under the opened name, as programs do that save through a
    // temporary of their own.
    fs::rename(dir / "other", file);
    EXPECT_THROW(r.Save(), ESaveError);
    EXPECT_EQ(readFile(file), "theirs");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"index.htm"});
}

TEST(FastReplacer, SaveBatchReplacesEveryFileAtCommit) {
    TempDir dir("fastfind");
    const char* names[] = {"a.htm", "b.htm", "c.htm"};
    for (auto n : names)
        writeFile(dir / n, "old text");
    TFastReplacer r;
    // From here on Save closes the engine's file as usual but leaves the one on disk alone until
    // CommitSaveBatch.
    r.BeginSaveBatch();
    for (auto n : names) {
        r.Open((dir / n).string());
        int32_t pos = 0;
        ASSERT_TRUE(r.Find(pos, "old", frDown));
        r.ReplaceAll(pos, "old", "new", frDown);
        r.Save();
        EXPECT_EQ(r.FileName(), "");
    }
    EXPECT_EQ(readFile(dir / "a.htm"), "old text") << "replaced only at the commit";
    // The change comes after this file's Save and before the commit, so only a check made during
    // the commit can find it.
    writeFile(dir / "c.htm", "changed meanwhile");

    auto failures = r.CommitSaveBatch();
    // One refused file does not stop the others: it is reported with its path, while the other two
    // are replaced and get backups. The final listing shows neither a backup nor a temporary for
    // c.htm.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, (dir / "c.htm").string());
    EXPECT_EQ(readFile(dir / "a.htm"), "new text");
    EXPECT_EQ(readFile(dir / "a.bak"), "old text");
    EXPECT_EQ(readFile(dir / "b.htm"), "new text");
    EXPECT_EQ(readFile(dir / "c.htm"), "changed meanwhile");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.bak", "a.htm", "b.bak", "b.htm", "c.htm"}));
}

TEST(FastReplacer, BackupThatCannotBeReplacedStopsTheSave) {
    TempDir dir("fastfind");
    const auto file = dir / "index.htm";
    writeFile(file, "old text");
    // A directory under the backup's name cannot be replaced by a file, so the save fails at the
    // backup step with nothing injected, and its temporary must be gone afterwards.
    fs::create_directory(dir / "index.bak");
    TFastReplacer r;
    r.Open(file.string());
    int32_t pos = 0;
    r.ReplaceAll(pos, "old", "new", frDown);
    EXPECT_EQ(MessageOf([&] { r.Save(); }), "Unable to rename current file to \".bak\" file");
    EXPECT_EQ(readFile(file), "old text");
    EXPECT_TRUE(fs::is_directory(dir / "index.bak"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"index.bak", "index.htm"}));
}
