# Every library the project links, found once here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)
# The PNG decoder reads rows straight from libpng.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
# Only the tests that read back what the X server shows of a window.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# Backend folder name -> the libraries it links.
# Text: HarfBuzz shapes inside SDL_ttf, fontconfig finds fonts, ICU orders both directions.
set(RHYMES_BACKEND_LIBS_sdl PkgConfig::SDL2 PkgConfig::PNG PkgConfig::FONTCONFIG PkgConfig::ICU)
# libmpv is opened when the first video plays (MpvLibrary.h): its headers only, and the
# name of the library its version carries, which the package then depends on by hand.
add_library(rhymes_mpv_headers INTERFACE)
target_include_directories(rhymes_mpv_headers INTERFACE ${MPV_INCLUDE_DIRS})
string(REGEX MATCH "^[0-9]+" RHYMES_MPV_SONAME_VERSION "${MPV_VERSION}")
set(RHYMES_MPV_LIBRARY "libmpv.so.${RHYMES_MPV_SONAME_VERSION}")
set(RHYMES_MPV_PACKAGE "libmpv${RHYMES_MPV_SONAME_VERSION}")
set(RHYMES_BACKEND_LIBS_mpv rhymes_mpv_headers ${CMAKE_DL_LIBS})
set(RHYMES_BACKEND_LIBS_curl PkgConfig::CURL)
set(RHYMES_BACKEND_LIBS_sqlite PkgConfig::SQLITE)
set(RHYMES_BACKEND_LIBS_mosquitto PkgConfig::MOSQUITTO)
set(RHYMES_BACKEND_LIBS_system "")
set(RHYMES_BACKEND_LIBS_icu PkgConfig::ICU)
set(RHYMES_BACKEND_LIBS_remote "")
set(RHYMES_BACKEND_LIBS_analytics PkgConfig::CURL)
