# Formula evaluation: the compiled form (held, and through Parse's text look-up), the
# interpreter, and the same formulas written in C++ as the baseline.
add_executable(bench_expr ${CMAKE_CURRENT_SOURCE_DIR}/expr_bench.cpp)
target_link_libraries(bench_expr PRIVATE kivo_core kivo_bench_deps)
