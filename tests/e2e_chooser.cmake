# The picture chooser end to end. tests/e2e.cmake registers every
# tests/e2e/test_*.py already and comes first; this only adds the test
# should that change.
if(NOT TEST e2e_chooser AND TARGET tavik-keygrab)
  find_package(Python3 COMPONENTS Interpreter)
  find_program(TAVIK_XVFB Xvfb)
  find_program(TAVIK_OPENBOX openbox)
  find_program(TAVIK_XDOTOOL xdotool)
  if(Python3_Interpreter_FOUND AND TAVIK_XVFB AND TAVIK_OPENBOX AND TAVIK_XDOTOOL)
    add_test(NAME e2e_chooser
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/e2e/test_chooser.py
                     --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR})
    set_tests_properties(e2e_chooser PROPERTIES TIMEOUT 300 LABELS e2e)
  endif()
endif()
