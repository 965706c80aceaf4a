# The picture chooser: its logic without a display, the thumbnails, and the
# two windows on the platform double.
tavik_add_qtest(NAME chooser_logic_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/chooser_logic_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME chooser_thumbnails_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/chooser_thumbnails_test.cpp
  LIBS tavik_image)
tavik_add_qtest(NAME chooser_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/chooser_test.cpp
  LIBS tavik_app tavik_platform_fake)
# The chooser by the keyboard; the dialogs' memory once they are closed.
tavik_add_qtest(NAME chooser_keys_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/chooser_keys_test.cpp
  LIBS tavik_app tavik_platform_fake)
# A large folder listed off the interface thread.
tavik_add_qtest(NAME folderlisting_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/folderlisting_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME chooser_listing_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/chooser_listing_test.cpp
  LIBS tavik_app tavik_platform_fake)
