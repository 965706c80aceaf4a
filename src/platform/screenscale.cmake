target_sources(tavik_image PRIVATE ${CMAKE_CURRENT_LIST_DIR}/screenscale.cpp)
