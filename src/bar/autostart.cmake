target_sources(tavik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/autostart.cpp
)
