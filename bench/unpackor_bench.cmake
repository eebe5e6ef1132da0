# unpackor's decode, quantization and GIF writer beside the library's decode
# and quantization alone, on a large photographic JPEG the program makes.
add_executable(unpackor_bench ${CMAKE_CURRENT_LIST_DIR}/unpackor_bench.cpp)
target_link_libraries(unpackor_bench PRIVATE pictra_unpackor pictra_bench_support)
set_target_properties(unpackor_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
