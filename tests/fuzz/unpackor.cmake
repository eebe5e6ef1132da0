# unpackor's harnesses: the colour-map reader, and the JPEG decode, quantization
# and GIF writer path. Both compile the sources they exercise with the fuzz flags;
# the converters' common services come from their library.
set(UNPACKOR_DIR ${CMAKE_SOURCE_DIR}/convert/unpackor)

add_executable(colour_map_fuzz colour_map_fuzz.cpp ${UNPACKOR_DIR}/colour_map_file.cpp)
add_executable(unpackor_fuzz unpackor_fuzz.cpp ${UNPACKOR_DIR}/gif_writer.cpp ${UNPACKOR_DIR}/gif_lzw.cpp
  ${UNPACKOR_DIR}/comment_marker.cpp)
foreach(harness colour_map_fuzz unpackor_fuzz)
  target_compile_options(${harness} PRIVATE ${FUZZ_FLAGS})
  target_link_options(${harness} PRIVATE ${FUZZ_FLAGS})
  target_link_libraries(${harness} PRIVATE pictra_convert_common)
endforeach()
