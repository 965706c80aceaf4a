# Runs check.cmake over a fixture tree that breaks each kind of rule once
# and fails unless every one of them is named: the check can fail.
#   cmake -DCHECK=<check.cmake> -DSRC=<fixture> -P expect.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${SRC} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
  "core/rules.h:4 -> ui/widgethelpers.h"
  "ui/dialogs/settingsdialog.cpp:3 -> ui/bar/barwindow.h"
  "platform/win/winplatform.cpp:4 -> <QString>")
set(missing 0)
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message("not named: ${line}")
    math(EXPR missing "${missing} + 1")
  endif()
endforeach()
if(status EQUAL 0)
  message("the check passed a tree that breaks the layers")
  math(EXPR missing "${missing} + 1")
endif()
string(REGEX MATCHALL "\n[^\n]* -> " named "\n${out}")
list(LENGTH named count)
if(NOT count EQUAL 3)
  message("named ${count} include lines, expected 3:\n${out}")
  math(EXPR missing "${missing} + 1")
endif()
if(missing GREATER 0)
  message(FATAL_ERROR "${out}")
endif()
message("the check names every broken rule of the fixture")
