add_executable(keys_bench ${CMAKE_CURRENT_LIST_DIR}/keys_bench.cpp)
target_link_libraries(keys_bench PRIVATE tavik_app tavik_platform_x11 benchmark::benchmark Qt6::Test)
