# Project-wide build rules: warnings, sanitizers, dependencies, area libraries
# and the data build that fills DATAS beside the binary.

# The key base is compiled into the program and scrambles the data set: one
# 32-bit value, decimal (optionally signed) or 0x hex, never 0.
set(key_base_ok FALSE)
string(LENGTH "${STACKVALE_KEY_BASE}" key_base_length)
if(STACKVALE_KEY_BASE MATCHES "^(-?[1-9][0-9]*|0[xX][0-9a-fA-F]+)$" AND key_base_length LESS_EQUAL 11)
  math(EXPR key_base_value "${STACKVALE_KEY_BASE}")
  if(NOT key_base_value EQUAL 0 AND key_base_value GREATER_EQUAL -2147483648 AND key_base_value LESS_EQUAL 4294967295)
    set(key_base_ok TRUE)
  endif()
endif()
if(NOT key_base_ok)
  message(FATAL_ERROR "STACKVALE_KEY_BASE must be a non-zero 32-bit number, not '${STACKVALE_KEY_BASE}'")
endif()

find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window layer asks the X server whether a window manager runs.
pkg_check_modules(XLIB REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# Pictures are outside bytes: decoded by the libraries made (and fuzzed) for them.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)

add_library(stackvale_options INTERFACE)
target_compile_options(stackvale_options INTERFACE -Wall -Wextra -Wpedantic)
if(STACKVALE_WERROR)
  target_compile_options(stackvale_options INTERFACE -Werror)
endif()
if(STACKVALE_SANITIZE)
  target_compile_options(stackvale_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(stackvale_options INTERFACE -fsanitize=address,undefined)
endif()
if(STACKVALE_FUZZ)
  # Every library the targets reach reports its coverage to libFuzzer.
  target_compile_options(stackvale_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_include_directories(stackvale_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# stackvale_area(<library> <folder>... [EXCLUDE <file>...] [LINKS <target>...]):
# one static library of the sources of the folders (an interface library when
# they hold none). EXCLUDE names files relative to the first folder.
function(stackvale_area name)
  cmake_parse_arguments(A "" "" "EXCLUDE;LINKS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS A_UNPARSED_ARGUMENTS)
    get_filename_component(dir ${dir} ABSOLUTE)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  list(GET A_UNPARSED_ARGUMENTS 0 first)
  get_filename_component(first ${first} ABSOLUTE)
  foreach(ex IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM sources ${first}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC stackvale_options ${A_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE stackvale_options ${A_LINKS})
  endif()
endfunction()

# ---------------------------------------------------------------------------
# Data build.
#
# stackvale_data(NAME <program path> SOURCE <plain file> [BASE DATA|TEXT|PLAIN]
#                [DEPENDS ...] [REQUIRED])
#   Installs SOURCE as DATAS/<NAME>, scrambled with the key of NAME (the
#   Windows-style path the program opens it under, e.g. "GRAPHICS\\CURSOR.K4P")
#   and the key base of its kind: DATA = DataFileKey, TEXT = TextFileKey,
#   PLAIN = stored as it is (collision files). Without BASE the kind follows
#   from the name (cmake/DataKind.cmake). A SOURCE ending in ".utf8" is UTF-8
#   text, turned into Windows-1252 with CR LF line ends first. REQUIRED adds
#   NAME to FILELIST.TXT, the files the program cannot start without.
#
# Generated sources: a rule that writes files SOURCE then reads must belong to
# exactly one target, or a parallel Make build runs it once per target that
# reads its outputs and the copies overwrite each other. So every rule that
# makes files for stackvale_data declares its outputs right after it:
#   add_custom_command(OUTPUT ${outs} COMMAND tool ... )
#   stackvale_generated(<group> ${outs})
# and every file made from them is built by the one target data_<group>.
# A SOURCE under the build folder that no stackvale_generated names stops the
# configuration.
include(${CMAKE_CURRENT_LIST_DIR}/DataKind.cmake)
function(stackvale_generated group)
  foreach(output IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${output}" key)
    get_property(known GLOBAL PROPERTY STACKVALE_PRODUCER_${key})
    if(known AND NOT known STREQUAL group)
      message(FATAL_ERROR "${output} is made in two data groups: ${known} and ${group}")
    endif()
    set_property(GLOBAL PROPERTY STACKVALE_PRODUCER_${key} ${group})
  endforeach()
  get_property(groups GLOBAL PROPERTY STACKVALE_DATA_GROUPS)
  if(NOT group IN_LIST groups)
    set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_GROUPS ${group})
  endif()
endfunction()

function(stackvale_data)
  cmake_parse_arguments(D "REQUIRED" "NAME;SOURCE;BASE" "DEPENDS" ${ARGN})
  if(NOT D_BASE)
    stackvale_data_kind("${D_NAME}" D_BASE)
  endif()
  string(REPLACE "\\" "/" rel "${D_NAME}")
  set(out ${STACKVALE_DATAS_DIR}/${rel})
  string(MAKE_C_IDENTIFIER "${D_SOURCE}" source_key)
  get_property(group GLOBAL PROPERTY STACKVALE_PRODUCER_${source_key})
  string(FIND "${D_SOURCE}" "${CMAKE_BINARY_DIR}/" in_build)
  if(NOT group AND in_build EQUAL 0 AND NOT D_SOURCE STREQUAL "${CMAKE_BINARY_DIR}/gen/FILELIST.TXT")
    message(FATAL_ERROR "stackvale_data: ${D_SOURCE} (for ${D_NAME}) is made by the build, but no "
                        "stackvale_generated(<group> ...) names it after the rule that makes it")
  endif()
  get_filename_component(outdir ${out} DIRECTORY)
  if(D_SOURCE MATCHES "\\.utf8$")
    set(converted ${CMAKE_BINARY_DIR}/gen/text1252/${rel})
    get_filename_component(convdir ${converted} DIRECTORY)
    add_custom_command(OUTPUT ${converted}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${convdir}
      COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:text1252> -DIN=${D_SOURCE} -DOUT=${converted}
              -P ${PROJECT_SOURCE_DIR}/cmake/ConvertText.cmake
      DEPENDS ${D_SOURCE} ${D_DEPENDS} text1252 ${PROJECT_SOURCE_DIR}/cmake/ConvertText.cmake
      VERBATIM)
    set(D_SOURCE ${converted})
  endif()
  if(D_BASE STREQUAL "PLAIN")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${CMAKE_COMMAND} -E copy ${D_SOURCE} ${out}
      DEPENDS ${D_SOURCE} ${D_DEPENDS} VERBATIM)
  elseif(D_BASE STREQUAL "DATA" OR D_BASE STREQUAL "TEXT")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${CMAKE_COMMAND} -DSCRAMBLE=$<TARGET_FILE:scramble>
              -DBASE=${STACKVALE_KEY_BASE} -DNAME=${D_NAME}
              -DIN=${D_SOURCE} -DOUT=${out}
              -P ${PROJECT_SOURCE_DIR}/cmake/ScrambleFile.cmake
      DEPENDS ${D_SOURCE} ${D_DEPENDS} scramble ${PROJECT_SOURCE_DIR}/cmake/ScrambleFile.cmake
      VERBATIM)
  else()
    message(FATAL_ERROR "stackvale_data: BASE of ${D_NAME} must be DATA, TEXT or PLAIN, not '${D_BASE}'")
  endif()
  # A rule's output is only known in the folder that made it: one target per
  # plain source, one per group of generated sources (the group's rules and
  # everything made from their outputs); `datas` depends on these targets.
  if(group)
    set_property(GLOBAL APPEND PROPERTY STACKVALE_GROUP_OUTPUTS_${group} ${out})
  else()
    string(MAKE_C_IDENTIFIER "data_${rel}" file_target)
    add_custom_target(${file_target} DEPENDS ${out})
    set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_TARGETS ${file_target})
  endif()
  set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_OUTPUTS ${out})
  if(D_REQUIRED)
    set_property(GLOBAL APPEND PROPERTY STACKVALE_REQUIRED_FILES "${D_NAME}")
  endif()
endfunction()

# Adds program paths to FILELIST.TXT (files installed elsewhere, e.g. by the
# data/files convention, that the program cannot start without).
function(stackvale_require)
  set_property(GLOBAL APPEND PROPERTY STACKVALE_REQUIRED_FILES ${ARGN})
endfunction()

# Creates an (empty) folder in DATAS that the program expects to exist.
function(stackvale_data_folder name)
  string(REPLACE "\\" "/" rel "${name}")
  set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_FOLDERS ${STACKVALE_DATAS_DIR}/${rel})
endfunction()

# Called once, after every area has declared its data: the `datas` target
# (part of the default build) and FILELIST.TXT.
function(stackvale_finish_data)
  get_property(outputs GLOBAL PROPERTY STACKVALE_DATA_OUTPUTS)
  get_property(required GLOBAL PROPERTY STACKVALE_REQUIRED_FILES)
  get_property(folders GLOBAL PROPERTY STACKVALE_DATA_FOLDERS)
  set(list_src ${CMAKE_BINARY_DIR}/gen/FILELIST.TXT)
  list(REMOVE_DUPLICATES required)
  foreach(f IN LISTS required)
    string(REPLACE "\\" "/" rel "${f}")
    if(NOT ${STACKVALE_DATAS_DIR}/${rel} IN_LIST outputs)
      message(FATAL_ERROR "FILELIST.TXT names ${f}, which no data rule installs")
    endif()
  endforeach()
  # Line 0 is the number of names that follow, one per line.
  list(LENGTH required count)
  set(text "${count}\r\n")
  foreach(f IN LISTS required)
    string(APPEND text "${f}\r\n")
  endforeach()
  # Written only when it changed, so that DATAS is not rebuilt every time.
  file(WRITE ${list_src}.new "${text}")
  file(COPY_FILE ${list_src}.new ${list_src} ONLY_IF_DIFFERENT)
  stackvale_data(NAME "FILELIST.TXT" SOURCE ${list_src} BASE DATA)
  get_property(groups GLOBAL PROPERTY STACKVALE_DATA_GROUPS)
  foreach(group IN LISTS groups)
    get_property(group_outputs GLOBAL PROPERTY STACKVALE_GROUP_OUTPUTS_${group})
    add_custom_target(data_${group} DEPENDS ${group_outputs})
    set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_TARGETS data_${group})
  endforeach()
  get_property(file_targets GLOBAL PROPERTY STACKVALE_DATA_TARGETS)
  set(mkdirs)
  foreach(d IN LISTS folders)
    list(APPEND mkdirs COMMAND ${CMAKE_COMMAND} -E make_directory ${d})
  endforeach()
  add_custom_target(datas ALL ${mkdirs})
  add_dependencies(datas ${file_targets})
endfunction()
