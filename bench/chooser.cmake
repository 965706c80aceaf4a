add_executable(chooser_bench ${CMAKE_CURRENT_LIST_DIR}/chooser_bench.cpp)
target_link_libraries(chooser_bench PRIVATE tavik_app tavik_platform_fake benchmark::benchmark)
