# The content pack: the sources under content/ made into game files by content_gen, sox
# and opusenc (sound effects) and it_make (songs), text files taken as they are, the
# outline font copied from its Debian package, all packed by res_pack into res/res00 of
# the game's folder. Run again when a source or tool changes.

set(CORVANE_VERA_FONT "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraSeBd.ttf"
  CACHE FILEPATH "Bitstream Vera Serif Bold, packed as fonts/VeraSeBd.ttf")
if(NOT EXISTS "${CORVANE_VERA_FONT}")
  message(FATAL_ERROR "The game's outline font is missing: ${CORVANE_VERA_FONT}\n"
    "Install the Debian package ttf-bitstream-vera (see scripts/packages.txt) or point "
    "CORVANE_VERA_FONT at VeraSeBd.ttf.")
endif()

find_program(CORVANE_OPUSENC opusenc)
if(NOT CORVANE_OPUSENC)
  message(FATAL_ERROR "opusenc is missing: the content pack's sounds are encoded with it.\n"
    "Install the Debian package opus-tools (see scripts/packages.txt).")
endif()

# Where the game executable is built; its data files are res/res00 beside it.
set(CORVANE_GAME_DIR "${PROJECT_BINARY_DIR}/game")
set(CORVANE_CONTENT_PACK "${CORVANE_GAME_DIR}/res/res00")

file(GLOB_RECURSE content_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
add_custom_command(
  OUTPUT "${CORVANE_CONTENT_PACK}"
  COMMAND ${CMAKE_COMMAND}
    "-DSOURCE=${PROJECT_SOURCE_DIR}/content"
    "-DSTAGE=${PROJECT_BINARY_DIR}/content_stage"
    "-DGENERATOR=$<TARGET_FILE:content_gen>"
    "-DPACKER=$<TARGET_FILE:res_pack>"
    "-DSONG_WRITER=$<TARGET_FILE:it_make>"
    "-DSOX=${SOX_PROGRAM}"
    "-DOPUSENC=${OPUSENC_PROGRAM}"
    "-DVERA=${CORVANE_VERA_FONT}"
    "-DOPUSENC=${CORVANE_OPUSENC}"
    "-DOUTPUT=${CORVANE_CONTENT_PACK}"
    -P "${PROJECT_SOURCE_DIR}/cmake/StageContent.cmake"
  DEPENDS ${content_sources} content_gen res_pack it_make "${PROJECT_SOURCE_DIR}/cmake/StageContent.cmake"
  COMMENT "Packing content/ into ${CORVANE_CONTENT_PACK}"
  VERBATIM)
add_custom_target(content_pack ALL DEPENDS "${CORVANE_CONTENT_PACK}")
