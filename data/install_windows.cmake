# What `cmake --install` lays out on Windows: one folder that runs as it is,
# with every DLL the program loads beside it. The bar keeps its data files
# in that folder, so it is meant to be unpacked where the user may write.
# `cpack -G ZIP` packs the same folder.

# The compiler's runtime DLLs, wherever this compiler keeps them.
set(TAVIK_WIN_RUNTIME_DLLS)
if(MINGW)
  foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
      list(APPEND TAVIK_WIN_RUNTIME_DLLS ${found})
    else()
      message(WARNING "${dll} not found beside ${CMAKE_CXX_COMPILER}; the bundle will lack it")
    endif()
  endforeach()
endif()

get_target_property(TAVIK_WIN_QT_CORE Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(TAVIK_WIN_QT_BIN ${TAVIK_WIN_QT_CORE} DIRECTORY)
get_filename_component(TAVIK_WIN_QT_PLUGINS ${TAVIK_WIN_QT_BIN}/../plugins ABSOLUTE)

install(TARGETS tavik-ledge RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              ${TAVIK_WIN_RUNTIME_DLLS}
        DESTINATION .)
# The windows platform for the bar; the offscreen one for the first-run
# picture export, which draws without a screen.
install(FILES ${TAVIK_WIN_QT_PLUGINS}/platforms/qwindows.dll ${TAVIK_WIN_QT_PLUGINS}/platforms/qoffscreen.dll
        DESTINATION platforms)
install(DIRECTORY ${TAVIK_WIN_QT_PLUGINS}/imageformats/ DESTINATION imageformats FILES_MATCHING PATTERN "*.dll")
if(EXISTS ${TAVIK_WIN_QT_PLUGINS}/styles)
  install(DIRECTORY ${TAVIK_WIN_QT_PLUGINS}/styles/ DESTINATION styles FILES_MATCHING PATTERN "*.dll")
endif()

# Qt's DLLs and the compiler's runtime come with their symbols, which only
# a debugger reads; CPACK_STRIP_FILES strips the program alone. Every
# binary of the bundle is stripped as it is installed (62 MB become 27).
if(MINGW AND CMAKE_STRIP)
  set(TAVIK_WIN_BUNDLED $<TARGET_FILE_NAME:tavik-ledge> $<TARGET_FILE_NAME:Qt6::Core> $<TARGET_FILE_NAME:Qt6::Gui>
                        $<TARGET_FILE_NAME:Qt6::Widgets>)
  foreach(dll IN LISTS TAVIK_WIN_RUNTIME_DLLS)
    get_filename_component(name ${dll} NAME)
    list(APPEND TAVIK_WIN_BUNDLED ${name})
  endforeach()
  install(CODE "set(tavik_strip \"${CMAKE_STRIP}\")
                set(tavik_bundled \"${TAVIK_WIN_BUNDLED}\")")
  install(CODE [[
    set(tavik_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(GLOB tavik_plugins LIST_DIRECTORIES false RELATIVE "${tavik_root}"
         "${tavik_root}/platforms/*.dll" "${tavik_root}/imageformats/*.dll" "${tavik_root}/styles/*.dll")
    foreach(binary IN LISTS tavik_bundled tavik_plugins)
      execute_process(COMMAND "${tavik_strip}" --strip-unneeded "${tavik_root}/${binary}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "could not strip ${tavik_root}/${binary}")
      endif()
    endforeach()
  ]])
endif()

set(CPACK_PACKAGE_NAME tavik-ledge)
set(CPACK_PACKAGE_VENDOR "ALT_X _Tavik-Ledge")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME tavik-ledge-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
# `cpack -G NSIS` (Debian: nsis) makes the installer from our own script,
# windows/NSIS.template.in: Russian, into "Program Files\ALT_X _Tavik-Ledge"
# whatever the version, the bar in the Start menu, an uninstaller that takes
# the start-up shortcut along and asks about the user's data.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ALT_X _Tavik-Ledge")
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/data/windows/tavik-ledge.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/data/windows/tavik-ledge.ico)
include(CPack)
