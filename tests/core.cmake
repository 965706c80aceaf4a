# The display-free logic: data files, settings, layout and geometry.
tavik_add_qtest(NAME data_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/data_test.cpp LIBS tavik_core)
target_compile_definitions(data_test PRIVATE TAVIK_FIXTURE_DIR="${TAVIK_TEST_SOURCE_DIR}/fixtures/datafiles")
tavik_add_qtest(NAME settings_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/settings_test.cpp LIBS tavik_core tavik_platform_fake)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Under wine it gives the prefix's user another number format for a
  # moment (numbersUnderSystemLocale), which no other test may start under.
  set_tests_properties(settings_test PROPERTIES RUN_SERIAL ON)
endif()
tavik_add_qtest(NAME layout_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/layout_test.cpp LIBS tavik_core)
# Giving back the last clear and the last group deletion, on real files.
tavik_add_qtest(NAME undo_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/undo_test.cpp LIBS tavik_core)
# The commands of a button on real files: both slot files or neither.
tavik_add_qtest(NAME slottable_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/slottable_test.cpp LIBS tavik_core)
# Changes of several data files written together: failures and kills at
# every step, a journal left by a killed process, hostile journals, and the
# commands that change more than one file.
tavik_add_qtest(NAME datafiles_together_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/datafiles_together_test.cpp
                LIBS tavik_core)
tavik_add_qtest(NAME datafiles_journal_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/datafiles_journal_test.cpp
                LIBS tavik_core)
tavik_add_qtest(NAME killed_commands_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/killed_commands_test.cpp
                LIBS tavik_core)
# What each key does on the bar (the frame, opening, groups, type-ahead).
tavik_add_qtest(NAME keynavigation_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/keynavigation_test.cpp LIBS tavik_core)
# Freed heap handed back to the system (glibc).
tavik_add_qtest(NAME heap_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/heap_test.cpp LIBS tavik_core)
# Whether targets answer, asked off the interface thread with a time limit.
tavik_add_qtest(NAME targetprobe_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/targetprobe_test.cpp LIBS tavik_core)
