add_executable(bar_bench ${CMAKE_CURRENT_LIST_DIR}/bar_bench.cpp)
target_link_libraries(bar_bench PRIVATE tavik_app tavik_platform_x11 benchmark::benchmark)
if(TAVIK_BUILD_TESTS)
  # Not a measurement: a short run of the benchmark program that uses the
  # bar's windows ends cleanly, the windows gone before the application.
  add_test(NAME bench_bar_ends_cleanly
           COMMAND bar_bench --benchmark_filter=BM_LayoutButtonsWidgets --benchmark_min_time=0.001)
endif()
