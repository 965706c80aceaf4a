tavik_add_qtest(NAME pictureexport_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/pictureexport_test.cpp
  LIBS tavik_app tavik_platform_fake)
target_compile_definitions(pictureexport_test PRIVATE TAVIK_PROGRAM="$<TARGET_FILE:tavik-ledge>")
add_dependencies(pictureexport_test tavik-ledge)
