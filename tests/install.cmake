# The command line and where an installed copy keeps its data.
tavik_add_qtest(NAME commandline_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/commandline_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME programfolder_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/programfolder_test.cpp LIBS tavik_core)
