# The settings dialog: its labels and ranges, and the window on the
# platform double with a real program folder.
tavik_add_qtest(NAME settings_logic_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/settings_logic_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME settings_dialog_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/settings_dialog_test.cpp
  LIBS tavik_app tavik_platform_fake)
