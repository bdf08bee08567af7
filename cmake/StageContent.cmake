# Script mode (cmake -P): makes the game files of content/ in a staging folder and packs it.
# Sources: *.font.txt → .fnt, *.tileset.txt → .tessera_tileset, *.map.txt → .tessera_map,
# *.sound.txt → .opus, *.song.txt → .it, *.minimap.txt → .bmp and .txt; README.md stays
# out; every other file is packed as it is.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${what} failed")
  endif()
endfunction()

function(make_parent target)
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
endfunction()

function(generate kind source target)
  make_parent("${target}")
  run_step("content_gen ${kind} on ${source}" "${GENERATOR}" ${kind} "${source}" "${target}")
endfunction()

# A sound effect: the one line of the recipe is what sox makes of silence, at 48 kHz in
# 16-bit stereo; opusenc encodes it with a fixed stream serial, so a pack is made alike.
function(make_sound source target)
  file(STRINGS "${source}" lines)
  list(FILTER lines EXCLUDE REGEX "^[ \t]*(#|$)")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${source}: a sound recipe is one line of sox effects, not ${count}")
  endif()
  separate_arguments(effects UNIX_COMMAND "${lines}")
  make_parent("${target}")
  set(wave "${target}.wav")
  run_step("sox on ${source}" "${SOX}" -n -r 48000 -c 2 -b 16 "${wave}" ${effects})
  run_step("opusenc on ${source}" "${OPUSENC}" --quiet --serial 1 "${wave}" "${target}")
  file(REMOVE "${wave}")
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(name IN LISTS sources)
  set(source "${SOURCE}/${name}")
  if(name STREQUAL "README.md")
    continue()
  elseif(name MATCHES "^(.*)\\.font\\.txt$")
    generate(font "${source}" "${STAGE}/${CMAKE_MATCH_1}.fnt")
  elseif(name MATCHES "^(.*)\\.tileset\\.txt$")
    generate(tileset "${source}" "${STAGE}/${CMAKE_MATCH_1}.tessera_tileset")
  elseif(name MATCHES "^(.*)\\.map\\.txt$")
    generate(map "${source}" "${STAGE}/${CMAKE_MATCH_1}.tessera_map")
  elseif(name MATCHES "^(.*)\\.sound\\.txt$")
    make_sound("${source}" "${STAGE}/${CMAKE_MATCH_1}.opus")
  elseif(name MATCHES "^(.*)\\.song\\.txt$")
    make_parent("${STAGE}/${CMAKE_MATCH_1}.it")
    run_step("it_make on ${source}" "${SONG_WRITER}" "${source}" "${STAGE}/${CMAKE_MATCH_1}.it")
  elseif(name MATCHES "^(.*)\\.minimap\\.txt$")
    make_parent("${STAGE}/${CMAKE_MATCH_1}")
    run_step("content_gen minimap on ${source}" "${GENERATOR}" minimap "${source}"
      "${STAGE}/${CMAKE_MATCH_1}.bmp" "${STAGE}/${CMAKE_MATCH_1}.txt")
  else()
    configure_file("${source}" "${STAGE}/${name}" COPYONLY)
  endif()
endforeach()
configure_file("${VERA}" "${STAGE}/fonts/VeraSeBd.ttf" COPYONLY)

make_parent("${OUTPUT}")
run_step("res_pack on ${STAGE}" "${PACKER}" --format-version=1 --xz "${STAGE}" "${OUTPUT}")
