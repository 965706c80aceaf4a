target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp)
target_sources(tavik_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/barwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/giveback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appcontroller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictureexport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkeyadvice.cpp
)
