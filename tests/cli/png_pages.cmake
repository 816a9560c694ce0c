# `zarn2nd-cli png`: one PNG a page, named after the character file, as many as the
# PDF of `zarn2nd-cli pdf` has pages, each an A4 page at the resolution asked for;
# a wrong --dpi is wrong usage (status 2), a missing output folder a failure (status 1)
# that writes nothing.
#   cmake -DCLI=<zarn2nd-cli> -DRULES=<rules file> -DCHARACTER=char.json -DWORK=<folder>
#         -P png_pages.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/pages")
get_filename_component(stem "${CHARACTER}" NAME_WE)

execute_process(COMMAND "${CLI}" png --rules "${RULES}" "${CHARACTER}" "${WORK}/pages" --dpi 30
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "png: exit status ${rc}\n${out}${err}")
endif()
file(GLOB pngs "${WORK}/pages/*")
list(LENGTH pngs count)

execute_process(COMMAND "${CLI}" pdf --rules "${RULES}" "${CHARACTER}" "${WORK}/sheet.pdf" RESULT_VARIABLE rc)
find_program(PDFINFO pdfinfo REQUIRED)
execute_process(COMMAND "${PDFINFO}" "${WORK}/sheet.pdf" OUTPUT_VARIABLE info RESULT_VARIABLE rc)
if(NOT info MATCHES "Pages: +([0-9]+)")
  message(FATAL_ERROR "pdfinfo could not read the PDF:\n${info}")
endif()
set(pdf_pages "${CMAKE_MATCH_1}")
if(NOT count EQUAL pdf_pages OR count LESS 2)
  message(FATAL_ERROR "${count} PNG files for a PDF of ${pdf_pages} pages")
endif()

set(listed "")
foreach(page RANGE 1 ${count})
  set(file "${WORK}/pages/${stem}-${page}.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no ${file}")
  endif()
  string(APPEND listed "${file}\n")
  # The PNG signature, then the width and height of the header: 210 x 297 mm at 30 dpi.
  file(READ "${file}" head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452000000f80000015f$")
    message(FATAL_ERROR "${file}: not a 248 x 351 PNG: ${head}")
  endif()
endforeach()
if(NOT out STREQUAL listed)
  message(FATAL_ERROR "printed:\n${out}\nexpected:\n${listed}")
endif()

foreach(dpi 9 1201 abc 30x)
  execute_process(COMMAND "${CLI}" png --rules "${RULES}" "${CHARACTER}" "${WORK}/pages" --dpi ${dpi}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc STREQUAL "2" OR NOT err MATCHES "--dpi takes a whole number from 10 to 1200")
    message(FATAL_ERROR "--dpi ${dpi}: exit status ${rc}\n${err}")
  endif()
endforeach()

execute_process(COMMAND "${CLI}" png --rules "${RULES}" "${CHARACTER}" "${WORK}/missing"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc STREQUAL "1" OR NOT err MATCHES "^Export failed: " OR EXISTS "${WORK}/missing")
  message(FATAL_ERROR "missing folder: exit status ${rc}\n${err}")
endif()
