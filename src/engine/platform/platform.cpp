#include "engine/platform/platform.hpp"

#include <SDL.h>

namespace engine {

std::string Platform::storagePath() const {
    char* p = SDL_GetPrefPath(package().company.c_str(), package().file.c_str());
    if (!p) return "";
    std::string s = p;
    SDL_free(p);
    return s;
}

std::string Platform::basePath() const {
    char* p = SDL_GetBasePath();
    if (!p) return "";
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace engine
