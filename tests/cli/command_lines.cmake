# The command lines of both programs: help, version and wrong usage (status 2),
# answered without a display and without rules.
#   cmake -DCLI=... -DGUI=... -DVERSION=x.y.z -P command_lines.cmake
# Each case: program|expected exit|regular expression its output must match|args...
set(cases
  "CLI|0|^usage: zarn2nd-cli COMMAND|--help"
  "CLI|0|^usage: zarn2nd-cli COMMAND|-h"
  "CLI|0|^zarn2nd-cli ${VERSION}\n$|--version"
  "CLI|0|^usage: zarn2nd-cli pdf \\[--rules RULES.toml\\] CHAR.json OUT.pdf\n|pdf|--help"
  "CLI|0|^usage: zarn2nd-cli check RULES.toml\n|check|--help"
  "CLI|0|^usage: zarn2nd-cli formula\n|formula|-h"
  "CLI|2|usage: zarn2nd-cli COMMAND|"
  "CLI|2|unknown command 'nosuch'|nosuch"
  "CLI|2|Unknown option 'bogus'|--bogus"
  "CLI|2|usage: zarn2nd-cli check RULES.toml|check"
  "CLI|2|usage: zarn2nd-cli check RULES.toml|check|a.toml|b.toml"
  "CLI|2|usage: zarn2nd-cli formula|formula|extra"
  "CLI|2|Missing value after '--rules'|summary|--rules"
  "CLI|2|Unknown option 'nope'|summary|--nope|x.json"
  "CLI|2|--rules given more than once|totals|--rules|a.toml|--rules|b.toml|c.json"
  "CLI|2|usage: zarn2nd-cli pdf|pdf|--rules|a.toml|c.json"
  "GUI|0|^usage: zarn2nd \\[FILE...\\]|--help"
  "GUI|0|^zarn2nd ${VERSION}\n$|--version"
  "GUI|0|^zarn2nd ${VERSION}\n$|-v"
  "GUI|2|Unknown option 'bogus'.*usage: zarn2nd|--bogus"
  "GUI|2|Missing value after '-platform'|-platform")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(POP_FRONT parts program expected_exit pattern)
  list(FILTER parts EXCLUDE REGEX "^$")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                  --unset=QT_QPA_PLATFORM ${${program}} ${parts}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc STREQUAL expected_exit)
    message(SEND_ERROR "${program} ${parts}: exit status ${rc}, expected ${expected_exit}\n${out}${err}")
  elseif(NOT "${out}${err}" MATCHES "${pattern}")
    message(SEND_ERROR "${program} ${parts}: output does not match '${pattern}':\n${out}${err}")
  endif()
  # Usage errors go to standard error, answers to standard output.
  if(expected_exit STREQUAL "2" AND NOT out STREQUAL "")
    message(SEND_ERROR "${program} ${parts}: wrote to standard output on a usage error:\n${out}")
  endif()
endforeach()
