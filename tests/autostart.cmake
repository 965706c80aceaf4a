tavik_add_qtest(NAME autostart_test
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/autostart_test.cpp
  LIBS tavik_core tavik_platform_fake)
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME autostart_x11_test GUI
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/autostart_x11_test.cpp
    LIBS tavik_core tavik_platform_x11)
  # GLib reads the entry as GLib-based sessions do (test only).
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(TAVIK_TEST_GIO QUIET IMPORTED_TARGET gio-unix-2.0)
  endif()
  if(TAVIK_TEST_GIO_FOUND)
    target_link_libraries(autostart_x11_test PRIVATE PkgConfig::TAVIK_TEST_GIO)
    target_compile_definitions(autostart_x11_test PRIVATE TAVIK_TEST_WITH_GIO)
  else()
    message(STATUS "autostart_x11_test: GLib's reading of the entry is not tested (no gio-unix-2.0)")
  endif()
endif()
