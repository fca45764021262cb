#include "engine/save.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/log.hpp"
#include "engine/serializer.hpp"

namespace engine {

namespace {

std::string g_storageFolder;

std::string joinPath(std::string a, std::string_view b) {
    if (b.empty()) return a;
    if (!a.empty() && a.back() != '/') a.push_back('/');
    a.append(b);
    return a;
}

std::string errnoText(int err) { return std::strerror(err); }

enum class ReadStatus { Ok, Missing, Failed };

// Reads a whole file of at most `limit` bytes.
ReadStatus readFile(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        error = errnoText(errno);
        return ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errnoText(errno);
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            error = "file larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return ReadStatus::Failed;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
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

}  // namespace

void Save::setStorageFolder(std::string folder) { g_storageFolder = std::move(folder); }
const std::string& Save::storageFolder() { return g_storageFolder; }

bool Save::bind(std::string_view name, std::string_view localPath) {
    name_ = std::string(name);
    data_ = Value::object();
    bound_ = true;
    keepOff_ = false;
    if (g_storageFolder.empty()) {
        folder_.clear();
        path_.clear();
        trace("No storage folder: the save \"" + name_ + "\" is kept in memory only");
        return true;
    }
    folder_ = joinPath(g_storageFolder, localPath);
    path_ = joinPath(folder_, name_ + ".sol");

    std::string text, error;
    switch (readFile(path_, MAX_FILE_SIZE, text, error)) {
        case ReadStatus::Missing: return true;
        case ReadStatus::Ok: {
            if (text.empty()) return true;
            UnserializeResult r = unserialize(text);
            if (r.ok && r.value.isObject()) {
                data_ = std::move(r.value);
                return true;
            }
            error = r.ok ? "the saved value is not an object" : r.error;
            break;
        }
        case ReadStatus::Failed: break;
    }
    trace("Could not unserialize SharedObject: " + error);
    moveAside();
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
        trace("Could not flush the save \"" + name_ + "\": " + why);
        EventLog::emit("save", {{"name", name_}, {"ok", false}});
        return false;
    };
    if (!bound_) return failed("the slot is not bound");
    if (path_.empty()) return failed("there is no storage folder");
    if (keepOff_ && !moveAside()) return failed("an unreadable save is in the way");

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return failed("cannot create \"" + folder_ + "\": " + ec.message());

    const std::string text = serialize(data_);
    const std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("cannot write \"" + tmp + "\": " + errnoText(errno));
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
    if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return failed(errnoText(err));
    }
    syncFolder(folder_);
    EventLog::emit("save", {{"name", name_}, {"ok", true}});
    return true;
}

bool Save::erase() {
    data_ = Value::object();
    if (path_.empty()) return true;
    bool ok = true;
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        trace("Could not erase the save \"" + path_ + "\": " + errnoText(errno));
        ok = false;
    }
    ::unlink((path_ + ".tmp").c_str());
    return ok;
}

}  // namespace engine
