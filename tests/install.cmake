# The command line and where an installed copy keeps its data.
tavik_add_qtest(NAME commandline_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/commandline_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME programfolder_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/programfolder_test.cpp
  LIBS tavik_core tavik_platform_fake)
if(TARGET tavik_platform_x11)
  # Owners and mode bits, as the Linux back end reads them.
  target_link_libraries(programfolder_test PRIVATE tavik_platform_x11)
  target_compile_definitions(programfolder_test PRIVATE TAVIK_TEST_WITH_X11)
endif()
