# Benchmarks of the graph layer: drawing segments, clearing and composing the graph, JPEG,
# pasting a picture, printing to PDF.
add_executable(bench_graph ${CMAKE_CURRENT_LIST_DIR}/graph_bench.cpp)
target_link_libraries(bench_graph PRIVATE kivo_graph kivo_bench_deps)

# The graph as vectors: SVG and PDF of a long run over a field, their time and size.
add_executable(bench_graph_vectors ${CMAKE_CURRENT_LIST_DIR}/graph_vectors_bench.cpp)
target_link_libraries(bench_graph_vectors PRIVATE kivo_graph kivo_bench_deps)

# One value of a parameter slider: the scene solved, computed and drawn again.
add_executable(bench_scene_parameters ${CMAKE_CURRENT_LIST_DIR}/scene_parameters_bench.cpp)
target_link_libraries(bench_scene_parameters PRIVATE kivo_graph kivo_bench_deps)
