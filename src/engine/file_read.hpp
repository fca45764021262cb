// Reading a whole file that came from outside (a save, a script named on a
// command line) without ever blocking or reading without end: only a regular
// file is read, and only up to a limit. A FIFO, a device or a folder is
// refused at once, since opening never waits.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

enum class ReadStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a FIFO, a device, a folder, a socket
    TooLarge,    // more than the limit
    Unreadable,  // cannot be opened or read
};

// Reads the file at `path` into `out`. When it is not Ok, `error` says why
// in words ("not a regular file", "file larger than N bytes", the system's
// reason).
ReadStatus readRegularFile(const std::string& path, std::size_t limit, std::string& out, std::string& error);

}  // namespace engine
