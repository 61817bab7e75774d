# cmake -P data_kind_test.cmake: the key base of each kind of data file.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/DataKind.cmake)
set(cases
  "COLS\\G.COL=PLAIN" "COLS\\STONES\\1.col=PLAIN"
  "LEVELS\\BASICS\\1.LVL=TEXT" "LEVELS\\BASICS\\1.TUT=TEXT" "LEVELS\\BASICS\\HISCORE\\1.REC=TEXT"
  "LEVELS\\BASICS\\TGR\\1.RTG=TEXT" "StSil.txt=TEXT" "TEXTURES\\PELK.CFG=TEXT" "FIRSTINT.CFG=TEXT"
  "STACKVALE.CFG=TEXT" "NLS.CFG=TEXT" "INFOS\\BIGHINTS\\1.TXT=TEXT" "LEVELS/Set/BigHints/2.txt=TEXT"
  "INFOS\\BIGHINTS\\1-0.K4G=DATA" "INFOS\\MANUAL1.TXT=DATA" "FILELIST.TXT=DATA" "DEFRESO.TXT=DATA"
  "LANGS.TXT=DATA" "FONTS\\MAIN3.OFS=DATA" "GRAPHICS\\CURSOR.K4P=DATA" "Meshes\\Sockle\\DEFAULT.K4M=DATA"
  "SOUNDS\\S0.K4V=DATA" "MUSIC\\DEFAULT.OGG=DATA" "NOTBIGHINTS\\1.TXT=DATA")
set(failed 0)
foreach(c IN LISTS cases)
  string(REGEX MATCH "^(.*)=(.*)$" _ "${c}")
  stackvale_data_kind("${CMAKE_MATCH_1}" kind)
  if(NOT kind STREQUAL CMAKE_MATCH_2)
    message(SEND_ERROR "${CMAKE_MATCH_1}: ${kind}, expected ${CMAKE_MATCH_2}")
    set(failed 1)
  endif()
endforeach()
