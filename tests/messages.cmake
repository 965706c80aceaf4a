# Message boxes and prompts on the offscreen platform: their button texts,
# their lines, and the window they belong to.
tavik_add_qtest(NAME messages_test GUI
  SOURCES ${TAVIK_TEST_SOURCE_DIR}/messages_test.cpp
  LIBS tavik_app tavik_platform_fake)
