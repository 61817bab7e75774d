# Sounds and music: made by tools/soundgen, scrambled into SOUNDS\ and MUSIC\.
set(audio_gen ${CMAKE_BINARY_DIR}/gen/audio)
set(audio_effects X WIN)
foreach(k RANGE 0 15)
  list(APPEND audio_effects S${k})
endforeach()
# The level sound sets' own effects (SOUNDS\<set>\S<n>.K4V): the winter set
# has its own wind (sound 12, the level's ambient loop) and stone clack.
list(APPEND audio_effects ICE/S7 ICE/S12 DESERT/S5)
set(audio_tunes MENU DEFAULT)

set(audio_outputs)
foreach(name IN LISTS audio_effects)
  list(APPEND audio_outputs ${audio_gen}/${name}.WAV)
endforeach()
foreach(name IN LISTS audio_tunes)
  list(APPEND audio_outputs ${audio_gen}/${name}.OGG)
endforeach()
add_custom_command(OUTPUT ${audio_outputs}
  COMMAND soundgen ${audio_gen}
  DEPENDS soundgen
  COMMENT "Making the default sounds and music" VERBATIM)
stackvale_generated(audio ${audio_outputs})

foreach(name IN LISTS audio_effects)
  string(REPLACE "/" "\\" program_name "${name}")
  stackvale_data(NAME "SOUNDS\\${program_name}.K4V" SOURCE ${audio_gen}/${name}.WAV BASE DATA)
endforeach()
foreach(name IN LISTS audio_tunes)
  stackvale_data(NAME "MUSIC\\${name}.OGG" SOURCE ${audio_gen}/${name}.OGG BASE DATA)
endforeach()
