target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/chooser.cpp)
