# The front end's catalogues lie in data/files (MUSIC.TXT: one track caption
# per language; FONTS.TXT: the font sets; MESHES.TXT and TEXTURES.TXT: the one
# mesh and texture set per language). The font list is read without a test
# for it, so the program cannot start without it.
stackvale_require("FONTS.TXT")
