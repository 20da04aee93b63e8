# Benchmarks of the files Kivo writes and reads: the solution list as full-precision CSV (a
# 10000-row list must take well under 20 ms), problem files saved and opened.
add_executable(bench_files ${CMAKE_CURRENT_LIST_DIR}/files_bench.cpp)
target_link_libraries(bench_files PRIVATE kivo_core kivo_bench_deps)
