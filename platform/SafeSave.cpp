#include "platform/SafeSave.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velanu {

int FileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::write(int fd, const void* buf, size_t count) { return ::write(fd, buf, count); }
ssize_t FileOps::pread(int fd, void* buf, size_t count, off_t offset) { return ::pread(fd, buf, count, offset); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::fchown(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }

namespace {

FileOps& systemOps() {
    static FileOps ops;
    return ops;
}

FileOps* currentOps = nullptr;

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

FileIdentity fromStat(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.regular = S_ISREG(st.st_mode);
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    id.mode = st.st_mode;
    id.uid = st.st_uid;
    id.gid = st.st_gid;
    return id;
}

bool lstatOf(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}

[[noreturn]] void fail(SafeSaveFailure failure, int error, const std::string& what) {
    std::string text = what;
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    throw ESafeSaveError(failure, error, text);
}

// Writes to an open descriptor through the seam, whole buffers, refusing
// to grow past the largest file the program handles.
class FdSink : public SafeSaveSink {
public:
    FdSink(int fd, const std::string& name) : fd_(fd), name_(name) {}
    void write(const void* data, std::size_t count) override {
        if (written_ + static_cast<std::int64_t>(count) > MaxFileSize)
            fail(SafeSaveFailure::TooLarge, 0,
                 "File too large (2 GiB or more): " + name_);
        auto p = static_cast<const char*>(data);
        while (count > 0) {
            ssize_t n = fileOps().write(fd_, p, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(SafeSaveFailure::WriteFailed, n < 0 ? errno : ENOSPC,
                     "Cannot write " + name_);
            p += n;
            count -= static_cast<std::size_t>(n);
            written_ += n;
        }
    }
    std::int64_t written() const noexcept override { return written_; }
private:
    int fd_;
    const std::string& name_;
    std::int64_t written_ = 0;
};

// Removes the temporary unless the save got through.
class TempFile {
public:
    explicit TempFile(std::string name) : name_(std::move(name)) {}
    ~TempFile() {
        if (fd_ >= 0)
            fileOps().close(fd_);
        if (created_)
            fileOps().unlink(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void create(mode_t mode) {
        fd_ = fileOps().open(name_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ < 0)
            fail(SafeSaveFailure::CreateFailed, errno, "Cannot create " + name_);
        created_ = true;
    }
    void finish(bool sync = true) {
        if (sync && fileOps().fsync(fd_) != 0)
            fail(SafeSaveFailure::WriteFailed, errno, "Cannot flush " + name_);
        int fd = fd_;
        fd_ = -1;
        if (fileOps().close(fd) != 0)
            fail(SafeSaveFailure::WriteFailed, errno, "Cannot close " + name_);
    }
    // Flushes a temporary that was written and closed earlier.
    void syncByName() {
        int fd = fileOps().open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (fd < 0)
            fail(SafeSaveFailure::WriteFailed, errno, "Cannot flush " + name_);
        int failed = fileOps().fsync(fd) != 0 ? errno : 0;
        fileOps().close(fd);
        if (failed)
            fail(SafeSaveFailure::WriteFailed, failed, "Cannot flush " + name_);
    }
    void release() noexcept { created_ = false; }
    int fd() const noexcept { return fd_; }
    const std::string& name() const noexcept { return name_; }
private:
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
};

void syncFolder(const std::string& folder) {
    // The rename is durable only once the folder is; a failure here cannot
    // undo a rename that already happened, so it is not reported.
    int fd = fileOps().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        fileOps().fsync(fd);
        fileOps().close(fd);
    }
}

// Resolves symlinks so that the link stays a link and its target is saved.
std::string resolveTarget(const std::string& path) {
    struct stat st;
    if (!lstatOf(path, st)) {
        if (errno == ENOENT)
            return path;
        fail(SafeSaveFailure::NotRegular, errno, "Cannot access " + path);
    }
    if (!S_ISLNK(st.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        fail(SafeSaveFailure::NotRegular, errno, "Cannot resolve link " + path);
    return real.get();
}

// True when Name is spelled exactly so in its folder (not just found
// through a case-insensitive file system).
bool entryExists(const std::string& name) {
    auto slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    DIR* dir = ::opendir(folderOf(name).c_str());
    if (!dir)
        return false;
    bool found = false;
    while (auto* e = ::readdir(dir))
        if (base == e->d_name) {
            found = true;
            break;
        }
    ::closedir(dir);
    return found;
}

// A derived name clashes when it is the target's own directory entry: the
// same name, or another spelling of it on a case-insensitive mount. A hard
// link under the derived name is a separate entry: removing it is harmless
// (an interrupted save leaves its backup so).
bool clashes(const std::string& derived, const std::string& target) {
    if (derived == target)
        return true;
    struct stat a, b;
    if (!lstatOf(derived, a) || !lstatOf(target, b) || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino)
        return false;
    return a.st_nlink < 2 || !entryExists(derived);
}

std::string derivedName(const std::string& target, const std::string& ext,
                        NameClashMode mode, const char* what) {
    std::string name = changeFileExt(target, ext);
    if (!clashes(name, target))
        return name;
    if (mode == NameClashMode::Append) {
        name = target + ext;
        if (!clashes(name, target))
            return name;
    }
    fail(SafeSaveFailure::NameClash, 0,
         std::string("The ") + what + " file name is the file itself: " + target);
}

// A leftover of an earlier save under a derived name goes; a folder or
// anything else that is not a plain file or link stays and fails the save.
void removeLeftover(const std::string& name, SafeSaveFailure failure) {
    struct stat st;
    if (!lstatOf(name, st))
        return;
    if (S_ISDIR(st.st_mode))
        fail(failure, EISDIR, "Cannot replace " + name);
    if (fileOps().unlink(name.c_str()) != 0 && errno != ENOENT)
        fail(failure, errno, "Cannot remove " + name);
}

bool mayOwnAnyFile() noexcept {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// A folder with the sticky bit (as /tmp) lets only a file's owner, the
// folder's owner or a process with CAP_FOWNER rename over its name or
// remove it. Refused before anything is made: a backup link made first
// could not be removed again, as it would belong to the file's owner too.
void checkMayReplace(const std::string& target, const FileIdentity& old) {
    struct stat folder;
    if (::stat(folderOf(target).c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
        return;
    const uid_t me = ::geteuid();
    if (old.uid != me && folder.st_uid != me && !mayOwnAnyFile())
        fail(SafeSaveFailure::ReplaceFailed, EPERM, "Cannot replace " + target);
}

void checkUnchanged(const std::string& target, const FileIdentity& expected) {
    if (!expected.exists)
        return;
    if (!identityOf(target).unchanged(expected))
        fail(SafeSaveFailure::ChangedOnDisk, 0,
             "The file was changed by another program: " + target);
}

// Copies the old file to the backup name where the file system has no
// hard links.
void copyBackup(const std::string& target, const std::string& backup) {
    int in = fileOps().open(target.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (in < 0)
        fail(SafeSaveFailure::BackupFailed, errno, "Cannot read " + target);
    struct stat st;
    mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 07777) : 0600;
    TempFile out(backup);
    try {
        out.create(mode);
        FdSink sink(out.fd(), out.name());
        char buf[65536];
        off_t at = 0;
        for (;;) {
            ssize_t n = fileOps().pread(in, buf, sizeof buf, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(SafeSaveFailure::BackupFailed, errno, "Cannot read " + target);
            if (n == 0)
                break;
            sink.write(buf, static_cast<std::size_t>(n));
            at += n;
        }
        out.finish();
    } catch (const ESafeSaveError& e) {
        fileOps().close(in);
        fail(SafeSaveFailure::BackupFailed, e.error(), "Cannot make the backup " + backup);
    }
    fileOps().close(in);
    out.release();
}

// A name beside Name that no entry holds yet.
std::string unusedNameBeside(const std::string& name) {
    struct stat st;
    for (unsigned n = static_cast<unsigned>(::getpid());; ++n) {
        std::string candidate = name + "." + std::to_string(n % 1000000) + ".old";
        if (!lstatOf(candidate, st))
            return candidate;
    }
}

// The backup of one save. The previous backup is moved aside, not removed,
// until the file has been replaced: a save that fails after the backup was
// made puts the previous one back and leaves no link of its own behind.
class Backup {
public:
    Backup(std::string target, std::string name)
        : target_(std::move(target)), name_(std::move(name)) {}
    ~Backup() { undo(); }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    void make() {
        struct stat st;
        if (lstatOf(name_, st)) {
            if (S_ISDIR(st.st_mode))
                fail(SafeSaveFailure::BackupFailed, EISDIR, "Cannot replace " + name_);
            std::string aside = unusedNameBeside(name_);
            if (fileOps().rename(name_.c_str(), aside.c_str()) != 0)
                fail(SafeSaveFailure::BackupFailed, errno, "Cannot move " + name_);
            aside_ = std::move(aside);
        }
        if (fileOps().link(target_.c_str(), name_.c_str()) == 0) {
            made_ = true;
            return;
        }
        int error = errno;
        if (error != EPERM && error != EMLINK && error != ENOTSUP && error != EOPNOTSUPP &&
            error != ENOSYS)
            fail(SafeSaveFailure::BackupFailed, error, "Cannot make the backup " + name_);
        copyBackup(target_, name_);
        made_ = true;
    }
    // The file was replaced: the previous backup goes for good.
    void keep() noexcept {
        if (!aside_.empty())
            fileOps().unlink(aside_.c_str());
        aside_.clear();
        made_ = false;
    }

private:
    void undo() noexcept {
        if (made_)
            fileOps().unlink(name_.c_str());
        if (!aside_.empty())
            fileOps().rename(aside_.c_str(), name_.c_str());
    }
    std::string target_, name_, aside_;
    bool made_ = false;
};

}  // namespace

FileOps& fileOps() { return currentOps ? *currentOps : systemOps(); }

FileOpsScope::FileOpsScope(FileOps& ops) : previous_(currentOps) { currentOps = &ops; }
FileOpsScope::~FileOpsScope() { currentOps = previous_; }

FileIdentity identityOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return fromStat(st);
}

FileIdentity identityOf(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}

FileIdentity identityOf(const struct stat& st) { return fromStat(st); }

bool sameFile(const std::string& a, const std::string& b) {
    return identityOf(a).sameFile(identityOf(b));
}

bool readOnlyForUser(const FileIdentity& id) {
    if ((id.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    if (id.uid == ::geteuid())
        return (id.mode & S_IWUSR) == 0;
    bool member = id.gid == ::getegid();
    if (!member) {
        int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
        count = groups.empty() ? 0 : ::getgroups(count, groups.data());
        for (int i = 0; i < count && !member; ++i)
            member = groups[static_cast<size_t>(i)] == id.gid;
    }
    return (id.mode & (member ? S_IWGRP : S_IWOTH)) == 0;
}

std::string changeFileExt(const std::string& path, std::string_view ext) {
    auto slash = path.rfind('/');
    auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.rfind('.');
    std::string result = path;
    if (dot != std::string::npos && dot >= nameStart)
        result.erase(dot);
    result += ext;
    return result;
}

namespace {

// A save whose temporary is written and closed; the target is not touched.
struct PreparedSave {
    SafeSaveResult result;
    FileIdentity old;
    SafeSaveOptions options;
    std::string backupName;
    std::unique_ptr<TempFile> temp;
};

// Taken tells which names other pending saves hold.
using NameTaken = std::function<bool(const std::string&)>;

// Resolved is the name of the file to save, links followed; Old is what
// that file is now.
PreparedSave prepareSave(std::string resolved, const FileIdentity& old,
                         const SafeSaveWriter& writer, const SafeSaveOptions& options,
                         bool sync, const NameTaken& taken = {}) {
    PreparedSave save;
    save.options = options;
    save.result.target = std::move(resolved);
    const std::string& target = save.result.target;

    save.old = old;
    if (save.old.exists && !save.old.regular)
        fail(SafeSaveFailure::NotRegular, 0, "Not a regular file: " + target);
    if (options.expected.exists && !save.old.unchanged(options.expected))
        fail(SafeSaveFailure::ChangedOnDisk, 0,
             "The file was changed by another program: " + target);
    if (save.old.exists && options.refuseReadOnly && readOnlyForUser(save.old))
        fail(SafeSaveFailure::ReadOnly, 0, "Read only for this user: " + target);
    if (save.old.exists)
        checkMayReplace(target, save.old);

    std::string tempName = derivedName(target, options.tempExt, options.onNameClash, "temporary");
    // Another file of a batch may wait under the derived name (page.htm and
    // page.html both derive page.$$$): this one takes the whole name plus
    // the extension instead, and so on until the name is free.
    if (taken && taken(tempName)) {
        tempName = target + options.tempExt;
        while (taken(tempName) || clashes(tempName, target))
            tempName += options.tempExt;
    }
    if (options.backup != BackupMode::None)
        save.backupName = derivedName(target, options.backupExt, options.onNameClash, "backup");

    removeLeftover(tempName, SafeSaveFailure::CreateFailed);
    save.temp = std::make_unique<TempFile>(tempName);
    TempFile& temp = *save.temp;
    if (save.old.exists) {
        temp.create(0600);
        // Owner first: changing it clears set-id bits that the mode restores.
        if (save.old.uid != ::geteuid() || save.old.gid != ::getegid())
            fileOps().fchown(temp.fd(), save.old.uid, save.old.gid);  // allowed to fail
        if (fileOps().fchmod(temp.fd(), save.old.mode & 07777) != 0)
            fail(SafeSaveFailure::WriteFailed, errno, "Cannot set the permissions of " + tempName);
    } else {
        temp.create(0666);
    }
    {
        FdSink sink(temp.fd(), temp.name());
        writer(sink);
    }
    temp.finish(sync);
    return save;
}

void replacePrepared(PreparedSave& save) {
    const std::string& target = save.result.target;
    const std::string& tempName = save.temp->name();
    checkUnchanged(target, save.options.expected);
    std::optional<Backup> backup;
    if (save.old.exists && save.options.backup == BackupMode::Keep) {
        backup.emplace(target, save.backupName);
        backup->make();
    }
    if (fileOps().rename(tempName.c_str(), target.c_str()) != 0)
        fail(SafeSaveFailure::ReplaceFailed, errno, "Cannot replace " + target);
    save.temp->release();
    if (backup) {
        backup->keep();
        save.result.backup = save.backupName;
    }
    if (save.options.backup == BackupMode::Remove)
        fileOps().unlink(save.backupName.c_str());  // a stale backup may not exist
}

}  // namespace

SafeSaveResult safeSave(const std::string& path, const SafeSaveWriter& writer,
                        const SafeSaveOptions& options) {
    std::string target = resolveTarget(path);
    const FileIdentity old = identityOf(target);
    PreparedSave save = prepareSave(std::move(target), old, writer, options, true);
    replacePrepared(save);
    syncFolder(folderOf(save.result.target));
    return save.result;
}

struct SafeSaveBatch::Entry {
    PreparedSave save;
};

SafeSaveBatch::SafeSaveBatch() = default;
SafeSaveBatch::~SafeSaveBatch() = default;  // uncommitted temporaries go

bool SafeSaveBatch::pending(const std::string& path) const {
    std::string target = resolveTarget(path);
    return pending(target, identityOf(target));
}

bool SafeSaveBatch::pending(const std::string& target, const FileIdentity& id) const {
    return targets_.count(target) != 0 || (id.exists && files_.count({id.dev, id.ino}) != 0);
}

void SafeSaveBatch::add(const std::string& path, const SafeSaveWriter& writer,
                        const SafeSaveOptions& options) {
    std::string target = resolveTarget(path);
    const FileIdentity old = identityOf(target);
    if (pending(target, old))
        fail(SafeSaveFailure::NameClash, 0, "Saved twice before the files were replaced: " + path);
    auto taken = [this](const std::string& name) {
        return temps_.count(name) != 0 || targets_.count(name) != 0;
    };
    auto entry = std::make_unique<Entry>();
    entry->save = prepareSave(std::move(target), old, writer, options, false, taken);
    const PreparedSave& save = entry->save;
    entries_.push_back(std::move(entry));
    targets_.insert(save.result.target);
    temps_.insert(save.temp->name());
    if (save.old.exists)
        files_.insert({save.old.dev, save.old.ino});
}

void SafeSaveBatch::add(const std::string& path, std::string_view content,
                        const SafeSaveOptions& options) {
    add(path, [content](SafeSaveSink& sink) {
        if (!content.empty())
            sink.write(content.data(), content.size());
    }, options);
}

std::vector<SafeSaveBatch::Outcome> SafeSaveBatch::commit() {
    std::vector<Outcome> outcomes;
    if (entries_.empty())
        return outcomes;
    // The temporaries are flushed from many threads at once, so that the
    // file system commits their flushes together instead of one by one (a
    // flush mostly waits for the journal); all before any rename, which
    // would start new metadata for them to wait on.
    std::vector<Outcome> result(entries_.size());
    std::atomic<size_t> next{0};
    auto flush = [&] {
        for (size_t i; (i = next++) < entries_.size();) {
            try {
                entries_[i]->save.temp->syncByName();
            } catch (...) {
                result[i].error = std::current_exception();
            }
        }
    };
    {
        std::vector<std::thread> helpers;
        for (size_t k = 1; k < std::min<size_t>(32, entries_.size()); ++k)
            helpers.emplace_back(flush);
        flush();
        for (auto& t : helpers)
            t.join();
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        result[i].path = entries_[i]->save.result.target;
    std::vector<std::string> folders;
    std::unordered_set<std::string> seenFolders;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!result[i].error) {
            try {
                replacePrepared(entries_[i]->save);
                result[i].result = entries_[i]->save.result;
                std::string f = folderOf(result[i].path);
                if (seenFolders.insert(f).second)
                    folders.push_back(std::move(f));
            } catch (...) {
                result[i].error = std::current_exception();
            }
        }
        entries_[i].reset();  // a temporary that did not make it goes now
    }
    outcomes = std::move(result);
    entries_.clear();
    targets_.clear();
    temps_.clear();
    files_.clear();
    for (auto& f : folders)
        syncFolder(f);
    return outcomes;
}

SafeSaveResult safeSave(const std::string& path, std::string_view content,
                        const SafeSaveOptions& options) {
    return safeSave(path, [content](SafeSaveSink& sink) {
        if (!content.empty())
            sink.write(content.data(), content.size());
    }, options);
}

}  // namespace velanu
