# The Linux back end's pictures with the installed icon theme and with none.
if(TARGET tavik_platform_x11)
  tavik_add_qtest(NAME icons_x11_test GUI
    SOURCES ${TAVIK_TEST_SOURCE_DIR}/icons_x11_test.cpp
    LIBS tavik_image tavik_platform_x11)
  add_test(NAME icons_x11_notheme_test COMMAND icons_x11_test)
  set_tests_properties(icons_x11_notheme_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=;TAVIK_TEST_NO_ICON_THEME=1" TIMEOUT 120)
endif()
