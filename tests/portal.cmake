# Alt+X through the desktop's shortcut portal (needs QtDBus and dbus-daemon).
if(TARGET tavik-fakeportal AND TARGET Qt6::DBus)
  tavik_add_qtest(NAME portal_test SOURCES ${TAVIK_TEST_SOURCE_DIR}/portal_test.cpp LIBS tavik_platform_x11)
  target_compile_definitions(portal_test PRIVATE TAVIK_FAKEPORTAL="$<TARGET_FILE:tavik-fakeportal>")
endif()
