# GLib's gio, loaded by the Linux back end at its first use.
if(TARGET tavik_platform_x11)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TAVIK_GIO_HEADERS REQUIRED gio-unix-2.0)
  tavik_add_qtest(NAME gio_api_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/gio_api_test.cpp LIBS tavik_platform_x11)
  # Its headers only: the test links no gio, as the program does not.
  target_include_directories(gio_api_test PRIVATE ${TAVIK_GIO_HEADERS_INCLUDE_DIRS})
endif()
