# Targets opened as the desktop opens them, by the Linux back end.
if(TARGET tavik_platform_x11)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TAVIK_TARGETS_GIO REQUIRED IMPORTED_TARGET gio-unix-2.0)
  tavik_add_qtest(NAME targets_x11_test GUI
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/targets_x11_test.cpp
    LIBS tavik_core tavik_platform_x11 PkgConfig::TAVIK_TARGETS_GIO)
endif()
