cmake_minimum_required(VERSION 3.25)
# Fails when a source folder includes a header from a floor above it.
#   cmake -DROOT=<source dir> -P cmake/check_floors.cmake
# Each folder lists the folders its files may include from. Includes without a
# folder (a header beside the file) and third-party headers are not checked.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(FLOORS
  "src/core/util|util"
  "src/core/formula|formula,util"
  "src/core/rules|rules,formula,util"
  "src/core/model|model,rules,formula,util"
  "src/core/output|output,model,rules,formula,util"
  "src/core/startup|startup,rules,formula,util"
  "src/gui/ui|ui,output,model,startup,rules,formula,util"
  "src/gui/history|history,model,rules,formula,util"
  "src/gui/editors|editors,history,ui,output,model,startup,rules,formula,util"
  "src/gui/pages|pages,editors,history,ui,output,model,startup,rules,formula,util"
  "src/gui/windows|windows,pages,editors,history,ui,output,model,startup,rules,formula,util"
  "src/gui/app|app,windows,pages,editors,history,ui,output,model,startup,rules,formula,util")
set(ALL_FOLDERS app windows pages editors history ui output model startup rules formula util)

# Every folder of both libraries must have a floor above: a new folder fails here
# until it is given one.
set(faults "")
file(GLOB lib_dirs LIST_DIRECTORIES true "${ROOT}/src/core/*" "${ROOT}/src/gui/*")
foreach(dir ${lib_dirs})
  if(NOT IS_DIRECTORY "${dir}")
    continue()
  endif()
  file(RELATIVE_PATH rel "${ROOT}" "${dir}")
  if(NOT FLOORS MATCHES "(^|;)${rel}\\|")
    string(APPEND faults "  ${rel}: a folder with no floor\n")
  endif()
endforeach()
foreach(floor ${FLOORS})
  string(REPLACE "|" ";" parts "${floor}")
  list(GET parts 0 dir)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*$" "\\1" folder "${line}")
      if(NOT folder IN_LIST ALL_FOLDERS)
        continue()
      endif()
      if(NOT folder IN_LIST allowed)
        file(RELATIVE_PATH rel "${ROOT}" "${file}")
        string(APPEND faults "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The core has no widgets.
file(GLOB_RECURSE core_files "${ROOT}/src/core/*.h" "${ROOT}/src/core/*.cpp")
foreach(file ${core_files})
  file(STRINGS "${file}" widgets REGEX "^[ \t]*#[ \t]*include[ \t]*<Qt(Widgets|Gui)|^[ \t]*#[ \t]*include[ \t]*<Q(Widget|Application|Painter)")
  foreach(line ${widgets})
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    string(APPEND faults "  ${rel}: ${line}\n")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes from a higher floor:\n${faults}")
endif()
message(STATUS "Every include points to the same or a lower floor.")
