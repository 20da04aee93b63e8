# Benchmarks of the graph window on a real display (under Xvfb): drawing shown on screen.
add_executable(bench_window ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
# Its own main: the benchmarks need a QApplication on a display.
target_link_libraries(bench_window PRIVATE kivo_app benchmark::benchmark)
