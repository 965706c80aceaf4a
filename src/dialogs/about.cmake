# The About box: its logic, its pictures and its window.
target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/aboutlogic.cpp)
target_sources(tavik_image PRIVATE ${CMAKE_CURRENT_LIST_DIR}/aboutart.cpp)
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/aboutbox.cpp)
