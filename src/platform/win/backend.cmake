# The Windows back end of the platform layer (plain Win32, no Qt inside).
# Every .cpp in this folder belongs to it. Selected by src/CMakeLists.txt
# when WIN32.
file(GLOB TAVIK_WIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(tavik_platform_win STATIC ${TAVIK_WIN_SOURCES})
target_compile_definitions(tavik_platform_win PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                      _WIN32_WINNT=0x0601)
if(MSVC)
  target_compile_options(tavik_platform_win PRIVATE /utf-8)
endif()
target_link_libraries(tavik_platform_win
  PUBLIC tavik_core
  PRIVATE ole32 uuid shell32 gdi32 user32 advapi32)
