# Packor's switch-file and list readers under libFuzzer, with AddressSanitizer
# and UBSan. Build the target switch_files_fuzz; seeds in switch_files_corpus/.
# The file names and numbers come from the converters' common services.
set(SWITCH_FILES_FUZZ_SOURCES ${CMAKE_SOURCE_DIR}/convert/packor/switch_files.cpp)
add_executable(switch_files_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/switch_files_fuzz.cpp ${SWITCH_FILES_FUZZ_SOURCES})
target_compile_options(switch_files_fuzz PRIVATE ${FUZZ_FLAGS})
target_link_options(switch_files_fuzz PRIVATE ${FUZZ_FLAGS})
target_link_libraries(switch_files_fuzz PRIVATE pictra_convert_common)
