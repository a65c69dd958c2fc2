#pragma once
// The one routine that replaces a file on disk. Every writer (the editor's
// save, the on-disk replace, INI files, assembled files) goes through it so
// that no failure at any step can lose the file under its name:
//
//   1. the target is resolved through symlinks and must be a regular file
//      (or not exist yet) whose name this user may replace (in a folder
//      with the sticky bit only the file's or the folder's owner may); the
//      temporary and the backup names are derived from the resolved name
//      and must not be the file itself;
//   2. when the caller remembered the file's identity at open time, the file
//      must still be that file, unchanged (checked before and after writing);
//   3. the content goes to a new temporary file in the same folder, created
//      exclusively, with the old file's mode (and owner when allowed), then
//      flushed and fsync'ed;
//   4. the backup is made as a hard link to the old file (a copy where the
//      file system has no links), so the name never goes missing; an older
//      backup is moved aside until step 5 has succeeded;
//   5. the temporary is renamed over the target in one atomic step and the
//      folder is fsync'ed.
// Any failure before step 5 completes removes the temporary and the new
// backup, puts the older backup back and leaves the original untouched.
// Offsets elsewhere are signed 32-bit, so content of 2 GiB or more is
// refused.
//
// All file-system calls go through FileOps so that tests can make any of
// them fail (tests run as root, where permissions cannot).
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <vector>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <sys/stat.h>
#include <sys/types.h>

namespace velanu {

// Largest file the program reads or writes: offsets are signed 32-bit.
constexpr std::int64_t MaxFileSize = 0x7FFFFFFF;

// The file-system calls of the save path, POSIX-shaped: -1 and errno on
// failure. The default implementation calls the system.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* buf, size_t count);
    virtual ssize_t pread(int fd, void* buf, size_t count, off_t offset);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t uid, gid_t gid);
    virtual int rename(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);
};

// The FileOps in use (the system's unless a FileOpsScope is active). A save
// batch calls open, fsync and close from several threads at once.
FileOps& fileOps();

// Installs another FileOps for its lifetime (tests).
class FileOpsScope {
public:
    explicit FileOpsScope(FileOps& ops);
    ~FileOpsScope();
    FileOpsScope(const FileOpsScope&) = delete;
    FileOpsScope& operator=(const FileOpsScope&) = delete;
private:
    FileOps* previous_;
};

// What identifies a file's content at a moment: which file (device, inode)
// and whether it was changed since (size, modification time).
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0;
    long mtimeNsec = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;

    bool sameFile(const FileIdentity& o) const noexcept {
        return exists && o.exists && dev == o.dev && ino == o.ino;
    }
    bool unchanged(const FileIdentity& o) const noexcept {
        return sameFile(o) && size == o.size && mtimeSec == o.mtimeSec &&
               mtimeNsec == o.mtimeNsec;
    }
};

// stat() of a path (following links); exists is false when it cannot be
// stat'ed.
FileIdentity identityOf(const std::string& path);
// fstat() of an open file.
FileIdentity identityOf(int fd);
// What an earlier stat() or fstat() gave.
FileIdentity identityOf(const struct stat& st);
// True when both names lead to the same file, under any spelling or link.
bool sameFile(const std::string& a, const std::string& b);

// True when this user may not write the file by its permission bits: the
// owner's write bit for its owner, else the group's for a member of its
// group (supplementary groups included), else the others'; and always when
// no write bit is set at all. Root is held to the bits like everyone else,
// so a file it does not own is not rewritten behind its owner's back.
bool readOnlyForUser(const FileIdentity& id);

// The class library's extension rule on the last path component only:
// the part from the last dot of the file name on is replaced, or Ext is
// appended when the name has no dot. A dot in a folder name never counts.
std::string changeFileExt(const std::string& path, std::string_view ext);

enum class SafeSaveFailure {
    NotRegular,     // the target exists and is not a regular file
    TooLarge,       // content of 2 GiB or more
    NameClash,      // the temporary or the backup name is the file itself
    ChangedOnDisk,  // the file is no longer the one the caller opened
    CreateFailed,   // the temporary could not be created
    WriteFailed,    // writing, fsync or closing the temporary failed
    BackupFailed,   // the backup could not be made
    ReplaceFailed,  // the final rename failed
    ReadOnly,       // the target is read only for this user (readOnlyForUser)
};

class ESafeSaveError : public std::runtime_error {
public:
    ESafeSaveError(SafeSaveFailure failure, int error, const std::string& what)
        : std::runtime_error(what), failure_(failure), error_(error) {}
    SafeSaveFailure failure() const noexcept { return failure_; }
    int error() const noexcept { return error_; }  // errno, 0 when none
private:
    SafeSaveFailure failure_;
    int error_;
};

enum class BackupMode {
    None,    // make no backup; an older backup file is left alone
    Keep,    // the old file stays under the backup name
    Remove,  // make no backup and delete an older backup file
};

// What to do when a derived name is the file itself (a file named x.$$$ or
// x.BAK): refuse the save, or derive the name by appending the extension
// to the whole name (x.$$$.$$$, x.BAK.BAK).
enum class NameClashMode { Refuse, Append };

struct SafeSaveOptions {
    std::string tempExt = ".$$$";
    std::string backupExt = ".bak";
    BackupMode backup = BackupMode::Keep;
    NameClashMode onNameClash = NameClashMode::Refuse;
    // Refuse an existing target that is read only for this user: the rename
    // would replace it although the user may not write it.
    bool refuseReadOnly = false;
    // When set (exists), the target must still be this file, unchanged.
    FileIdentity expected;
};

// Receives the content while it is written to the temporary file.
class SafeSaveSink {
public:
    virtual ~SafeSaveSink() = default;
    // Throws ESafeSaveError (WriteFailed, TooLarge) on failure.
    virtual void write(const void* data, std::size_t count) = 0;
    virtual std::int64_t written() const noexcept = 0;
};

using SafeSaveWriter = std::function<void(SafeSaveSink&)>;

struct SafeSaveResult {
    std::string target;  // the file that was replaced (symlinks resolved)
    std::string backup;  // the backup's name; empty when none was made
};

// Replaces the file Path with what Writer writes. An exception from Writer
// removes the temporary and passes on unchanged; every other failure raises
// ESafeSaveError. On any failure the file under Path is as it was.
SafeSaveResult safeSave(const std::string& path, const SafeSaveWriter& writer,
                        const SafeSaveOptions& options = {});

// Many saves made durable together: a flush to disk costs milliseconds, and
// a replace over a whole site would pay it for every file. Add writes each
// temporary (the file itself is not touched yet); commit flushes all of
// them at once and then replaces the files one by one, each exactly as
// safeSave does. No two files of a batch share a temporary: where the
// derived name is already held (page.htm and page.html both derive
// page.$$$), the whole name plus the extension is used (page.html.$$$).
// Backups are derived as for one save, so such files share their backup
// name and the last one replaced keeps it. Temporaries of a batch that is
// never committed are removed.
class SafeSaveBatch {
public:
    struct Outcome {
        std::string path;
        SafeSaveResult result;
        std::exception_ptr error;  // set when this file kept its old content
    };

    SafeSaveBatch();
    ~SafeSaveBatch();
    SafeSaveBatch(const SafeSaveBatch&) = delete;
    SafeSaveBatch& operator=(const SafeSaveBatch&) = delete;

    // Raises as safeSave does; a file that fails here is not in the batch.
    // A file already waiting in the batch is refused (NameClash).
    void add(const std::string& path, const SafeSaveWriter& writer,
             const SafeSaveOptions& options = {});
    void add(const std::string& path, std::string_view content,
             const SafeSaveOptions& options = {});
    bool pending(const std::string& path) const;
    std::size_t size() const noexcept { return entries_.size(); }
    // One outcome per file, in the order they were added.
    std::vector<Outcome> commit();

private:
    // Target is a resolved name and Id what it is now.
    bool pending(const std::string& target, const FileIdentity& id) const;
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
    // The names and files the entries hold, so that each file added to a
    // batch of thousands is checked against them at once.
    std::unordered_set<std::string> targets_, temps_;
    std::set<std::pair<dev_t, ino_t>> files_;
};

// The same for content held in memory.
SafeSaveResult safeSave(const std::string& path, std::string_view content,
                        const SafeSaveOptions& options = {});

}  // namespace velanu
