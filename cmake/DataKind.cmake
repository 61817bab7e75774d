# stackvale_data_kind(<program path> <out-var>): the key base a data file is
# scrambled with, by its kind: DATA (DataFileKey), TEXT (TextFileKey) or PLAIN
# (not scrambled).
#   PLAIN: collision files (.COL).
#   TEXT:  level, tutorial, record and target files (.LVL .TUT .REC .RTG), the
#          .CFG files (PELK.CFG, STACKVALE.CFG, NLS.CFG, FIRSTINT.CFG), the
#          silhouette table StSil.txt and the texts of the BIGHINTS folders.
#   DATA:  everything else: pictures, textures, meshes, sounds, music, the
#          catalogues, font metrics, CURSOR.TXT, FILELIST.TXT, info pages,
#          DEFRESO.TXT, and the pictures of the BIGHINTS folders.
function(stackvale_data_kind name out)
  string(TOUPPER "${name}" upper)
  string(REPLACE "/" "\\" upper "${upper}")
  get_filename_component(file "${upper}" NAME)
  get_filename_component(ext "${upper}" LAST_EXT)
  if(ext STREQUAL ".COL")
    set(kind PLAIN)
  elseif(ext MATCHES "^\\.(LVL|TUT|REC|RTG|CFG)$" OR file STREQUAL "STSIL.TXT")
    set(kind TEXT)
  elseif(ext STREQUAL ".TXT" AND upper MATCHES "(^|\\\\)BIGHINTS\\\\")
    set(kind TEXT)
  else()
    set(kind DATA)
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()
