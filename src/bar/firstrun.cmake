target_sources(tavik_image PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/builtin_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/firstrun.cpp
)
