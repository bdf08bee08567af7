# Every outside library the engine and game link, found once here.
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system date_time iostreams thread)
find_package(SDL2 CONFIG REQUIRED)
find_package(LibLZMA REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(utf8cpp CONFIG REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(Threads REQUIRED)
# Only the rasterizer's benchmark measures against pixman.
if(CORVANE_BENCH)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
