# `zarn2nd-cli pdf` of a character whose name holds a private-use character and
# noncharacters: the sheet is written (status 0) and standard error names what
# printed as a box, each with its U+ number.
#   cmake -DCLI=<zarn2nd-cli> -DRULES=<rules file> -DCHARACTER=char.json -DOUT=<file.pdf>
#         -P pdf_unprintable.cmake
file(REMOVE "${OUT}")
execute_process(COMMAND "${CLI}" pdf --rules "${RULES}" "${CHARACTER}" "${OUT}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "exit status ${rc}, expected 0\n${out}${err}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no sheet was written\n${err}")
endif()
foreach(code "U\\+E000" "U\\+FDD0" "U\\+FFFF")
  if(NOT err MATCHES "${code}")
    message(FATAL_ERROR "standard error does not name ${code}:\n${err}")
  endif()
endforeach()
if(err MATCHES "U\\+5B57")
  message(FATAL_ERROR "a character the fonts have is named:\n${err}")
endif()
