# Pictures read at the size and extent they are shown.
tavik_add_qtest(NAME picturefile_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/picturefile_test.cpp LIBS tavik_image)
# Pictures far larger than shown, kept at the size shown in a cache folder.
tavik_add_qtest(NAME renditions_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/renditions_test.cpp LIBS tavik_image)
