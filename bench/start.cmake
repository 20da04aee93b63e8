# The desktop program's first frames, timed in fresh processes: the start to the main menu
# (beside XPPAUT opening an .ode file) and the first "Draw in 3D". Run under xvfb-run -a.
add_executable(bench_desktop_start ${CMAKE_CURRENT_LIST_DIR}/desktop_start_bench.cpp)
target_link_libraries(bench_desktop_start PRIVATE kivo_bench_deps X11::X11)
target_compile_definitions(bench_desktop_start PRIVATE
                           KIVO_DESKTOP_PROGRAM="$<TARGET_FILE:kivo-desktop>")
add_dependencies(bench_desktop_start kivo-desktop)

add_executable(bench_view3d_first ${CMAKE_CURRENT_LIST_DIR}/view3d_first_bench.cpp)
# Its own main: the child needs a QApplication on a display.
target_link_libraries(bench_view3d_first PRIVATE kivo_app benchmark::benchmark)
