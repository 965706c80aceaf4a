# End-to-end tests: the real program on a private X screen (Xvfb + openbox),
# driven by xdotool. Each tests/e2e/test_<name>.py becomes the test
# e2e_<name>; every one starts its own X server, so they run in parallel.
find_package(Python3 COMPONENTS Interpreter)
find_program(TAVIK_XVFB Xvfb)
find_program(TAVIK_OPENBOX openbox)
find_program(TAVIK_XDOTOOL xdotool)
find_program(TAVIK_XPROP xprop)
if(Python3_Interpreter_FOUND AND TAVIK_XVFB AND TAVIK_OPENBOX AND TAVIK_XDOTOOL AND TAVIK_XPROP AND TARGET tavik-keygrab)
  file(GLOB TAVIK_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/e2e/test_*.py)
  foreach(script IN LISTS TAVIK_E2E_TESTS)
    get_filename_component(stem ${script} NAME_WE)
    string(REGEX REPLACE "^test_" "" name ${stem})
    add_test(NAME e2e_${name}
             COMMAND ${Python3_EXECUTABLE} ${script} --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR})
    # A test whose desktop (KWin, weston) is not installed says so and
    # counts as skipped.
    set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 300 LABELS e2e ENVIRONMENT PYTHONDONTWRITEBYTECODE=1
                         SKIP_REGULAR_EXPRESSION "SKIPPED: e2e_${name}: ")
  endforeach()
else()
  message(STATUS "End-to-end tests skipped: they need python3, Xvfb, openbox, xdotool, xprop and libxcb")
endif()
