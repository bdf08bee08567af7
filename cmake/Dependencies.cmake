# Every outside library the engine and game link, found once here.
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system date_time iostreams thread)
find_package(SDL2 CONFIG REQUIRED)
# The vendor-neutral libGL of the system; GLEW loads the newer entry points through it.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
find_package(LibLZMA REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(utf8cpp CONFIG REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(OPUSFILE REQUIRED IMPORTED_TARGET opusfile)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
find_package(Threads REQUIRED)
# Only the benchmarks measure against pixman (the rasterizer), Lua (the script language),
# nlohmann-json and RapidJSON (the value codecs) and boost.serialization (the save stream).
if(CORVANE_BENCH)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(RapidJSON REQUIRED)
  find_package(Boost 1.74 REQUIRED COMPONENTS serialization)
endif()
# The content pack's sound effects and the audio tests' media are made at build time.
find_program(SOX_PROGRAM sox REQUIRED)
find_program(OPUSENC_PROGRAM opusenc REQUIRED)
