# What the bar says and offers where Alt+X cannot be bound (the platform double).
tavik_add_qtest(NAME hotkeyadvice_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/hotkeyadvice_test.cpp
  LIBS tavik_app tavik_platform_fake)
