target_sources(tavik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linecodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp1251.cpp
)
target_sources(tavik_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/datafiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slotpath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atomicfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programfolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/undo.cpp
)
target_sources(tavik_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/logging.cpp)
