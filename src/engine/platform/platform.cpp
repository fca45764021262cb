#include "engine/platform/platform.hpp"

#include <SDL.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

// Creates every missing folder of an absolute path, private to the player
// as the XDG rules ask; false when one cannot be made.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string dataHome(const char* xdgDataHome, const char* home) {
    // An empty or relative XDG_DATA_HOME is invalid and must be ignored.
    if (absolute(xdgDataHome)) return xdgDataHome;
    if (absolute(home)) return std::string(home) + "/.local/share";
    // No usable HOME: the account's home folder.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && absolute(found->pw_dir))
        return std::string(found->pw_dir) + "/.local/share";
    return "";
}

std::string Platform::storagePath() const {
    const std::string base = dataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (base.empty()) return "";
    std::string folder = base + "/" + package().company + "/" + package().file;
    if (!makeFolders(folder)) return "";
    return folder + "/";
}

std::string Platform::basePath() const {
    char* p = SDL_GetBasePath();
    if (!p) return "";
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace engine
