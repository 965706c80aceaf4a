tavik_add_qtest(NAME autostart_test
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/autostart_test.cpp
  LIBS tavik_core tavik_platform_fake)
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME autostart_x11_test GUI
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/autostart_x11_test.cpp
    LIBS tavik_core tavik_platform_x11)
endif()
