# Message boxes and the texts of standard buttons.
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/messagebox.cpp)
