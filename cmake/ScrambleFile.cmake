# cmake -DSCRAMBLE=... -DBASE=... -DNAME=... -DIN=... -DOUT=... -P ScrambleFile.cmake
execute_process(COMMAND ${SCRAMBLE} encode ${BASE} ${NAME}
  INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "scramble failed for ${NAME} (${IN})")
endif()
file(RENAME ${OUT}.tmp ${OUT})
