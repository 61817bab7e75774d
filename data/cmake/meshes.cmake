# The meshes (MESHES\...\*.K4M): tools/meshgen builds them from
# data/meshes/MESHES.txt and the stone shapes, the data build scrambles them.
set(mesh_description ${PROJECT_SOURCE_DIR}/data/meshes/MESHES.txt)
set(mesh_shapes ${PROJECT_SOURCE_DIR}/data/stones/SHAPES.txt)
set(mesh_dir ${CMAKE_BINARY_DIR}/gen/meshes)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mesh_description} ${mesh_shapes})

# The program paths the description names: one per mesh line, two per stone.
set(mesh_paths)
file(STRINGS ${mesh_description} mesh_lines REGEX "^(box|outline|ground|windmill|tree|rock)[ \t]")
foreach(line IN LISTS mesh_lines)
  string(REGEX REPLACE "^[a-z]+[ \t]+([^ \t]+).*" "\\1" path "${line}")
  list(APPEND mesh_paths "${path}")
endforeach()
file(STRINGS ${mesh_description} stone_lines REGEX "^stones[ \t]")
file(STRINGS ${mesh_description} style_lines REGEX "^stonestyle[ \t]")
file(STRINGS ${mesh_shapes} shape_lines REGEX "^shape[ \t]+[0-9]+")
foreach(line IN LISTS shape_lines)
  string(REGEX REPLACE "^shape[ \t]+([0-9]+).*" "\\1" number "${line}")
  if(stone_lines)
    list(APPEND mesh_paths "MESHES\\STONES\\DUMMY${number}.K4M" "MESHES\\STONES\\COMIX${number}.K4M")
  endif()
  foreach(style IN LISTS style_lines)
    string(REGEX REPLACE "^stonestyle[ \t]+([A-Z]).*" "\\1" letter "${style}")
    list(APPEND mesh_paths "MESHES\\STONES\\${letter}${number}.K4M")
  endforeach()
endforeach()

set(mesh_outputs)
foreach(path IN LISTS mesh_paths)
  string(REPLACE "\\" "/" relative "${path}")
  list(APPEND mesh_outputs ${mesh_dir}/${relative})
endforeach()
add_custom_command(OUTPUT ${mesh_outputs}
  COMMAND meshgen ${mesh_description} ${mesh_shapes} ${mesh_dir}
  DEPENDS meshgen ${mesh_description} ${mesh_shapes}
  COMMENT "Building the meshes" VERBATIM)
stackvale_generated(meshes ${mesh_outputs})

foreach(path IN LISTS mesh_paths)
  string(REPLACE "\\" "/" relative "${path}")
  # Decorations, the themes' own meshes and the stone styles are found when there.
  if(path MATCHES "\\.ADD\\\\" OR path MATCHES "^MESHES\\\\(ICE|DESERT)\\\\"
     OR path MATCHES "^MESHES\\\\STONES\\\\[A-Z][0-9]+\\.K4M$")
    stackvale_data(NAME "${path}" SOURCE ${mesh_dir}/${relative} BASE DATA)
  else()
    stackvale_data(NAME "${path}" SOURCE ${mesh_dir}/${relative} BASE DATA REQUIRED)
  endif()
endforeach()
