# Kivo's batch commands beside their peers in one run (XPPAUT, gnuplot, a hand-written solver):
# child processes, processor time, the ratios as counters.
add_executable(bench_solve_handwritten ${CMAKE_CURRENT_LIST_DIR}/solve_handwritten.cpp)

add_executable(bench_batch_peers ${CMAKE_CURRENT_LIST_DIR}/batch_peers.cpp)
target_link_libraries(bench_batch_peers PRIVATE kivo_bench_deps)
target_compile_definitions(bench_batch_peers PRIVATE
                           KIVO_PROGRAM="$<TARGET_FILE:kivo>"
                           KIVO_HANDWRITTEN_SOLVER="$<TARGET_FILE:bench_solve_handwritten>")
# The programs it runs: kivo hands render to kivo-render.
add_dependencies(bench_batch_peers kivo kivo-render bench_solve_handwritten)
