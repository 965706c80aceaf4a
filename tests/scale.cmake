# The program on a screen scaled by QT_SCALE_FACTOR: the same test once per
# scale, each with its own environment.
add_executable(scale_test ${TAVIK_TEST_SOURCE_DIR}/scale_test.cpp)
target_link_libraries(scale_test PRIVATE Qt6::Test tavik_app tavik_platform_fake)
target_include_directories(scale_test PRIVATE ${TAVIK_TEST_SOURCE_DIR})
foreach(scale 1 1.5 2)
  string(REPLACE "." "_" name "scale_test_${scale}")
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND bash ${TAVIK_TEST_SOURCE_DIR}/win/qt/wine-qtest.sh
             ${TAVIK_WIN_QT_BIN} "${TAVIK_WIN_RUNTIME_DIRS}" $<TARGET_FILE:scale_test>)
  else()
    add_test(NAME ${name} COMMAND scale_test)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=;QT_SCALE_FACTOR=${scale}" TIMEOUT 120)
endforeach()
