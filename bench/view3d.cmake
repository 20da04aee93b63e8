# Benchmarks of the 3-D view: redrawing a 10000-point trajectory while the right button turns
# it, with the real OpenGL control. Needs a display with OpenGL (run under xvfb-run -a).
add_executable(bench_view3d ${CMAKE_CURRENT_LIST_DIR}/view3d_bench.cpp)
# Its own main: the benchmarks need a QApplication on a display.
target_link_libraries(bench_view3d PRIVATE kivo_app benchmark::benchmark)
