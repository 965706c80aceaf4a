target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/layout.cpp)
target_sources(tavik_image PRIVATE ${CMAKE_CURRENT_LIST_DIR}/faces.cpp)
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/launchbutton.cpp)
