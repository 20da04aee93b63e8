# Benchmarks of the numerical engine: Rung over formulas against the same loop with
# right-hand sides written in C++, and a hand-written program that `kivo solve` is timed
# against end to end (see the comment at the top of solve_baseline.cpp).
add_executable(bench_solver ${CMAKE_CURRENT_LIST_DIR}/solver_rung.cpp)
target_link_libraries(bench_solver PRIVATE kivo_core kivo_bench_deps)

add_executable(bench_solve_baseline ${CMAKE_CURRENT_LIST_DIR}/solve_baseline.cpp)

# The fixed-step, adaptive and stiff methods side by side on the Robertson reaction.
add_executable(bench_solver_methods ${CMAKE_CURRENT_LIST_DIR}/solver_methods.cpp)
target_link_libraries(bench_solver_methods PRIVATE kivo_core kivo_bench_deps)
