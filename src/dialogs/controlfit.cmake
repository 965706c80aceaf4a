# Fixed layouts that still show every text whole: the room-making without
# widgets, and the measuring of the controls.
target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/controlfitlogic.cpp)
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/controlfit.cpp)
