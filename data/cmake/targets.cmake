# Target files: data/levels/<set>/TGR/<n>.target built by targettool into
# LEVELS\<set>\TGR\<n>.RTG (the tower to copy and the silhouette to fill of a
# level), scrambled for that path.
set(target_shapes ${CMAKE_CURRENT_SOURCE_DIR}/stones/SHAPES.txt)
file(GLOB target_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels/*/TGR/*.target)
list(SORT target_sources)
foreach(source IN LISTS target_sources)
  get_filename_component(tgr_dir ${source} DIRECTORY)
  get_filename_component(set_dir ${tgr_dir} DIRECTORY)
  get_filename_component(set ${set_dir} NAME)
  get_filename_component(number ${source} NAME_WE)
  set(plain ${CMAKE_BINARY_DIR}/gen/targets/${set}/${number}.RTG)
  add_custom_command(OUTPUT ${plain}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen/targets/${set}
    COMMAND targettool ${target_shapes} ${source} ${plain}
    DEPENDS targettool ${source} ${target_shapes}
    COMMENT "Building the target file ${set}/${number}.RTG"
    VERBATIM)
  stackvale_generated(targets ${plain})
  stackvale_data(NAME "LEVELS\\${set}\\TGR\\${number}.RTG" SOURCE ${plain})
endforeach()
