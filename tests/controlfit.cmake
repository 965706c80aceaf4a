# Fixed layouts that show every text whole: making room without widgets,
# and every dialog walked control by control under several font sizes.
tavik_add_qtest(NAME controlfit_logic_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/controlfit_logic_test.cpp LIBS tavik_core)
tavik_add_qtest(NAME dialog_fit_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/dialog_fit_test.cpp
  LIBS tavik_app tavik_platform_fake)
