target_sources(tavik_image PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pixelimage.cpp ${CMAKE_CURRENT_LIST_DIR}/picturefile.cpp)
