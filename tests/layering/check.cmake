# Which folder of the sources may include which: the layers of
# docs/architecture.md, checked on every include line.
#   cmake -DSRC=<folder holding core/, image/, ...> -P check.cmake
# Prints "file:line -> include (rule)" for each include the table forbids
# and fails when there is one. Includes are resolved from SRC, as the
# sources spell them; for platform/win/ the <Q...> includes count too,
# because that back end is built without Qt.
cmake_minimum_required(VERSION 3.21)
if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<source folder> -P check.cmake")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

# folder | the folders of ours it may include besides its own ("*": any)
# | the folders it must not include even so ("-": none). The longest
# folder that matches a file decides its row.
set(rules
  "core/|core/|-"
  "image/|image/,core/|-"
  "platform/fake/|core/|-"
  "platform/win/|core/platform.h|-"
  "platform/x11/|core/,image/|-"
  "ui/|ui/,image/,core/|-"
  "ui/dialogs/|ui/,image/,core/|ui/bar/"
  "ui/bar/|ui/,image/,core/|ui/dialogs/"
  "app/|*|-"
)

function(row_for path out_folder out_allowed out_banned)
  set(best "")
  set(best_allowed "")
  set(best_banned "")
  foreach(rule IN LISTS rules)
    string(REGEX REPLACE "\\|.*$" "" folder "${rule}")
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0)
      string(LENGTH "${folder}" len)
      string(LENGTH "${best}" best_len)
      if(len GREATER best_len)
        set(best "${folder}")
        string(REGEX REPLACE "^[^|]*\\|([^|]*)\\|([^|]*)$" "\\1" allowed "${rule}")
        string(REGEX REPLACE "^[^|]*\\|([^|]*)\\|([^|]*)$" "\\2" banned "${rule}")
        set(best_allowed "${allowed}")
        set(best_banned "${banned}")
      endif()
    endif()
  endforeach()
  set(${out_folder} "${best}" PARENT_SCOPE)
  set(${out_allowed} "${best_allowed}" PARENT_SCOPE)
  set(${out_banned} "${best_banned}" PARENT_SCOPE)
endfunction()

function(starts_with_any text prefixes out)
  set(hit FALSE)
  foreach(p IN LISTS prefixes)
    if(p STREQUAL "*")
      set(hit TRUE)
    else()
      string(FIND "${text}" "${p}" at)
      if(at EQUAL 0)
        set(hit TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT files)
set(broken 0)
foreach(file IN LISTS files)
  row_for("${file}" folder allowed banned)
  if(folder STREQUAL "")
    continue()  # main folder files such as version.h.in's output
  endif()
  string(REPLACE "," ";" allowed "${allowed}")
  string(REPLACE "," ";" banned "${banned}")
  list(REMOVE_ITEM banned "-")
  list(JOIN allowed ", " shown)
  file(STRINGS "${SRC}/${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc "${CMAKE_MATCH_1}")
      if(inc MATCHES "\\.moc$" OR inc STREQUAL "version.h")
        continue()  # made by the build, part of no layer
      endif()
      if(NOT EXISTS "${SRC}/${inc}")
        message("${file}:${number} -> ${inc} (not a file under src/: spell includes from src/)")
        math(EXPR broken "${broken} + 1")
        continue()
      endif()
      string(FIND "${inc}" "${folder}" own)
      starts_with_any("${inc}" "${allowed}" ok)
      starts_with_any("${inc}" "${banned}" bad)
      if(bad)
        message("${file}:${number} -> ${inc} (${folder} never includes ${banned})")
        math(EXPR broken "${broken} + 1")
      elseif(NOT own EQUAL 0 AND NOT ok)
        message("${file}:${number} -> ${inc} (${folder} may include only ${shown})")
        math(EXPR broken "${broken} + 1")
      endif()
    elseif(folder STREQUAL "platform/win/" AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[^>]*)>")
      message("${file}:${number} -> <${CMAKE_MATCH_1}> (platform/win/ is built without Qt)")
      math(EXPR broken "${broken} + 1")
    endif()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include lines break the layers")
endif()
message("layers hold: ${SRC}")
