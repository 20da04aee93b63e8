# kivo sweep: the Rössler orbit diagram on one and two threads, and its cost per point against
# one kivo solve run of the same problem.
add_executable(bench_sweep ${CMAKE_CURRENT_LIST_DIR}/sweep_bench.cpp)
target_link_libraries(bench_sweep PRIVATE kivo_cli kivo_bench_deps)
