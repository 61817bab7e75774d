# The default pictures and textures, painted by tools/pictures.
# Pictures the program loads without looking for them first are REQUIRED;
# the ones a level goes on without (the sky box faces, the common picture
# of the decorations) are not, though every level that uses them finds them.
set(picture_names_required
  "GRAPHICS\\DEFAULT.K4G" "GRAPHICS\\M-4.K4G" "GRAPHICS\\CONGR.K4G"
  "GRAPHICS\\CORNER.K4P" "GRAPHICS\\CORNER2.K4P" "LEVELS\\NA.K4G"
  "TEXTURES\\BLACK.K4G" "TEXTURES\\PARTICLE.K4P" "TEXTURES\\PELK.K4P"
  "TEXTURES\\STONES\\DEFAULT.K4G" "TEXTURES\\STONES\\NEUTRAL.K4G" "TEXTURES\\STONES\\SPHERE.K4G"
  "TEXTURES\\Sockle.K4G" "TEXTURES\\Ground.K4G" "TEXTURES\\DISORT.K4G"
  "TEXTURES\\Min.K4P" "TEXTURES\\Max.K4P" "TEXTURES\\MinS.K4P" "TEXTURES\\MaxS.K4P"
  "TEXTURES\\SKYPICS\\DEFAULT.K4P" "TEXTURES\\SKYPICS\\ZERO.K4P")
set(picture_names_optional
  "GRAPHICS\\SPLASH.K4G" "GRAPHICS\\SPLASHB.K4G" "GRAPHICS\\CURSOR.K4P"
  "GRAPHICS\\M-1.K4G" "GRAPHICS\\M-2.K4G" "GRAPHICS\\M-3.K4G" "GRAPHICS\\M-99.K4G"
  "GRAPHICS\\M-10.K4G" "GRAPHICS\\M-11.K4G" "GRAPHICS\\M-12.K4G" "GRAPHICS\\M-13.K4G"
  "TEXTURES\\AddOn.K4G")
foreach(face N E S W U D)
  list(APPEND picture_names_optional
    "TEXTURES\\SKYBOX\\DEFAULT${face}.K4G" "TEXTURES\\SKYBOX\\ZERO${face}.K4P")
endforeach()
# The levels' own textures (themes ICE, DESERT and the plain look's PLASTIC,
# decoration sets MILL and PINES): found by the game when there, checked by
# the data build for the levels that use them.
list(APPEND picture_names_optional
  "TEXTURES\\SKYPICS\\ICE.K4G" "TEXTURES\\SKYPICS\\DESERT.K4G" "TEXTURES\\SKYPICS\\PLASTIC.K4G"
  "TEXTURES\\SKYBOX\\DESERT.K4G"
  "TEXTURES\\ICE\\Ground.K4G" "TEXTURES\\ICE\\Sockle.K4G"
  "TEXTURES\\DESERT\\Ground.K4G" "TEXTURES\\DESERT\\Sockle.K4G"
  "TEXTURES\\PLASTIC\\Ground.K4G" "TEXTURES\\PLASTIC\\Sockle.K4G"
  "TEXTURES\\PINES.ADD\\1.K4G" "TEXTURES\\PINES.ADD\\2.K4G" "TEXTURES\\MILL.ADD\\1.K4G"
  "TEXTURES\\STONES\\TARGET.K4G")
# The hint pages of the shipped levels.
list(APPEND picture_names_optional "LEVELS\\BASICS\\BIGHINTS\\1.K4G")
# The "no preview" picture of the German menus (LEVELS\NA.K4G is the others').
list(APPEND picture_names_optional "LEVELS\\NA1.K4G")
foreach(face N E S W U D)
  list(APPEND picture_names_optional "TEXTURES\\SKYBOX\\ICE${face}.K4G")
endforeach()

set(picture_dir ${CMAKE_BINARY_DIR}/gen/pictures)
set(picture_files)
foreach(name IN LISTS picture_names_required picture_names_optional)
  string(REPLACE "\\" "/" rel "${name}")
  list(APPEND picture_files ${picture_dir}/${rel})
endforeach()
add_custom_command(OUTPUT ${picture_files}
  COMMAND pictures ${picture_dir} ${picture_names_required} ${picture_names_optional}
  DEPENDS pictures
  COMMENT "Painting the default pictures" VERBATIM)
stackvale_generated(pictures ${picture_files})

foreach(name IN LISTS picture_names_required)
  string(REPLACE "\\" "/" rel "${name}")
  stackvale_data(NAME "${name}" SOURCE ${picture_dir}/${rel} BASE DATA REQUIRED)
endforeach()
foreach(name IN LISTS picture_names_optional)
  string(REPLACE "\\" "/" rel "${name}")
  stackvale_data(NAME "${name}" SOURCE ${picture_dir}/${rel} BASE DATA)
endforeach()
