/*
 * Saves real files in temporary folders through safeSave and SafeSaveBatch, then checks content,
 * modes, inodes and the names left behind. A save goes through a temporary (.$$$) that is written,
 * synced and closed, a backup made from the old file, and a rename over the target. FailingOps,
 * installed by FileOpsScope, counts these file operations and can fail a chosen one, which stops a
 * save at a known step; failureOf turns the exception into its SafeSaveFailure. Two tests fork
 * children that take on other user ids, and need a privileged process to do so.
 */
#include "platform/SafeSave.h"
#include "tests/support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velanu;
using namespace velanu::test;

namespace {

// Fails the n-th call (1-based) of one operation with an errno.
class FailingOps : public FileOps {
public:
    // Left unset, it equals none of the names passed to shouldFail, so the object fails nothing
    // and just counts.
    std::string failOp;
    int failAt = 1;
    int failErrno = EIO;
    bool fakeWrites = false;  // writes succeed without touching the disk
    // Includes the call that failed. Tests read it after the save to see that the step they meant
    // to break was reached.
    std::map<std::string, int> calls;

    std::mutex lock;  // a save batch flushes from several threads

    // The count is raised before the name is compared, so operations other than failOp are counted
    // too. Just one call fails: with failOp "rename" and failAt 2, rename 1 and rename 3 go
    // through.
    bool shouldFail(const char* op) {
        std::lock_guard<std::mutex> hold(lock);
        if (++calls[op] == failAt && failOp == op) {
            errno = failErrno;
            return true;
        }
        return false;
    }
    int open(const char* p, int f, mode_t m) override { return shouldFail("open") ? -1 : FileOps::open(p, f, m); }
    ssize_t write(int fd, const void* b, size_t n) override {
        if (shouldFail("write"))
            return -1;
        // Reports the full length, so the caller sees neither an error nor a short write.
        return fakeWrites ? static_cast<ssize_t>(n) : FileOps::write(fd, b, n);
    }
    int fsync(int fd) override { return shouldFail("fsync") ? -1 : FileOps::fsync(fd); }
    int close(int fd) override {
        if (shouldFail("close")) {
            // The descriptor is closed for real even though a failure is reported, or it would
            // leak. errno is set again afterwards because the real close may change it.
            FileOps::close(fd);
            errno = failErrno;
            return -1;
        }
        return FileOps::close(fd);
    }
    int fchmod(int fd, mode_t m) override { return shouldFail("fchmod") ? -1 : FileOps::fchmod(fd, m); }
    int rename(const char* a, const char* b) override { return shouldFail("rename") ? -1 : FileOps::rename(a, b); }
    int link(const char* a, const char* b) override { return shouldFail("link") ? -1 : FileOps::link(a, b); }
};

// The entries of Folder, sorted.
std::vector<std::string> TempDirNames(const fs::path& Folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives the entries in no defined order; sorted lists can be compared
    // directly.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs f and returns the failure code of the ESafeSaveError it throws; an exception of another
// type passes through to the test. If nothing is thrown, ADD_FAILURE has already failed the test
// and the returned NotRegular is just a filler, so even a case that expects NotRegular cannot pass
// by it.
SafeSaveFailure failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ESafeSaveError& e) {
        return e.failure();
    }
    ADD_FAILURE() << "no ESafeSaveError";
    return SafeSaveFailure::NotRegular;
}

}  // namespace

TEST(SafeSave, ReplacesFileKeepsModeAndMakesBackup) {
    TempDir dir("safesave");
    // 0444 belongs in the list because replacing by rename needs write permission on the folder,
    // not on the file: a file without write bits is saved too, and keeps its mode.
    for (mode_t mode : {0640, 0444, 0600, 0755}) {
        SCOPED_TRACE(mode);
        auto file = dir / "index.htm";
        writeFile(file, "old text");
        ::chmod(file.c_str(), mode);
        writeFile(dir / "index.bak", "older backup");
        // The backup has to be the old file itself and not a copy: index.bak must end up with the
        // inode that index.htm had before the save.
        ino_t oldInode = inodeOf(file);

        auto result = safeSave(file.string(), std::string_view("new\r\ntext\0x", 11));

        EXPECT_EQ(readFile(file), std::string("new\r\ntext\0x", 11));
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(readFile(dir / "index.bak"), "old text");
        EXPECT_EQ(inodeOf(dir / "index.bak"), oldInode);
        EXPECT_EQ(result.backup, (dir / "index.bak").string());
        EXPECT_THAT(dir.names(), testing::ElementsAre("index.bak", "index.htm"));
        // Both names are used again in the next round. After the 0444 round the file and its
        // backup have no write bit, and writing to them again could be refused.
        fs::remove(file);
        fs::remove(dir / "index.bak");
    }
}

TEST(SafeSave, NewFileGetsUmaskModeAndNoBackup) {
    TempDir dir("safesave");
    // The umask belongs to the whole process, so it is set to a known value just for the save and
    // then put back. With 022, 0666 becomes 0644, the mode expected below.
    mode_t mask = ::umask(022);
    auto result = safeSave((dir / "new.htm").string(), std::string_view("abc"));
    ::umask(mask);
    EXPECT_EQ(readFile(dir / "new.htm"), "abc");
    EXPECT_EQ(modeOf(dir / "new.htm"), 0644u);
    EXPECT_TRUE(result.backup.empty());
    EXPECT_THAT(dir.names(), testing::ElementsAre("new.htm"));
}

// Both modes save without making a backup. None leaves a backup that is already there alone, so
// a.BAK still reads "stale"; Remove deletes it.
TEST(SafeSave, BackupModes) {
    TempDir dir("safesave");
    auto file = dir / "a.html";
    writeFile(file, "one");
    writeFile(dir / "a.BAK", "stale");
    SafeSaveOptions none;
    none.backupExt = ".BAK";
    none.backup = BackupMode::None;
    safeSave(file.string(), std::string_view("two"), none);
    EXPECT_EQ(readFile(file), "two");
    EXPECT_EQ(readFile(dir / "a.BAK"), "stale");

    SafeSaveOptions remove = none;
    remove.backup = BackupMode::Remove;
    safeSave(file.string(), std::string_view("three"), remove);
    EXPECT_EQ(readFile(file), "three");
    EXPECT_THAT(dir.names(), testing::ElementsAre("a.html"));
}

// The save works on the file the link leads to, so the backup appears beside that file as
// real/page.bak and result.target is its canonical path. A rename over link.htm itself would turn
// the link into a plain file and leave the real page old.
TEST(SafeSave, SymlinkStaysALinkAndItsTargetIsSaved) {
    TempDir dir("safesave");
    fs::create_directory(dir / "real");
    writeFile(dir / "real/page.htm", "old");
    fs::create_symlink("real/page.htm", dir / "link.htm");

    auto result = safeSave((dir / "link.htm").string(), std::string_view("new"));

    EXPECT_TRUE(fs::is_symlink(dir / "link.htm"));
    EXPECT_EQ(readFile(dir / "real/page.htm"), "new");
    EXPECT_EQ(readFile(dir / "real/page.bak"), "old");
    EXPECT_EQ(result.target, fs::canonical(dir / "real/page.htm").string());
}

TEST(SafeSave, RefusesWhatIsNotARegularFile) {
    TempDir dir("safesave");
    fs::create_directory(dir / "folder.htm");
    ::mkfifo((dir / "pipe.htm").c_str(), 0644);
    // A link to a missing name is refused as well, and not taken for a new file to be created at
    // its target.
    fs::create_symlink("missing.htm", dir / "dangling.htm");
    for (auto name : {"folder.htm", "pipe.htm", "dangling.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([&] { safeSave((dir / name).string(), std::string_view("x")); }),
                  SafeSaveFailure::NotRegular);
    }
    EXPECT_THAT(dir.names(), testing::ElementsAre("dangling.htm", "folder.htm", "pipe.htm"));
}

// A derived name can be the file itself: x.$$$ is its own temporary and x.bak its own backup.
// Refuse stops with NameClash and leaves the file alone. Append puts the extension after the full
// name instead of replacing the old one, so x.bak is backed up as x.bak.bak. For x.$$$ just the
// temporary clashes, and its backup is the usual x.bak.
TEST(SafeSave, FileNamedLikeItsTemporaryOrBackupIsNeverDestroyed) {
    struct Case {
        const char* name;
        NameClashMode mode;
        bool saved;
        // In sorted order, as compared with dir.names(). In the two saved cases the last name must
        // be the backup, because the loop reads the old text from after.back().
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"x.$$$", NameClashMode::Refuse, false, {"x.$$$"}},
        {"x.bak", NameClashMode::Refuse, false, {"x.bak"}},
        {"x.$$$", NameClashMode::Append, true, {"x.$$$", "x.bak"}},
        {"x.bak", NameClashMode::Append, true, {"x.bak", "x.bak.bak"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.saved ? " append" : " refuse"));
        TempDir dir("safesave");
        writeFile(dir / c.name, "original");
        SafeSaveOptions options;
        options.onNameClash = c.mode;
        if (c.saved) {
            safeSave((dir / c.name).string(), std::string_view("new"), options);
            EXPECT_EQ(readFile(dir / c.name), "new");
            EXPECT_EQ(readFile(dir / c.after.back()), "original");
        } else {
            EXPECT_EQ(failureOf([&] { safeSave((dir / c.name).string(), std::string_view("new"), options); }),
                      SafeSaveFailure::NameClash);
            EXPECT_EQ(readFile(dir / c.name), "original");
        }
        EXPECT_EQ(dir.names(), c.after);
    }
}

// p.bak starts as a second name of the same inode. POSIX rename does nothing and reports success
// when both names are links to one file, so this case cannot be told from the return value.
// Afterwards the names must lead to different files: p.htm with the new text, p.bak with the
// original.
TEST(SafeSave, BackupNameThatIsAHardLinkToTheFileIsReplaced) {
    TempDir dir("safesave");
    writeFile(dir / "p.htm", "original");
    fs::create_hard_link(dir / "p.htm", dir / "p.bak");
    safeSave((dir / "p.htm").string(), std::string_view("new"));
    EXPECT_EQ(readFile(dir / "p.htm"), "new");
    EXPECT_EQ(readFile(dir / "p.bak"), "original");
}

// There is no older backup here, so rename #1 is the final one and gives ReplaceFailed; in the
// next test rename #1 belongs to the backup. The link fails with EIO, which ends the save, while
// EPERM makes it copy the backup instead, as a later test shows.
TEST(SafeSave, EveryFailingStepLeavesTheOriginalIntact) {
    struct Case {
        const char* op;
        int at;
        SafeSaveFailure failure;
    };
    // open #1 is the temporary; write #2 is a later chunk of the content.
    const Case cases[] = {
        {"open", 1, SafeSaveFailure::CreateFailed},
        {"fchmod", 1, SafeSaveFailure::WriteFailed},
        {"write", 1, SafeSaveFailure::WriteFailed},
        {"write", 2, SafeSaveFailure::WriteFailed},
        {"fsync", 1, SafeSaveFailure::WriteFailed},
        {"close", 1, SafeSaveFailure::WriteFailed},
        {"link", 1, SafeSaveFailure::BackupFailed},
        {"rename", 1, SafeSaveFailure::ReplaceFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(c.at));
        TempDir dir("safesave");
        auto file = dir / "index.htm";
        writeFile(file, "original");
        ::chmod(file.c_str(), 0640);
        ino_t inode = inodeOf(file);
        FailingOps ops;
        ops.failOp = c.op;
        ops.failAt = c.at;
        {
            // Ends with the inner block, so the second save further down runs on the real
            // operations.
            FileOpsScope scope(ops);
            EXPECT_EQ(failureOf([&] {
                safeSave(file.string(), [](SafeSaveSink& sink) {
                    // Two pieces, so that write #2 can fail when part of the content is already in
                    // the temporary.
                    sink.write("new ", 4);
                    sink.write("text", 4);
                });
            }), c.failure);
        }
        // An exact count also shows that the failed operation is not called again, neither as a
        // retry nor while cleaning up.
        EXPECT_EQ(ops.calls[c.op], c.at) << "the step was reached";
        EXPECT_EQ(readFile(file), "original");
        EXPECT_EQ(inodeOf(file), inode);
        EXPECT_EQ(modeOf(file), 0640u);
        for (auto& name : dir.names())
            EXPECT_NE(name, "index.$$$") << "temporary left behind";
        // Whatever the failure left, the next save goes through.
        safeSave(file.string(), std::string_view("new text"));
        EXPECT_EQ(readFile(file), "new text");
        EXPECT_EQ(readFile(dir / "index.bak"), "original");
    }
}

TEST(SafeSave, AFailureAfterTheBackupPutsTheOlderBackupBack) {
    // With an older backup, rename #1 moves it aside and rename #2 is the
    // final one; whatever fails, no link of the failed save stays behind.
    struct Case {
        const char* op;
        int at;
        SafeSaveFailure failure;
    };
    const Case cases[] = {
        {"rename", 1, SafeSaveFailure::BackupFailed},
        {"link", 1, SafeSaveFailure::BackupFailed},
        {"rename", 2, SafeSaveFailure::ReplaceFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(c.at));
        TempDir dir("safesave");
        auto file = dir / "index.htm";
        writeFile(file, "original");
        writeFile(dir / "index.bak", "older backup");
        // The inode tells a backup that was moved back from one written anew with the same text.
        ino_t backupInode = inodeOf(dir / "index.bak");
        FailingOps ops;
        ops.failOp = c.op;
        ops.failAt = c.at;
        {
            FileOpsScope scope(ops);
            EXPECT_EQ(failureOf([&] { safeSave(file.string(), std::string_view("new")); }), c.failure);
        }
        // At least, not exactly as in the test before: putting the older backup back can take
        // another rename after the failed one.
        EXPECT_GE(ops.calls[c.op], c.at) << "the step was reached";
        EXPECT_EQ(readFile(file), "original");
        EXPECT_EQ(readFile(dir / "index.bak"), "older backup");
        EXPECT_EQ(inodeOf(dir / "index.bak"), backupInode);
        EXPECT_THAT(dir.names(), testing::ElementsAre("index.bak", "index.htm"));
    }
}

TEST(SafeSave, BackupIsCopiedWhereHardLinksAreRefused) {
    TempDir dir("safesave");
    auto file = dir / "index.htm";
    writeFile(file, "original");
    FailingOps ops;
    ops.failOp = "link";
    // link() gives EPERM on a file system without hard links. This error is not fatal to the save:
    // it copies the old content to index.bak and goes on to replace the file.
    ops.failErrno = EPERM;
    {
        FileOpsScope scope(ops);
        safeSave(file.string(), std::string_view("new"));
    }
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(readFile(dir / "index.bak"), "original");
}

TEST(SafeSave, WriterExceptionPassesOnAndRemovesTheTemporary) {
    TempDir dir("safesave");
    auto file = dir / "index.htm";
    writeFile(file, "original");
    // The writer fails after handing over 7 bytes. Its own exception type must come out, not an
    // ESafeSaveError, so that a caller can tell a failed source from a failed save; neither a
    // temporary nor a backup may remain.
    EXPECT_THROW(safeSave(file.string(), [](SafeSaveSink& sink) {
        sink.write("partial", 7);
        throw std::logic_error("read error");
    }), std::logic_error);
    EXPECT_EQ(readFile(file), "original");
    EXPECT_THAT(dir.names(), testing::ElementsAre("index.htm"));
}

TEST(SafeSave, LeftoverTemporaryIsReplacedButAFolderInItsWayFails) {
    TempDir dir("safesave");
    auto file = dir / "index.htm";
    writeFile(file, "original");
    writeFile(dir / "index.$$$", "leftover of a crash");
    safeSave(file.string(), std::string_view("new"));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_THAT(dir.names(), testing::ElementsAre("index.bak", "index.htm"));

    // A file left under the temporary's name can be replaced, but a folder can be neither opened
    // for writing nor unlinked like a file. The save ends at its first step, before the target is
    // touched.
    fs::create_directory(dir / "index.$$$");
    EXPECT_EQ(failureOf([&] { safeSave(file.string(), std::string_view("newer")); }),
              SafeSaveFailure::CreateFailed);
    EXPECT_EQ(readFile(file), "new");
}

TEST(SafeSave, FileChangedByAnotherProgramIsNotOverwritten) {
    TempDir dir("safesave");
    auto file = dir / "index.htm";
    writeFile(file, "as opened");
    SafeSaveOptions options;
    // The state of the file as the caller last knew it. The save compares the file on disk with it
    // and stops with ChangedOnDisk on a difference, so it must be read again after each accepted
    // change, as is done twice below.
    options.expected = identityOf(file.string());
    ASSERT_TRUE(options.expected.exists);

    // Changed between open and save.
    writeFile(file, "edited elsewhere, longer");
    EXPECT_EQ(failureOf([&] { safeSave(file.string(), std::string_view("mine"), options); }),
              SafeSaveFailure::ChangedOnDisk);
    EXPECT_EQ(readFile(file), "edited elsewhere, longer");

    // Replaced by another file under the same name while the content is written.
    options.expected = identityOf(file.string());
    EXPECT_EQ(failureOf([&] {
        // When this save starts, the file still matches the expected identity; the rename inside
        // the writer then puts another file under the name. A single check before writing would
        // miss that and overwrite "replaced", so the comparison is also needed after the writer
        // has finished.
        safeSave(file.string(), [&](SafeSaveSink& sink) {
            sink.write("mine", 4);
            writeFile(dir / "other", "replaced");
            fs::rename(dir / "other", file);
        }, options);
    }), SafeSaveFailure::ChangedOnDisk);
    EXPECT_EQ(readFile(file), "replaced");
    EXPECT_THAT(dir.names(), testing::ElementsAre("index.htm"));

    // Unchanged: saved.
    options.expected = identityOf(file.string());
    safeSave(file.string(), std::string_view("mine"), options);
    EXPECT_EQ(readFile(file), "mine");
}

TEST(SafeSave, ContentOf2GiBIsRefused) {
    TempDir dir("safesave");
    auto file = dir / "big.htm";
    writeFile(file, "original");
    FailingOps ops;
    // The content is counted but not stored, so the test does not need 2 GiB of disk space.
    ops.fakeWrites = true;
    FileOpsScope scope(ops);
    std::vector<char> chunk(1 << 20, 'a');
    EXPECT_EQ(failureOf([&] {
        safeSave(file.string(), [&](SafeSaveSink& sink) {
            // 2048 chunks of 1048576 bytes make 2147483648 bytes, one more than a signed 32-bit
            // integer can hold. The limit thus refuses exactly 2 GiB, not just what goes beyond
            // it.
            for (int i = 0; i < 2048; ++i)
                sink.write(chunk.data(), chunk.size());
        });
    }), SafeSaveFailure::TooLarge);
    EXPECT_EQ(readFile(file), "original");
}

TEST(SafeSave, SaveAsOntoTheFileBeingReadKeepsTheOldContentReadable) {
    TempDir dir("safesave");
    auto file = dir / "page.htm";
    writeFile(file, "0123456789");
    int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The writer streams from the open file while it replaces it, as an
    // editor does that keeps unchanged text on disk.
    auto spelledOtherwise = (dir / "." / "page.htm").string();
    EXPECT_TRUE(sameFile(spelledOtherwise, file.string()));
    // fd stays on the old inode whatever happens to the name, and the new text goes to a separate
    // file, so reading and writing do not disturb each other. The reads at 0, 4 and 8 return 4, 4
    // and 2 bytes, each followed by a dash, and the read at 12 returns 0 and ends the loop:
    // "0123-4567-89-".
    safeSave(spelledOtherwise, [&](SafeSaveSink& sink) {
        char buf[4];
        for (off_t at = 0;; at += 4) {
            ssize_t n = ::pread(fd, buf, sizeof buf, at);
            if (n <= 0)
                break;
            sink.write(buf, n);
            sink.write("-", 1);
        }
    });
    ::close(fd);
    EXPECT_EQ(readFile(file), "0123-4567-89-");
}

TEST(SafeSave, ReadOnlyMeansWhatThisUserMayDoByThePermissionBits) {
    // Run in a child that takes on a user and groups of its own, as a
    // supplementary group only counts through getgroups().
    TempDir dir("safesave");
    auto file = dir / "page.htm";
    writeFile(file, "x");
    // The child runs as user 4000 with group 5000 and supplementary group 4242. One class of bits
    // decides, the first that fits of owner, group, others. 0464 owned by 4000 is read only
    // although its group may write, because the owner's bits come first; 0446 with group 4242 is
    // read only although others may write.
    struct Case {
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool readOnly;
    } cases[] = {
        {0644, 4000, 5000, false},  // the owner's bit
        {0444, 4000, 5000, true},   {0464, 4000, 5000, true},
        {0464, 4001, 4242, false},  // a supplementary group's bit
        {0446, 4001, 4242, true},   {0446, 4001, 5000, true},   // the effective group's
        {0424, 4001, 5001, true},   {0446, 4001, 5001, false},  // the others' bit
        {0000, 4000, 5000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.mode << std::dec << " " << c.owner
                                          << ":" << c.group);
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        // Read in the parent and inherited through fork, so the child needs no access to the
        // folder once it has changed its user.
        const FileIdentity id = identityOf(file.string());
        pid_t child = ::fork();
        // The child reports through its exit status: 2 when it could not change its ids, 1 for
        // read only, 0 for writable. It leaves by _exit, which runs no destructors or exit
        // handlers, so it neither removes the parent's folder nor carries on with the test.
        if (child == 0) {
            const gid_t groups[] = {4242};
            // The user id goes last: changing the groups needs the privilege that seteuid gives
            // up.
            if (::setgroups(1, groups) != 0 || ::setegid(5000) != 0 || ::seteuid(4000) != 0)
                ::_exit(2);
            ::_exit(readOnlyForUser(id) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "the child could not take on its user";
        EXPECT_EQ(WEXITSTATUS(status) == 1, c.readOnly);
    }
    // The file's own owner with no write bit at all: read only, root too.
    ::chown(file.c_str(), ::geteuid(), ::getegid());
    ::chmod(file.c_str(), 0555);
    // Root could open this file for writing all the same, so the answer must come from the mode
    // bits and not from trying the access.
    EXPECT_TRUE(readOnlyForUser(identityOf(file.string())));
}

TEST(SafeSave, AReadOnlyTargetIsRefusedWhenAsked) {
    TempDir dir("safesave");
    auto file = dir / "page.htm";
    writeFile(file, "theirs");
    ::chmod(file.c_str(), 0444);
    SafeSaveOptions options;
    // Without this option a 0444 file is replaced, as the first test shows.
    options.refuseReadOnly = true;
    EXPECT_EQ(failureOf([&] { safeSave(file.string(), std::string_view("mine"), options); }),
              SafeSaveFailure::ReadOnly);
    EXPECT_EQ(readFile(file), "theirs");
    EXPECT_THAT(dir.names(), testing::ElementsAre("page.htm"));
    // A new file is not refused.
    safeSave((dir / "new.htm").string(), std::string_view("mine"), options);
    EXPECT_EQ(readFile(dir / "new.htm"), "mine");
}

TEST(SafeSave, ASaveTheStickyBitForbidsLeavesTheFolderAsItWas) {
    // In a folder with the sticky bit (as /tmp) only a name's owner, the
    // folder's owner or a privileged process may replace or remove it: a
    // user who may write another user's file there still cannot rename over
    // it, nor remove a backup link to it. Real users, in a child process.
    TempDir dir("safesave");
    // Lets the child's user pass through the outer folder to reach the shared one.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    // chmod is not cut by the umask, so the folder gets its write bits for everyone as well as the
    // sticky bit.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string page = (shared / "page.htm").string();
    const std::string backup = (shared / "page.BAK").string();
    // Saves Page as User; 0 when the save went through, 1 when it was
    // refused with Expected, 2 otherwise.
    auto saveAs = [&](uid_t user, const std::string& expected) {
        pid_t child = ::fork();
        if (child == 0) {
            // Groups first and user last, since setuid gives up the right to change groups. Called
            // with privilege, setuid also sets the real and saved ids, so the child cannot return
            // to its former user.
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(3);
            SafeSaveOptions options;
            options.backupExt = ".BAK";
            try {
                safeSave(page, std::string_view("mine"), options);
                ::_exit(0);
            } catch (const ESafeSaveError& e) {
                ::_exit(e.what() == expected ? 1 : 2);
            } catch (...) {
                ::_exit(2);
            }
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not take on its user";
        return WEXITSTATUS(status);
    };
    for (bool olderBackup : {false, true}) {
        SCOPED_TRACE(olderBackup ? "an older backup of the saver's" : "no backup yet");
        fs::remove(backup);
        writeFile(page, "theirs");
        ASSERT_EQ(::chown(page.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(page.c_str(), 0666), 0);
        if (olderBackup) {
            writeFile(backup, "older");
            // The saver owns this backup, so the sticky bit lets it move the name aside. The save
            // therefore changes the folder before its rename over page.htm is refused, and has to
            // undo that change.
            ASSERT_EQ(::chown(backup.c_str(), 12345, 12345), 0);
        }
        const auto namesBefore = TempDirNames(shared);
        const FileIdentity pageBefore = identityOf(page);
        const FileIdentity backupBefore = identityOf(backup);

        // Mode 0666 lets user 12345 write the page, but it owns neither the page nor the folder,
        // so the rename over it fails with EPERM. The whole message is compared, including the
        // system's text for that error.
        EXPECT_EQ(saveAs(12345, "Cannot replace " + page + ": Operation not permitted"), 1);

        EXPECT_EQ(TempDirNames(shared), namesBefore);
        EXPECT_EQ(readFile(page), "theirs");
        EXPECT_TRUE(identityOf(page).unchanged(pageBefore));
        struct stat st {};
        ASSERT_EQ(::stat(page.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);  // no backup link left to it
        if (olderBackup) {
            EXPECT_EQ(readFile(backup), "older");
            EXPECT_TRUE(identityOf(backup).unchanged(backupBefore));
        }
    }
    // The file's owner may: the older backup, its own now, is replaced.
    ASSERT_EQ(::chown(backup.c_str(), 65534, 65534), 0);
    // The refused save left "theirs" in the page, so that is the text the new backup receives. The
    // message argument plays no part when the save goes through.
    EXPECT_EQ(saveAs(65534, ""), 0);
    EXPECT_EQ(readFile(page), "mine");
    EXPECT_EQ(readFile(backup), "theirs");
    EXPECT_THAT(TempDirNames(shared), testing::ElementsAre("page.BAK", "page.htm"));
}

// A hard link shares the inode and a symbolic link leads to it, so both are the same file as a. b
// has equal content but is a file of its own, and a name that does not exist matches nothing.
TEST(SafeSave, IdentityComparesFilesNotNames) {
    TempDir dir("safesave");
    writeFile(dir / "a", "x");
    writeFile(dir / "b", "x");
    fs::create_hard_link(dir / "a", dir / "hard");
    fs::create_symlink("a", dir / "soft");
    EXPECT_TRUE(sameFile((dir / "a").string(), (dir / "hard").string()));
    EXPECT_TRUE(sameFile((dir / "a").string(), (dir / "soft").string()));
    EXPECT_FALSE(sameFile((dir / "a").string(), (dir / "b").string()));
    EXPECT_FALSE(sameFile((dir / "a").string(), (dir / "missing").string()));
}

// The last dot of the file name starts the extension. The dot in /site.v2/readme belongs to the
// folder, so the extension is added at the end; .htaccess is all extension and becomes .$$$. x.$$$
// maps to itself, the case behind the name clashes tested above.
TEST(SafeSave, ChangeFileExtLooksAtTheFileNameOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"/site/index.htm", "/site/index.$$$"},
        {"/site.v2/readme", "/site.v2/readme.$$$"},
        {"/site/a.tar.gz", "/site/a.tar.$$$"},
        {"/site/.htaccess", "/site/.$$$"},
        {"plain", "plain.$$$"},
        {"x.$$$", "x.$$$"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(changeFileExt(in, ".$$$"), out) << in;
}

TEST(SafeSaveBatch, ReplacesAllFilesAtCommit) {
    TempDir dir("safesave");
    const char* names[] = {"a.htm", "b.htm", "c.htm"};
    for (auto n : names)
        writeFile(dir / n, std::string("old ") + n);
    FailingOps ops;
    FileOpsScope scope(ops);
    SafeSaveBatch batch;
    // The view points into a string that is gone when the statement ends, so add has to take the
    // bytes in before it returns.
    for (auto n : names)
        batch.add((dir / n).string(), std::string_view(std::string("new ") + n));
    EXPECT_EQ(batch.size(), 3u);
    EXPECT_EQ(readFile(dir / "a.htm"), "old a.htm") << "nothing is replaced before the commit";
    // Syncing is left to the commit, where the files can be flushed together.
    EXPECT_EQ(ops.calls["fsync"], 0);

    auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(outcomes[i].error);
        EXPECT_EQ(readFile(dir / names[i]), std::string("new ") + names[i]);
        EXPECT_EQ(readFile(changeFileExt((dir / names[i]).string(), ".bak")), std::string("old ") + names[i]);
    }
    // The three files share one folder, so it is synced once for all and not once per file: 4
    // calls.
    EXPECT_EQ(ops.calls["fsync"], 3 + 1) << "each temporary, then the folder";
    EXPECT_THAT(dir.names(), testing::ElementsAre("a.bak", "a.htm", "b.bak", "b.htm", "c.bak", "c.htm"));
}

TEST(SafeSaveBatch, AFileThatFailsAtCommitKeepsItsContentAndTheOthersGoOn) {
    TempDir dir("safesave");
    for (auto n : {"a.htm", "b.htm", "c.htm"})
        writeFile(dir / n, "old");
    FailingOps ops;
    ops.failOp = "rename";
    // No file here has an older backup, so each replacement takes a single rename and the second
    // one is b.htm's.
    ops.failAt = 2;
    FileOpsScope scope(ops);
    SafeSaveBatch batch;
    SafeSaveOptions changed;
    changed.expected = identityOf((dir / "c.htm").string());
    batch.add((dir / "a.htm").string(), std::string_view("new"));
    batch.add((dir / "b.htm").string(), std::string_view("new"));
    batch.add((dir / "c.htm").string(), std::string_view("new"), changed);
    // Written after add, so the change can be noticed only at the commit.
    writeFile(dir / "c.htm", "changed by another program");

    // The outcomes are in the order of the add calls, and a failure is stored in its entry instead
    // of being thrown, so one bad file does not stop the rest.
    auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].error);
    // Rethrows the stored exception so that failureOf can read its code. The pointer must not be
    // null, which rethrow_exception does not allow; hence the ASSERT_TRUE before each use.
    auto failure = [](const std::exception_ptr& e) {
        return failureOf([&] { std::rethrow_exception(e); });
    };
    ASSERT_TRUE(outcomes[1].error);
    EXPECT_EQ(failure(outcomes[1].error), SafeSaveFailure::ReplaceFailed);
    ASSERT_TRUE(outcomes[2].error);
    EXPECT_EQ(failure(outcomes[2].error), SafeSaveFailure::ChangedOnDisk);
    EXPECT_EQ(readFile(dir / "a.htm"), "new");
    EXPECT_EQ(readFile(dir / "b.htm"), "old");
    EXPECT_EQ(readFile(dir / "c.htm"), "changed by another program");
    for (auto& name : dir.names())
        EXPECT_EQ(name.find(".$$$"), std::string::npos) << name;
}

TEST(SafeSaveBatch, UncommittedBatchLeavesNoTraceAndAFileIsTakenOnce) {
    TempDir dir("safesave");
    writeFile(dir / "a.htm", "old");
    {
        // Goes out of scope without a commit, and its destructor has to remove the temporary that
        // add wrote.
        SafeSaveBatch batch;
        batch.add((dir / "a.htm").string(), std::string_view("new"));
        // The batch goes by the file and not by the spelling of its path. A second add of the same
        // file is refused with NameClash, and the temporary of the first stays in place.
        EXPECT_TRUE(batch.pending((dir / "." / "a.htm").string()));
        EXPECT_EQ(failureOf([&] { batch.add((dir / "a.htm").string(), std::string_view("newer")); }),
                  SafeSaveFailure::NameClash);
        EXPECT_THAT(dir.names(), testing::ElementsAre("a.$$$", "a.htm"));
    }
    EXPECT_THAT(dir.names(), testing::ElementsAre("a.htm"));
    EXPECT_EQ(readFile(dir / "a.htm"), "old");
}

TEST(SafeSaveBatch, FilesWhoseDerivedNamesMeetEachKeepTheirOwnText) {
    // page.htm and page.html derive the same temporary and the same backup;
    // PAGE.htm differs only in case, which is another file here.
    TempDir dir("safesave");
    const std::pair<const char*, std::string> files[] = {
        {"page.htm", std::string("old htm\r\n\x80", 10)},
        {"page.html", "old html"},
        {"PAGE.htm", "old PAGE"},
    };
    for (auto& [name, bytes] : files)
        writeFile(dir / name, bytes);
    SafeSaveBatch batch;
    for (auto& [name, bytes] : files)
        batch.add((dir / name).string(), std::string_view("new " + bytes));
    // page.htm was added first and holds page.$$$. page.html finds that name taken and gets the
    // extension appended to its full name instead, so neither text overwrites the other.
    EXPECT_THAT(dir.names(), testing::UnorderedElementsAre("PAGE.$$$", "PAGE.htm", "page.$$$",
                                                         "page.htm", "page.html",
                                                         "page.html.$$$"));

    // Files are replaced in the order they were added: page.htm first leaves "old htm" in
    // page.bak, then page.html replaces that backup with its own old text.
    for (auto& outcome : batch.commit())
        EXPECT_FALSE(outcome.error) << outcome.path;
    for (auto& [name, bytes] : files)
        EXPECT_EQ(readFile(dir / name), "new " + bytes) << name;
    // The shared backup holds the file replaced last.
    EXPECT_EQ(readFile(dir / "page.bak"), "old html");
    EXPECT_EQ(readFile(dir / "PAGE.bak"), "old PAGE");
    EXPECT_THAT(dir.names(), testing::UnorderedElementsAre("PAGE.bak", "PAGE.htm", "page.bak",
                                                         "page.htm", "page.html"));
}
