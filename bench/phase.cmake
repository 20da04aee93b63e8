# Phase-plane analysis: both nullclines of a system, all equilibria in view, one Newton search.
add_executable(bench_phase ${CMAKE_CURRENT_LIST_DIR}/phase_bench.cpp)
target_link_libraries(bench_phase PRIVATE kivo_core kivo_bench_deps)
