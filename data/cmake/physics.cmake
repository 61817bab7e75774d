# Collision files (not scrambled): the ground, the default base and one file
# per stone shape of data/stones/SHAPES.txt, all made by tools/colwriter.
# The base's top lies at y = 0 and the ground at y = -1.5, as in the meshes.
set(col_dir ${CMAKE_BINARY_DIR}/gen/COLS)
set(shapes_file ${PROJECT_SOURCE_DIR}/data/stones/SHAPES.txt)

function(stackvale_collision name output)
  add_custom_command(OUTPUT ${col_dir}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${col_dir}/STONES ${col_dir}/SOCKLE ${col_dir}/ICE ${col_dir}/DESERT
    COMMAND colwriter ${ARGN} ${col_dir}/${output}
    DEPENDS colwriter ${shapes_file} VERBATIM)
  stackvale_generated(collision ${col_dir}/${output})
  stackvale_data(NAME "${name}" SOURCE ${col_dir}/${output} BASE PLAIN ${STACKVALE_COLLISION_REQUIRED})
endfunction()

set(STACKVALE_COLLISION_REQUIRED REQUIRED)
stackvale_collision("COLS\\G.COL" G.COL plane -1.5 300)
stackvale_collision("COLS\\SOCKLE\\DEFAULT.COL" SOCKLE/DEFAULT.COL box 6 1.5 2 0 -0.75 0)
set(STACKVALE_COLLISION_REQUIRED)
# The grounds of the themes ICE and DESERT.
stackvale_collision("COLS\\ICE\\G.COL" ICE/G.COL plane -1.5 300)
stackvale_collision("COLS\\DESERT\\G.COL" DESERT/G.COL plane -1.5 300)

file(STRINGS ${shapes_file} shape_lines REGEX "^shape +[0-9]+")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shapes_file})
foreach(line IN LISTS shape_lines)
  string(REGEX REPLACE "^shape +([0-9]+).*" "\\1" number "${line}")
  stackvale_collision("COLS\\STONES\\${number}.COL" STONES/${number}.COL stone ${shapes_file} ${number})
endforeach()
