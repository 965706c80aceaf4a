# Button faces, and the bar window with its buttons on the platform double.
tavik_add_qtest(NAME faces_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/faces_test.cpp LIBS tavik_image tavik_platform_fake)
tavik_add_qtest(NAME bar_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_test.cpp LIBS tavik_widgets tavik_platform_fake)
tavik_add_qtest(NAME bar_failures_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_failures_test.cpp LIBS tavik_widgets tavik_platform_fake)
