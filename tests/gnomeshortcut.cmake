# GNOME's own keyboard shortcut for the bar, in a private GSettings store.
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME gnome_shortcut_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/gnomeshortcut_test.cpp
                  LIBS tavik_platform_x11)
  # The row against GNOME's real schema, on its own: skipped by name where
  # the schema is not installed.
  add_test(NAME gnome_shortcut_real_schema COMMAND gnome_shortcut_test realSchema)
  set_tests_properties(gnome_shortcut_real_schema PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
                       ENVIRONMENT "TAVIK_SKIP_EXIT=1;QT_QPA_PLATFORM=offscreen;XDG_DATA_DIRS=/usr/local/share:/usr/share")
endif()
