# The Linux back end's lock that keeps to one bar per user.
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME instancelock_test
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/instancelock_test.cpp
    LIBS tavik_platform_x11)
endif()
