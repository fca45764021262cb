#include "engine/save.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/file_read.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

std::string g_storageFolder;
// The slots this process owns, by lock file: the descriptor that holds the
// lock. Kept open (so locked) until the storage folder changes, the game
// lets go at exit (Save::releaseLocks) or the process ends; a slot bound
// again reuses its lock.
std::map<std::string, int> g_slotLocks;

constexpr const char* TEMP_INFIX = ".tmp.";
// Symlinks followed before a path counts as a loop, as the kernel does.
constexpr int MAX_LINK_HOPS = 40;

std::string joinPath(std::string a, std::string_view b) {
    if (b.empty()) return a;
    if (!a.empty() && a.back() != '/') a.push_back('/');
    a.append(b);
    return a;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string errnoText(int err) { return std::strerror(err); }

enum class LockStatus { Held, Busy, Unavailable };

void releaseSlotLocks() {
    for (auto& [path, fd] : g_slotLocks) ::close(fd);
    g_slotLocks.clear();
}

// The file a write lands in: the path with the symlinks at its end followed,
// so a symlinked save is written through to its target. A dangling link
// names the file to create.
bool writeTarget(const std::string& path, std::string& target, std::string& error) {
    std::string p = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = p;
            return true;
        }
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) {
            error = "cannot follow the link \"" + p + "\"";
            return false;
        }
        const std::string link(buf, static_cast<std::size_t>(n));
        p = link.front() == '/' ? link : joinPath(folderOf(p), link);
    }
    error = "too many symbolic links at \"" + path + "\"";
    return false;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lock of a slot belongs to the file the save really is: the links at
// the path's end followed and the folder made canonical (a linked folder
// resolved too), so every path to one file shares one lock file,
// <real file>.lock, beside it. Where there is no such file to be had (the
// links end in something that is not a file, or in a folder that does not
// exist), the lock lies beside the path itself, and nothing is created
// elsewhere.
std::string lockPathOf(const std::string& path) {
    std::string target, ignored;
    if (!writeTarget(path, target, ignored)) return path + ".lock";
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return path + ".lock";
    char real[PATH_MAX];
    if (!::realpath(folderOf(target).c_str(), real)) return path + ".lock";
    return joinPath(real, baseName(target)) + ".lock";
}

// Takes the lock of the slot whose file is `path`, or finds that this
// process holds it already; `lockPath` names the lock file either way.
LockStatus lockSlot(const std::string& path, std::string& lockPath, std::string& error) {
    lockPath = lockPathOf(path);
    if (g_slotLocks.count(lockPath)) return LockStatus::Held;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open \"" + lockPath + "\": " + errnoText(errno);
        return LockStatus::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return LockStatus::Busy;
        error = "cannot lock \"" + lockPath + "\": " + errnoText(err);
        return LockStatus::Unavailable;
    }
    g_slotLocks.emplace(lockPath, fd);
    return LockStatus::Held;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a finished rename survive a power cut; best effort.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Temporary files of writes that died before their rename. Only the slot's
// owner calls this, so no other write can be under way.
void removeStaleTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = target.substr(target.rfind('/') + 1) + TEMP_INFIX;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlink(joinPath(folder, e->d_name).c_str());
    }
    ::closedir(dir);
}

}  // namespace

void Save::setStorageFolder(std::string folder) {
    if (folder != g_storageFolder) releaseSlotLocks();
    g_storageFolder = std::move(folder);
}
const std::string& Save::storageFolder() { return g_storageFolder; }

void Save::releaseLocks() { releaseSlotLocks(); }

bool Save::claim(std::string_view name, std::string_view localPath, std::string& why) {
    if (g_storageFolder.empty()) return true;
    const std::string folder = joinPath(g_storageFolder, localPath);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string lockPath, error;
    switch (lockSlot(joinPath(folder, std::string(name) + ".sol"), lockPath, error)) {
        case LockStatus::Held: return true;
        case LockStatus::Unavailable: return true;  // as bind: the slot is still used
        case LockStatus::Busy: break;
    }
    why = "another copy of the game holds the lock \"" + lockPath + "\"";
    return false;
}

bool Save::stillOwned() {
    // Bound without the lock (none could be had): flushes go on as before.
    if (!locked_ || g_slotLocks.count(lockPath_)) return true;
    std::string path, error;
    return lockSlot(path_, path, error) != LockStatus::Busy;
}

void Save::keepInMemory(std::string why) {
    memoryOnlyReason_ = std::move(why);
    trace("The save \"" + name_ + "\" is kept in memory only: " + memoryOnlyReason_);
    EventLog::emit("save_memory_only", {{"name", name_}, {"why", memoryOnlyReason_}});
}

bool Save::bind(std::string_view name, std::string_view localPath) {
    name_ = std::string(name);
    data_ = Value::object();
    bound_ = true;
    keepOff_ = false;
    locked_ = false;
    lockPath_.clear();
    memoryOnlyReason_.clear();
    if (g_storageFolder.empty()) {
        folder_.clear();
        path_.clear();
        trace("No storage folder: the save \"" + name_ + "\" is kept in memory only");
        return true;
    }
    folder_ = joinPath(g_storageFolder, localPath);
    path_ = joinPath(folder_, name_ + ".sol");

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string lockError;
    const LockStatus lock = lockSlot(path_, lockPath_, lockError);
    // Without a lock to take (a read-only folder, a file system without
    // locks) the slot is still used: its flushes report their own failures.
    if (lock == LockStatus::Unavailable) trace("The save \"" + name_ + "\" is not locked: " + lockError);
    locked_ = lock == LockStatus::Held;
    if (locked_) {
        std::string target, ignored;
        if (writeTarget(path_, target, ignored)) removeStaleTemporaries(target);
    }

    std::string text, error;
    switch (readRegularFile(path_, MAX_FILE_SIZE, text, error)) {
        case ReadStatus::Missing: break;
        case ReadStatus::NotRegular:
        case ReadStatus::Unreadable:
            keepInMemory("\"" + path_ + "\" cannot be read (" + error + "); it is left as it is");
            return false;
        case ReadStatus::TooLarge: break;
        case ReadStatus::Ok: {
            if (text.empty()) break;
            UnserializeResult r = unserialize(text);
            if (r.ok && r.value.isObject()) {
                data_ = std::move(r.value);
                break;
            }
            error = r.ok ? "the saved value is not an object" : r.error;
            break;
        }
    }
    if (lock == LockStatus::Busy)
        keepInMemory("another copy of the game is using \"" + path_ + "\"; this copy's progress is not written");
    if (error.empty()) return true;

    trace("Could not unserialize SharedObject: " + error);
    // The file belongs to the copy that owns the slot: only that one keeps it aside.
    if (!memoryOnly()) moveAside();
    return false;
}

bool Save::moveAside() {
    std::string bad = path_ + ".bad";
    if (::rename(path_.c_str(), bad.c_str()) == 0 || errno == ENOENT) {
        keepOff_ = false;
        trace("The unreadable save was kept as \"" + bad + "\"");
        return true;
    }
    keepOff_ = true;
    trace("Could not keep the unreadable save aside (" + errnoText(errno) + "); it will not be overwritten");
    return false;
}

bool Save::flush() {
    auto failed = [&](const std::string& why) {
        if (!why.empty()) trace("Could not flush the save \"" + name_ + "\": " + why);
        EventLog::emit("save", {{"name", name_}, {"ok", false}});
        return false;
    };
    if (!bound_) return failed("the slot is not bound");
    if (path_.empty()) return failed("there is no storage folder");
    if (memoryOnly()) return failed("");
    if (!stillOwned()) return failed("another copy of the game took the slot after this one let it go");
    if (keepOff_ && !moveAside()) return failed("an unreadable save is in the way");

    // What the reader would refuse is never written: the next start would
    // throw the whole slot away.
    const std::string text = serialize(data_);
    if (text.size() > MAX_FILE_SIZE)
        return failed("it would take " + std::to_string(text.size()) + " bytes, more than the " +
                      std::to_string(MAX_FILE_SIZE) + " the game reads back; the old file is kept");
    UnserializeResult check = unserialize(text);
    if (!check.ok) return failed("the game could not read it back (" + check.error + "); the old file is kept");

    std::string target, error;
    if (!writeTarget(path_, target, error)) return failed(error);
    const std::string folder = folderOf(target);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return failed("cannot create \"" + folder + "\": " + ec.message());

    std::string tmp = target + TEMP_INFIX + "XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return failed("cannot write beside \"" + target + "\": " + errnoText(errno));
    // A file that exists keeps its permissions; a new one is the player's alone.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, text);
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return failed(errnoText(err));
    }
    syncFolder(folder);
    EventLog::emit("save", {{"name", name_}, {"ok", true}});
    return true;
}

bool Save::erase() {
    data_ = Value::object();
    if (path_.empty() || memoryOnly()) return true;
    if (!stillOwned()) {
        trace("Could not erase the save \"" + path_ + "\": another copy of the game took the slot");
        return false;
    }
    std::string target, error;
    if (!writeTarget(path_, target, error)) {
        trace("Could not erase the save \"" + path_ + "\": " + error);
        return false;
    }
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
        trace("Could not erase the save \"" + target + "\": " + errnoText(errno));
        return false;
    }
    return true;
}

}  // namespace engine
