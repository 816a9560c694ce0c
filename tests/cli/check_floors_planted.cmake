# The floor check must refuse an include that points up, in every folder of both
# libraries: for each case a scratch tree holds one file with that include, and the
# check has to fail naming it. A last case, an include that points down, must pass.
#   cmake -DCHECK=<cmake/check_floors.cmake> -DWORK=<scratch dir> -P check_floors_planted.cmake
set(CASES
  "src/core/util|formula/Number.h"
  "src/core/formula|rules/RuleTables.h"
  "src/core/rules|model/CharacterState.h"
  "src/core/model|output/TextSummary.h"
  "src/core/startup|model/CharacterState.h"
  "src/gui/ui|editors/WeaponList.h"
  "src/gui/editors|pages/Page2.h"
  "src/gui/pages|windows/ArsenalWindow.h"
  "src/gui/windows|app/ZARNApp.h"
  "src/core/model|ui/Look.h")
set(failures "")
foreach(case ${CASES})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 dir)
  list(GET parts 1 header)
  file(REMOVE_RECURSE "${WORK}")
  file(WRITE "${WORK}/${dir}/Planted.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0 OR NOT out MATCHES "${dir}/Planted.cpp")
    string(APPEND failures "  ${dir} including ${header} passed the check\n")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/gui/app/Planted.cpp" "#include \"windows/ArsenalWindow.h\"\n#include \"model/CharacterState.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  string(APPEND failures "  includes pointing down were refused:\n${out}\n")
endif()
file(REMOVE_RECURSE "${WORK}")

if(failures)
  message(FATAL_ERROR "The floor check let these through:\n${failures}")
endif()
message(STATUS "Every planted upward include was refused.")
