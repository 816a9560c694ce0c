# Runs a copy of the command-line companion as a packaged run in a scratch folder
# and checks how it chooses the rules language when none is named with --rules:
# as the program's start-up does, and where the program would show its installation
# dialog, with the reason the dialog would give.
#   cmake -DCLI=... -DRULES=rules.toml -DCHARACTER=char.json -DEXPECTED=totals.json
#         -DWORK=scratch-folder -P startup_language.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/ZARN2nd Config")
file(COPY "${CLI}" DESTINATION "${WORK}")
get_filename_component(cli_name "${CLI}" NAME)
set(cli "${WORK}/${cli_name}")
file(WRITE "${WORK}/zarn2nd.portable" "")

function(run_case name prefs expected_exit expected_err)
  if(prefs STREQUAL "none")
    file(REMOVE "${WORK}/zarn2nd_prefs.json")
  else()
    file(WRITE "${WORK}/zarn2nd_prefs.json" "${prefs}")
  endif()
  execute_process(COMMAND "${cli}" totals "${CHARACTER}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc STREQUAL expected_exit)
    message(FATAL_ERROR "${name}: exit status ${rc}, expected ${expected_exit}\n${out}${err}")
  endif()
  if(NOT err STREQUAL expected_err)
    message(FATAL_ERROR "${name}: the messages differ:\n${err}\nexpected:\n${expected_err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(hint "name a rules file with --rules RULES.toml, or start the program to choose one.\n")
run_case("nothing installed" none 1 "No rules language is installed; ${hint}")

file(COPY_FILE "${RULES}" "${WORK}/ZARN2nd Config/zarn2nd_config_fra.toml")
run_case("no preference, English missing" none 1
         "No language is chosen in the preferences and English is not installed; ${hint}")

file(COPY_FILE "${RULES}" "${WORK}/ZARN2nd Config/zarn2nd_config_eng.toml")
run_case("the remembered language is gone" "{\"lang\": \"deu\"}" 1
         "The previously selected language 'deu' is no longer available.\nPlease select a language to use: ${hint}")

file(READ "${EXPECTED}" expected)
foreach(prefs "{\"lang\": \"fra\"}" none)
  run_case("start-up language (${prefs})" "${prefs}" 0 "")
  if(NOT last_output STREQUAL expected)
    message(FATAL_ERROR "start-up language (${prefs}): output differs from ${EXPECTED}:\n${last_output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
