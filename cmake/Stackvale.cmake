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
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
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
target_include_directories(stackvale_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# stackvale_area(NAME DIR [EXCLUDE files...] [LINKS targets...])
# One static library per area from every .cpp of its folder.
function(stackvale_area name dir)
  cmake_parse_arguments(A "" "" "EXCLUDE;LINKS" ${ARGN})
  get_filename_component(dir ${dir} ABSOLUTE)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${ex})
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
#   PLAIN = stored as it is (collision files). REQUIRED adds NAME to
#   FILELIST.TXT, the files the program cannot start without.
function(stackvale_data)
  cmake_parse_arguments(D "REQUIRED" "NAME;SOURCE;BASE" "DEPENDS" ${ARGN})
  if(NOT D_BASE)
    set(D_BASE DATA)
  endif()
  string(REPLACE "\\" "/" rel "${D_NAME}")
  set(out ${STACKVALE_DATAS_DIR}/${rel})
  get_filename_component(outdir ${out} DIRECTORY)
  if(D_BASE STREQUAL "PLAIN")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${CMAKE_COMMAND} -E copy ${D_SOURCE} ${out}
      DEPENDS ${D_SOURCE} ${D_DEPENDS} VERBATIM)
  else()
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${CMAKE_COMMAND} -DSCRAMBLE=$<TARGET_FILE:scramble>
              -DBASE=${STACKVALE_KEY_BASE} -DNAME=${D_NAME}
              -DIN=${D_SOURCE} -DOUT=${out}
              -P ${PROJECT_SOURCE_DIR}/cmake/ScrambleFile.cmake
      DEPENDS ${D_SOURCE} ${D_DEPENDS} scramble ${PROJECT_SOURCE_DIR}/cmake/ScrambleFile.cmake
      VERBATIM)
  endif()
  set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_OUTPUTS ${out})
  if(D_REQUIRED)
    set_property(GLOBAL APPEND PROPERTY STACKVALE_REQUIRED_FILES "${D_NAME}")
  endif()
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
  list(LENGTH required count)
  set(text "${count}\r\n")
  foreach(f IN LISTS required)
    string(APPEND text "${f}\r\n")
  endforeach()
  file(CONFIGURE OUTPUT ${list_src} CONTENT "${text}" @ONLY)
  stackvale_data(NAME "FILELIST.TXT" SOURCE ${list_src} BASE DATA)
  get_property(outputs GLOBAL PROPERTY STACKVALE_DATA_OUTPUTS)
  set(mkdirs)
  foreach(d IN LISTS folders)
    list(APPEND mkdirs COMMAND ${CMAKE_COMMAND} -E make_directory ${d})
  endforeach()
  add_custom_target(datas ALL ${mkdirs} DEPENDS ${outputs})
endfunction()
