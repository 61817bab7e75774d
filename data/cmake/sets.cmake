# What the shipped level sets bring beyond their level files, each piece
# made from a source of its own under data/levels:
#   the hint page every set shares (INFOS\BIGHINTS, data/levels/INFOS);
#   the bases, stone styles and decoration sets of data/levels/MESHES.txt
#   (tools/meshgen) and the bases' collision files (tools/colwriter);
#   the pictures of tools/levelart: a preview of every level (LEVELS\<set>\
#   <n>.K4G, which the menus show), the hint pages' pictures, the floes'
#   translucent ice and the ICE theme's message box (the common one, tinted);
#   the rocks' texture, which is the desert's sandstone.
file(GLOB_RECURSE shared_hint_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/levels
  ${CMAKE_CURRENT_SOURCE_DIR}/levels/INFOS/*.utf8)
foreach(rel IN LISTS shared_hint_sources)
  string(REGEX REPLACE "\\.utf8$" "" program_path "${rel}")
  string(REPLACE "/" "\\" program_path "${program_path}")
  stackvale_data(NAME "${program_path}" SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/levels/${rel})
endforeach()

# Meshes: every path the description names (one per line), found when there.
set(set_mesh_description ${CMAKE_CURRENT_SOURCE_DIR}/levels/MESHES.txt)
set(set_mesh_dir ${CMAKE_BINARY_DIR}/gen/setmeshes)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${set_mesh_description})
file(STRINGS ${set_mesh_description} set_mesh_lines REGEX "^[a-z]+[ \t]+MESHES\\\\")
set(set_mesh_paths)
set(set_mesh_outputs)
foreach(line IN LISTS set_mesh_lines)
  string(REGEX REPLACE "^[a-z]+[ \t]+([^ \t]+).*" "\\1" path "${line}")
  string(REPLACE "\\" "/" relative "${path}")
  list(APPEND set_mesh_paths "${path}")
  list(APPEND set_mesh_outputs ${set_mesh_dir}/${relative})
endforeach()
add_custom_command(OUTPUT ${set_mesh_outputs}
  COMMAND meshgen ${set_mesh_description} ${PROJECT_SOURCE_DIR}/data/stones/SHAPES.txt ${set_mesh_dir}
  DEPENDS meshgen ${set_mesh_description} ${PROJECT_SOURCE_DIR}/data/stones/SHAPES.txt
  COMMENT "Building the level sets' meshes" VERBATIM)
stackvale_generated(setmeshes ${set_mesh_outputs})
foreach(path output IN ZIP_LISTS set_mesh_paths set_mesh_outputs)
  stackvale_data(NAME "${path}" SOURCE ${output} BASE DATA)
endforeach()
stackvale_collision("COLS\\SOCKLE\\PLINTH.COL" SOCKLE/PLINTH.COL box 4 1.5 2 0 -0.75 0)

# Pictures of tools/levelart.
set(levelart_dir ${CMAKE_BINARY_DIR}/gen/levelart)
file(GLOB set_target_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels/*/TGR/*.target)
set(levelart_inputs --langs ${level_languages} --shapes ${level_shapes}
    --meshes ${PROJECT_SOURCE_DIR}/data/meshes/MESHES.txt --meshes ${set_mesh_description})
set(levelart_depends levelart ${level_sources} ${set_target_sources} ${level_languages} ${level_shapes}
    ${PROJECT_SOURCE_DIR}/data/meshes/MESHES.txt ${set_mesh_description})
set(preview_names)
set(preview_files)
foreach(path IN LISTS level_paths)
  string(REPLACE "/" "\\" name "LEVELS/${path}.K4G")
  list(APPEND preview_names "${name}")
  list(APPEND preview_files ${levelart_dir}/LEVELS/${path}.K4G)
endforeach()
add_custom_command(OUTPUT ${preview_files}
  COMMAND levelart previews --out ${levelart_dir} ${levelart_inputs} ${level_sources}
  DEPENDS ${levelart_depends}
  COMMENT "Painting the level previews" VERBATIM)

# The hint page of DUNES 5 with a picture per language (5-1 in German), the
# hint page on turning that every set can show (INFOS\BIGHINTS\10).
set(dunes_hint ${CMAKE_CURRENT_SOURCE_DIR}/levels/DUNES/5.level)
set(hint_files ${levelart_dir}/LEVELS/DUNES/BIGHINTS/5.K4G ${levelart_dir}/LEVELS/DUNES/BIGHINTS/5-1.K4G
    ${levelart_dir}/INFOS/BIGHINTS/10.K4G)
add_custom_command(OUTPUT ${hint_files}
  COMMAND levelart hint --out ${levelart_dir}/LEVELS/DUNES/BIGHINTS/5.K4G ${levelart_inputs} ${dunes_hint} --label WAIT
  COMMAND levelart hint --out ${levelart_dir}/LEVELS/DUNES/BIGHINTS/5-1.K4G ${levelart_inputs} ${dunes_hint} --label WARTE
  COMMAND levelart turning --out ${levelart_dir}/INFOS/BIGHINTS/10.K4G
  DEPENDS ${levelart_depends}
  COMMENT "Painting the hint pages' pictures" VERBATIM)

set(floe_files ${levelart_dir}/TEXTURES/FLOES.ADD/1.K4P ${levelart_dir}/TEXTURES/FLOES.ADD/2.K4P)
add_custom_command(OUTPUT ${floe_files}
  COMMAND levelart floes --out ${levelart_dir}/TEXTURES/FLOES.ADD/1.K4P
  COMMAND levelart floes --out ${levelart_dir}/TEXTURES/FLOES.ADD/2.K4P
  DEPENDS levelart COMMENT "Painting the floes" VERBATIM)
stackvale_generated(levelart ${preview_files} ${hint_files} ${floe_files})

foreach(name IN LISTS preview_names)
  string(REPLACE "\\" "/" relative "${name}")
  stackvale_data(NAME "${name}" SOURCE ${levelart_dir}/${relative} BASE DATA)
endforeach()
foreach(name "LEVELS\\DUNES\\BIGHINTS\\5.K4G" "LEVELS\\DUNES\\BIGHINTS\\5-1.K4G" "INFOS\\BIGHINTS\\10.K4G"
        "TEXTURES\\FLOES.ADD\\1.K4P" "TEXTURES\\FLOES.ADD\\2.K4P")
  string(REPLACE "\\" "/" relative "${name}")
  stackvale_data(NAME "${name}" SOURCE ${levelart_dir}/${relative} BASE DATA)
endforeach()

# From the common pictures (their rule's group): the ICE theme's message
# box, the common one in the colours of ice; the rocks' sandstone.
set(ice_pelk ${levelart_dir}/TEXTURES/ICE/PELK.K4P)
add_custom_command(OUTPUT ${ice_pelk}
  COMMAND levelart tint --in ${picture_dir}/TEXTURES/PELK.K4P --out ${ice_pelk} --colour C6DEF7 --amount 0.85
  DEPENDS levelart ${picture_dir}/TEXTURES/PELK.K4P COMMENT "Tinting the ICE theme's message box" VERBATIM)
stackvale_generated(pictures ${ice_pelk})
stackvale_data(NAME "TEXTURES\\ICE\\PELK.K4P" SOURCE ${ice_pelk} BASE DATA)
# The plain look's message box: the common one darkened to slate, so that the
# plain look's fixed message colours (yellow, green, red) read on it.
set(plastic_pelk ${levelart_dir}/TEXTURES/PLASTIC/PELK.K4P)
add_custom_command(OUTPUT ${plastic_pelk}
  COMMAND levelart tint --in ${picture_dir}/TEXTURES/PELK.K4P --out ${plastic_pelk} --colour 5A6478 --amount 0.9
    --lightness 0.32
  DEPENDS levelart ${picture_dir}/TEXTURES/PELK.K4P COMMENT "Darkening the plain look's message box" VERBATIM)
stackvale_generated(pictures ${plastic_pelk})
stackvale_data(NAME "TEXTURES\\PLASTIC\\PELK.K4P" SOURCE ${plastic_pelk} BASE DATA)
foreach(d 1 2 3)
  stackvale_data(NAME "TEXTURES\\ROCKS.ADD\\${d}.K4G" SOURCE ${picture_dir}/TEXTURES/DESERT/Sockle.K4G BASE DATA)
endforeach()
