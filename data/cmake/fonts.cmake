# The default font set MAIN (the one line of FONTS.TXT): its glyph texture and
# metrics file, rendered by tools/fontset. The program cannot run without them.
set(fontset_dir ${CMAKE_BINARY_DIR}/gen/fontset)
add_custom_command(OUTPUT ${fontset_dir}/FONTS/MAIN3.K4P ${fontset_dir}/FONTS/MAIN3.OFS
  COMMAND fontset ${fontset_dir} MAIN
  DEPENDS fontset
  COMMENT "Rendering the font set" VERBATIM)
stackvale_generated(fonts ${fontset_dir}/FONTS/MAIN3.K4P ${fontset_dir}/FONTS/MAIN3.OFS)
stackvale_data(NAME "FONTS\\MAIN3.K4P" SOURCE ${fontset_dir}/FONTS/MAIN3.K4P BASE DATA REQUIRED)
stackvale_data(NAME "FONTS\\MAIN3.OFS" SOURCE ${fontset_dir}/FONTS/MAIN3.OFS BASE DATA REQUIRED)
