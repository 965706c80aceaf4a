tavik_add_qtest(NAME firstrun_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/firstrun_test.cpp
  LIBS tavik_image tavik_platform_fake)
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME firstrun_x11_test GUI
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/firstrun_x11_test.cpp
    LIBS tavik_image tavik_platform_x11)
endif()
