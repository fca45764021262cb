// Who made the game, as the splash and the credits name them. The values are
// settings of the build (src/CMakeLists.txt, KORVENAL_MAKER_* and
// KORVENAL_CREDIT_*); these defaults serve a build that sets none.
#pragma once

#ifndef KORVENAL_MAKER_ADDRESS
#define KORVENAL_MAKER_ADDRESS "vemo.example"
#endif
#ifndef KORVENAL_MAKER_CITY
#define KORVENAL_MAKER_CITY "Port Vemo"
#endif
#ifndef KORVENAL_CREDIT_DEVELOPERS
#define KORVENAL_CREDIT_DEVELOPERS "Vemo Studio & Korvenal Team"
#endif
#ifndef KORVENAL_CREDIT_MUSIC
#define KORVENAL_CREDIT_MUSIC "Korvenal Team"
#endif
#ifndef KORVENAL_CREDIT_MORE_MUSIC
#define KORVENAL_CREDIT_MORE_MUSIC "Vemo Studio"
#endif
#ifndef KORVENAL_CREDIT_ARTISTS
#define KORVENAL_CREDIT_ARTISTS "Korvenal Team & Vemo Studio"
#endif
#ifndef KORVENAL_CREDIT_ENGINE
#define KORVENAL_CREDIT_ENGINE "Korvenal Engine"
#endif

namespace maker {
inline constexpr const char* ADDRESS = KORVENAL_MAKER_ADDRESS;
inline constexpr const char* CITY = KORVENAL_MAKER_CITY;
inline constexpr const char* DEVELOPERS = KORVENAL_CREDIT_DEVELOPERS;
inline constexpr const char* MUSIC = KORVENAL_CREDIT_MUSIC;
inline constexpr const char* MORE_MUSIC = KORVENAL_CREDIT_MORE_MUSIC;
inline constexpr const char* ARTISTS = KORVENAL_CREDIT_ARTISTS;
inline constexpr const char* ENGINE = KORVENAL_CREDIT_ENGINE;
}  // namespace maker
