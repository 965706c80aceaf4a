# The Linux back end's settings file, as hand-edited files leave it.
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME settingsfile_test
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/settingsfile_test.cpp
    LIBS tavik_core tavik_platform_x11)
endif()
