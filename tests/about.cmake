# The About box: its logic without a display, its window on the platform
# double, and the Linux back end's search for a system information tool.
tavik_add_qtest(NAME about_logic_test
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/about_logic_test.cpp
  LIBS tavik_core)
tavik_add_qtest(NAME about_box_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/about_box_test.cpp
  LIBS tavik_app tavik_platform_fake)
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME sysinfo_test GUI
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/sysinfo_test.cpp
    LIBS tavik_platform_x11)
endif()
