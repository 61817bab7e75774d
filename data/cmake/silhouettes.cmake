# The silhouette table StSil.txt: the cells every stone shape of
# data/stones/SHAPES.txt covers in each turning position, made by
# tools/silhouettetool and scrambled as a text file of the game.
set(silhouette_shapes ${CMAKE_CURRENT_SOURCE_DIR}/stones/SHAPES.txt)
set(silhouette_plain ${CMAKE_BINARY_DIR}/gen/StSil.txt)
add_custom_command(OUTPUT ${silhouette_plain}
  COMMAND silhouettetool ${silhouette_shapes} ${silhouette_plain}
  DEPENDS silhouettetool ${silhouette_shapes}
  COMMENT "Building the silhouette table StSil.txt"
  VERBATIM)
stackvale_generated(silhouettes ${silhouette_plain})
stackvale_data(NAME "StSil.txt" SOURCE ${silhouette_plain} REQUIRED)
