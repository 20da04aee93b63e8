# The value-list windows: a 10000-line list shown in the real widget.
add_executable(bench_tables ${CMAKE_CURRENT_LIST_DIR}/tables_bench.cpp)
target_link_libraries(bench_tables PRIVATE kivo_app kivo_bench_deps)
