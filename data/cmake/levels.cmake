# The level sets: data/levels/<set>/<n>.level built by leveltool into
# LEVELS\<set>\<n>.LVL (scrambled for that path) and the HISCORE folder of
# every set, where the records are written. The languages the level texts are
# written in are those of data/files/LANGS.TXT.
set(level_languages ${CMAKE_CURRENT_SOURCE_DIR}/files/LANGS.TXT)
set(level_shapes ${CMAKE_CURRENT_SOURCE_DIR}/stones/SHAPES.txt)

file(GLOB level_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels/*/*.level)
list(SORT level_sources)
set(level_outputs)
set(level_sets)
# "<set>/<n>" of every level, for what other fragments make per level.
set(level_paths)
foreach(source IN LISTS level_sources)
  get_filename_component(set_dir ${source} DIRECTORY)
  get_filename_component(set ${set_dir} NAME)
  get_filename_component(number ${source} NAME_WE)
  list(APPEND level_outputs ${STACKVALE_DATAS_DIR}/LEVELS/${set}/${number}.LVL)
  list(APPEND level_sets ${set})
  list(APPEND level_paths ${set}/${number})
endforeach()
list(REMOVE_DUPLICATES level_sets)

add_custom_command(OUTPUT ${level_outputs}
  COMMAND leveltool build --langs ${level_languages} --shapes ${level_shapes} --data ${STACKVALE_DATAS_DIR}
          ${level_sources}
  DEPENDS leveltool ${level_sources} ${level_languages} ${level_shapes}
  COMMENT "Building the level files"
  VERBATIM)
add_custom_target(data_levels DEPENDS ${level_outputs})
set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_TARGETS data_levels)
set_property(GLOBAL APPEND PROPERTY STACKVALE_DATA_OUTPUTS ${level_outputs})

foreach(set IN LISTS level_sets)
  stackvale_data_folder("LEVELS\\${set}\\HISCORE")
endforeach()
