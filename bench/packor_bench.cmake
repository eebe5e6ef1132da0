# packor's GIF reader and compressor beside the library alone and beside the
# GIF library plus the library, and its peak memory by picture height.
add_executable(packor_bench ${CMAKE_CURRENT_LIST_DIR}/packor_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/viewer/gif_corpus.cpp)
target_link_libraries(packor_bench PRIVATE pictra_packor pictra_bench_support GIF::GIF)
set_target_properties(packor_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
