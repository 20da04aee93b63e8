# Separatrices, phase portraits and limit cycles of two equations.
add_executable(bench_portrait ${CMAKE_CURRENT_LIST_DIR}/portrait_bench.cpp)
target_link_libraries(bench_portrait PRIVATE kivo_core kivo_bench_deps)
