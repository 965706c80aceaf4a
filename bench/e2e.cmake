# Helpers of the whole-process benchmark bench/e2e_startup.py (run by hand,
# not by ctest): the root-window map watcher, the bare Qt window that the
# bar is measured against, the Alt+X timer and the camera-like photograph.
add_executable(tavik-minimal-window ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(tavik-minimal-window PRIVATE Qt6::Widgets)
set_target_properties(tavik-minimal-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

find_path(TAVIK_XCB_INCLUDE_DIR xcb/xcb.h)
find_library(TAVIK_XCB_LIBRARY xcb)
find_library(TAVIK_XCB_XTEST_LIBRARY xcb-xtest)
if(TAVIK_XCB_INCLUDE_DIR AND TAVIK_XCB_LIBRARY)
  # The yardstick's own Alt+X grab (--hotkey).
  target_compile_definitions(tavik-minimal-window PRIVATE TAVIK_MINIMAL_XCB)
  target_include_directories(tavik-minimal-window PRIVATE ${TAVIK_XCB_INCLUDE_DIR})
  target_link_libraries(tavik-minimal-window PRIVATE ${TAVIK_XCB_LIBRARY})

  add_executable(tavik-mapwatch ${CMAKE_CURRENT_LIST_DIR}/mapwatch.cpp)
  target_include_directories(tavik-mapwatch PRIVATE ${TAVIK_XCB_INCLUDE_DIR})
  target_link_libraries(tavik-mapwatch PRIVATE ${TAVIK_XCB_LIBRARY})
  set_target_properties(tavik-mapwatch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  if(TAVIK_XCB_XTEST_LIBRARY)
    add_executable(tavik-bench-hotkey ${CMAKE_CURRENT_LIST_DIR}/hotkeytime.cpp)
    target_include_directories(tavik-bench-hotkey PRIVATE ${TAVIK_XCB_INCLUDE_DIR})
    target_link_libraries(tavik-bench-hotkey PRIVATE ${TAVIK_XCB_XTEST_LIBRARY} ${TAVIK_XCB_LIBRARY})
    set_target_properties(tavik-bench-hotkey PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endif()

# The camera-like photograph of the full bar's skin.
add_executable(tavik-bench-photo ${CMAKE_CURRENT_LIST_DIR}/photo.cpp)
target_link_libraries(tavik-bench-photo PRIVATE Qt6::Gui)
set_target_properties(tavik-bench-photo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
