# Writes a 26 KB rules file of inline tables nested one in another, each under a key
# of a hundred dotted segments (thirteen thousand levels in all), and checks that
#  - `zarn2nd-cli check` refuses it with the reader's message and its place (exit 1)
#    instead of crashing;
#  - installed beside English in a packaged run's configuration folder, it is left
#    out when the installed languages are discovered: the companion still starts in
#    English and gives the character's totals.
#   cmake -DCLI=<zarn2nd-cli> -DRULES=<rules file> -DCHARACTER=char.json
#         -DEXPECTED=totals.json -DWORK=<folder> -P check_nested_rules.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/ZARN2nd Config")
string(REPEAT "a." 99 key)
string(REPEAT "{${key}a = " 128 opening)
string(REPEAT "}" 128 closing)
set(nested "${WORK}/ZARN2nd Config/zarn2nd_config_deu.toml")
file(WRITE "${nested}" "x = ${opening}1${closing}\n")

execute_process(COMMAND "${CLI}" check "${nested}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT "${rc}" STREQUAL "1")
  message(FATAL_ERROR "check: exit status ${rc}, expected 1\n${out}${err}")
endif()
if(NOT out STREQUAL "Tables and arrays nested deeper than 128 levels (line 1, column 264)\n")
  message(FATAL_ERROR "check: unexpected message:\n${out}${err}")
endif()

file(COPY "${CLI}" DESTINATION "${WORK}")
get_filename_component(cli_name "${CLI}" NAME)
file(WRITE "${WORK}/zarn2nd.portable" "")
file(COPY_FILE "${RULES}" "${WORK}/ZARN2nd Config/zarn2nd_config_eng.toml")
execute_process(COMMAND "${WORK}/${cli_name}" totals "${CHARACTER}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ "${EXPECTED}" expected)
if(NOT "${rc}" STREQUAL "0" OR NOT out STREQUAL expected)
  message(FATAL_ERROR "start-up beside the nested file: exit status ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
