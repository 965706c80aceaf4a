# Groups: the commands on real data files, the tab geometry, and the tab
# strip's widgets on the offscreen platform.
tavik_add_qtest(NAME groups_ops_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/groups_ops_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME tabs_geometry_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/tabs_geometry_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME tabs_strip_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/tabs_strip_test.cpp
  LIBS tavik_app tavik_platform_fake)
