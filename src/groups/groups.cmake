# Groups: the tab strip's geometry and the group commands without widgets,
# the tab picture, and the strip's widgets.
target_sources(tavik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/groupops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tabgeometry.cpp
)
target_sources(tavik_image PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tabpicture.cpp)
target_sources(tavik_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tabstrip.cpp)
