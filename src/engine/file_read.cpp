/*
 * Copies a regular file into a string in pieces of up to 8192 bytes, checking the limit before
 * each piece is appended. Once the file is open, each way out closes the descriptor first.
 */
#include "engine/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

ReadStatus readRegularFile(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    // O_NONBLOCK keeps a FIFO with no writer from stalling the open. The type is then checked on
    // the descriptor, so it describes the very file that gets read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        error = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        // Exactly `limit` bytes still pass. On TooLarge, `out` keeps the pieces already read.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            error = "file larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return ReadStatus::TooLarge;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

}  // namespace engine
