# Runs a command with an input file on standard input and compares its standard
# output with an expected file, byte for byte.
#   cmake -DCOMMAND=... -DARGS=a|b (arguments separated by |) -DINPUT=file -DEXPECTED=file -DEXIT=0 -P compare_output.cmake
string(REPLACE "|" ";" ARGS "${ARGS}")
if(INPUT)
  execute_process(COMMAND ${COMMAND} ${ARGS} INPUT_FILE ${INPUT}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${COMMAND} ${ARGS} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
endif()
if(NOT "${rc}" STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXIT}\n${out}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${out}")
endif()
