# One static library per subsystem folder: every .cpp below it (outside
# nested subsystem folders listed in EXCLUDE) is part of the library.
function(corvane_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# One test executable per subsystem folder: every *_test.cpp below it. ENVIRONMENT_MODIFICATION
# takes ctest's "NAME=op:value" entries for every test of the executable.
function(corvane_test name dir)
  cmake_parse_arguments(ARG "RUN_SERIAL" "" "LINKS;EXCLUDE;ENVIRONMENT_MODIFICATION" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest_main GTest::gmock)
  # Every test runs in a process of its own: a fixed-address program is spared the
  # relocations the loader applies to a position-independent one at each start.
  target_link_options(${name} PRIVATE -no-pie)
  target_compile_definitions(${name} PRIVATE
    CORVANE_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    CORVANE_TOOLS_DIR="${PROJECT_BINARY_DIR}/tools")
  set(modification "")
  if(ARG_ENVIRONMENT_MODIFICATION)
    set(modification ENVIRONMENT_MODIFICATION "${ARG_ENVIRONMENT_MODIFICATION}")
  endif()
  set(serial "")
  if(ARG_RUN_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" ${modification} ${serial})
endfunction()

# Links a program with the whole game. Saved kinds register themselves from static objects
# of their own units, which nothing else references, so their libraries are linked whole.
function(corvane_link_game target)
  target_link_libraries(${target} PRIVATE corvane_game_app)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:corvane_game_actors>"
    "$<TARGET_FILE:corvane_game_script>" "LINKER:--no-whole-archive")
endfunction()

# A stereo 48 kHz Opus file of two sine tones (440 Hz left, 660 Hz right) lasting the given
# seconds, made at build time with sox and opusenc: test media are never committed.
function(corvane_opus_fixture out seconds)
  get_filename_component(dir "${out}" DIRECTORY)
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${SOX_PROGRAM} -n -r 48000 -c 2 -b 16 "${out}.wav" synth ${seconds} sine 440 sine 660 vol 0.5
    COMMAND ${OPUSENC_PROGRAM} --quiet "${out}.wav" "${out}"
    COMMAND ${CMAKE_COMMAND} -E remove "${out}.wav"
    VERBATIM)
endfunction()
