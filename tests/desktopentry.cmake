# The desktop-entry reader and Exec quoting are plain C++; the test builds
# the source itself so that it needs no display and no X11 back end.
tavik_add_qtest(NAME desktopentry_test
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/desktopentry_test.cpp
          ${TAVIK_TEST_SOURCE_DIR}/../src/platform/x11/desktopentry.cpp
  LIBS tavik_core)
