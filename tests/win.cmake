# The Windows back end (src/platform/win), cross-built with MinGW-w64 and
# run under wine by its own script; set TAVIK_SKIP_WINDOWS=1 to skip it.
add_test(NAME windows_backend COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win/run.sh)
set_tests_properties(windows_backend PROPERTIES TIMEOUT 600)
