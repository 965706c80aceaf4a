if(NOT WIN32)
# The Windows back end (src/platform/win), cross-built with MinGW-w64 and
# run under wine by its own script; set TAVIK_SKIP_WINDOWS=1 to skip it.
add_test(NAME windows_backend COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win/run.sh)
# After the Qt build when both run (it needs none of it): on a machine of
# few cores the build is what everything else waits for.
set_tests_properties(windows_backend PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 LABELS windows DEPENDS windows_build)

# The whole program for Windows, built with Qt for MinGW (an archive found
# at run time, see tests/win/qt/run.sh) in BUILD/windows, its unit and
# widget tests under wine, the bundle end to end under wine, and its
# installer installed, updated and uninstalled under wine. Each says
# "SKIPPED: <name>" and counts as skipped when the archive, MinGW or wine is
# missing, or TAVIK_SKIP_WINDOWS=1.
set(TAVIK_WIN_QT_RUN bash ${CMAKE_CURRENT_SOURCE_DIR}/win/qt/run.sh)
add_test(NAME windows_build COMMAND ${TAVIK_WIN_QT_RUN} build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
add_test(NAME windows_unit COMMAND ${TAVIK_WIN_QT_RUN} unit ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
add_test(NAME windows_e2e COMMAND ${TAVIK_WIN_QT_RUN} e2e ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
add_test(NAME windows_installer COMMAND ${TAVIK_WIN_QT_RUN} installer ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(windows_build PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 FIXTURES_SETUP windows_program
                                              LABELS windows)
set_tests_properties(windows_unit windows_e2e windows_installer PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
                                                         FIXTURES_REQUIRED windows_program LABELS windows)
endif()
