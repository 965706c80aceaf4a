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

set(CPACK_PACKAGE_NAME tavik-ledge)
set(CPACK_PACKAGE_VENDOR "ALT_X _Tavik-Ledge")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME tavik-ledge-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
