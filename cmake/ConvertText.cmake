# cmake -DTOOL=... -DIN=... -DOUT=... -P ConvertText.cmake
execute_process(COMMAND ${TOOL} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.tmp
  ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "${IN}: ${err}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
