# Button faces, and the bar window with its buttons on the platform double.
tavik_add_qtest(NAME faces_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/faces_test.cpp LIBS tavik_image tavik_platform_fake)
tavik_add_qtest(NAME bar_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_test.cpp LIBS tavik_app tavik_platform_fake)
# Names shown as the text they are: tooltips, the hover caption, the
# chooser's cells.
tavik_add_qtest(NAME names_shown_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/names_shown_test.cpp LIBS tavik_app tavik_platform_fake)
# The menu's and the group buttons' commands, and giving back a clear or a
# group deletion.
tavik_add_qtest(NAME bar_commands_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_commands_test.cpp LIBS tavik_app tavik_platform_fake)
tavik_add_qtest(NAME bar_failures_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_failures_test.cpp LIBS tavik_app tavik_platform_fake)
# Buttons rearranged by dragging, and a drag held over a tab.
tavik_add_qtest(NAME rearranging_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/rearranging_test.cpp LIBS tavik_app tavik_platform_fake)
# The bar by keyboard (Alt+X, the frame, opening, groups, type-ahead, the
# menu key) and what a screen reader is told of it.
tavik_add_qtest(NAME bar_keys_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_keys_test.cpp LIBS tavik_app tavik_platform_fake)
# A large skin: the bar keeps the part its window shows, and looks the same.
tavik_add_qtest(NAME skin_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/skin_test.cpp LIBS tavik_app tavik_platform_fake)
# Targets asked off the interface thread: faces after the first frame, and
# a path that does not answer.
tavik_add_qtest(NAME bar_probe_test GUI SOURCES ${TAVIK_TEST_SOURCE_DIR}/bar_probe_test.cpp LIBS tavik_app tavik_platform_fake)
