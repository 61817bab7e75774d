# What the shipped level sets bring beyond their level files: the hint page
# that every set shares (INFOS\BIGHINTS), from data/levels/INFOS.
file(GLOB_RECURSE shared_hint_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/levels
  ${CMAKE_CURRENT_SOURCE_DIR}/levels/INFOS/*.utf8)
foreach(rel IN LISTS shared_hint_sources)
  string(REGEX REPLACE "\\.utf8$" "" program_path "${rel}")
  string(REPLACE "/" "\\" program_path "${program_path}")
  stackvale_data(NAME "${program_path}" SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/levels/${rel})
endforeach()
