add_executable(bar_bench ${CMAKE_CURRENT_LIST_DIR}/bar_bench.cpp)
target_link_libraries(bar_bench PRIVATE tavik_app tavik_platform_x11 benchmark::benchmark)
