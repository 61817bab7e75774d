# Plain data files: every file under data/files/ lies there at the path the
# program opens it under, folders as written in the program's paths (case does
# not matter, the program finds files without regard to case; the key is the
# same for any case). data/files/LEVELS/BASICS/1.LVL becomes
# DATAS/LEVELS/BASICS/1.LVL, scrambled with the key of "LEVELS\BASICS\1.LVL"
# and the key base of its kind (cmake/DataKind.cmake: collision files stay
# plain). A name ending in ".utf8" is a UTF-8 text source: it is installed
# without that ending, turned into Windows-1252 with CR LF line ends
# ("INFOS/MANUAL1.TXT.utf8" -> "INFOS\MANUAL1.TXT"). Other files are taken
# byte for byte. Files the program cannot start without are listed with
# stackvale_require("GRAPHICS\\CURSOR.K4P" ...) in the area's own fragment.
file(GLOB_RECURSE plain_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/files
  ${CMAKE_CURRENT_SOURCE_DIR}/files/*)
list(SORT plain_files)
foreach(rel IN LISTS plain_files)
  string(REGEX REPLACE "\\.utf8$" "" program_path "${rel}")
  string(REPLACE "/" "\\" program_path "${program_path}")
  stackvale_data(NAME "${program_path}" SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/files/${rel})
endforeach()
