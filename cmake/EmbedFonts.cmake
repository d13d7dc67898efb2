# The Inter font files the Windows program carries as static data.
#
# Included by the top-level CMakeLists.txt: in the Windows build it checks that
# the TrueType files exist and adds a generated source holding them to
# HALVANE_GENERATED_SOURCES. Run as a script (cmake -P) it writes that source;
# the build reruns it only when a font file changes.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: -DREGULAR=<ttf> -DMEDIUM=<ttf> -DOUTPUT=<cpp>
  function(halvane_embed_array var file out_text)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_len)
    math(EXPR size "${hex_len} / 2")
    # 32 bytes (64 hex digits) per line.
    string(REPEAT "[0-9a-f]" 64 line)
    string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    set(${out_text}
        "extern const unsigned char ${var}[] = {\n${bytes}\n};\nextern const std::size_t ${var}_size = ${size};\n"
        PARENT_SCOPE)
  endfunction()

  foreach(v REGULAR MEDIUM OUTPUT)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "EmbedFonts.cmake: ${v} not given")
    endif()
  endforeach()
  halvane_embed_array(inter_regular_ttf "${REGULAR}" regular_text)
  halvane_embed_array(inter_medium_ttf "${MEDIUM}" medium_text)
  file(WRITE "${OUTPUT}.tmp"
       "// Generated from the Inter font files; do not edit.\n"
       "#include <cstddef>\n\n#include \"render/embedded_fonts.h\"\n\n"
       "namespace halvane::render {\n\n${regular_text}\n${medium_text}\n}  // namespace halvane::render\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

set(HALVANE_INTER_DIR "${CMAKE_SOURCE_DIR}/.deps/fonts"
    CACHE PATH "Folder holding Inter-Regular.ttf and Inter-Medium.ttf (Inter 4.001)")

# Only the Windows program embeds the fonts.
if(WIN32)
  set(_halvane_inter_regular "${HALVANE_INTER_DIR}/Inter-Regular.ttf")
  set(_halvane_inter_medium "${HALVANE_INTER_DIR}/Inter-Medium.ttf")
  foreach(_f ${_halvane_inter_regular} ${_halvane_inter_medium})
    if(NOT EXISTS "${_f}")
      message(FATAL_ERROR
        "The Inter font file ${_f} is missing. Run scripts/setup.sh to make it "
        "(or point HALVANE_INTER_DIR at a folder holding Inter-Regular.ttf and Inter-Medium.ttf).")
    endif()
  endforeach()
  set(_halvane_fonts_cpp "${CMAKE_BINARY_DIR}/generated/inter_fonts.cpp")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")
  add_custom_command(
    OUTPUT "${_halvane_fonts_cpp}"
    COMMAND "${CMAKE_COMMAND}" "-DREGULAR=${_halvane_inter_regular}"
            "-DMEDIUM=${_halvane_inter_medium}" "-DOUTPUT=${_halvane_fonts_cpp}"
            -P "${CMAKE_CURRENT_LIST_FILE}"
    DEPENDS "${_halvane_inter_regular}" "${_halvane_inter_medium}" "${CMAKE_CURRENT_LIST_FILE}"
    COMMENT "Embedding the Inter font files"
    VERBATIM)
  list(APPEND HALVANE_GENERATED_SOURCES "${_halvane_fonts_cpp}")
endif()
