# packor's GIF reader under libFuzzer, through the compression sequence of the
# front end. The reader's sources are built here with the fuzzer's
# instrumentation; the converters' common services come from their library.
file(GLOB FUZZ_GIF_READER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/convert/packor/gif_*.cpp)
add_executable(gif_reader_fuzz ${CMAKE_CURRENT_LIST_DIR}/gif_reader_fuzz.cpp ${FUZZ_GIF_READER_SOURCES})
target_compile_options(gif_reader_fuzz PRIVATE ${FUZZ_FLAGS})
target_link_options(gif_reader_fuzz PRIVATE ${FUZZ_FLAGS})
target_link_libraries(gif_reader_fuzz PRIVATE pictra_convert_common)
