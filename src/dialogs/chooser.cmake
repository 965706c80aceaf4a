# The picture chooser and its apply confirmation: the listing and the
# figures without widgets, the thumbnails, and the two windows.
target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/chooserlogic.cpp)
target_sources(tavik_image PRIVATE ${CMAKE_CURRENT_LIST_DIR}/thumbnails.cpp)
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/chooser.cpp)
