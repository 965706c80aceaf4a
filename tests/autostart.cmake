tavik_add_qtest(NAME autostart_test
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/autostart_test.cpp
  LIBS tavik_core tavik_platform_fake)
