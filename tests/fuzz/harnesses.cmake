# Every libFuzzer harness of tests/fuzz/, read by both builds that make one: the
# fuzz build (tests/fuzz/CMakeLists.txt) with libFuzzer, and the test suite
# (tests/CMakeLists.txt), which replays the committed inputs through the same
# entry point. Each names the libraries whose code it exercises and its input
# directories; MACHINE ones read their input through the emulated PC
# (fuzz_machine.h).
pictra_fuzz_harness(gif_decoder_fuzz LIBRARIES pictra_viewer INPUTS gif_corpus gif_regressions)
pictra_fuzz_harness(gif_reader_fuzz LIBRARIES pictra_packor INPUTS gif_reader_corpus)
pictra_fuzz_harness(switch_files_fuzz LIBRARIES pictra_packor INPUTS switch_files_corpus)
pictra_fuzz_harness(colour_map_fuzz LIBRARIES pictra_unpackor INPUTS colour_map_corpus)
pictra_fuzz_harness(unpackor_fuzz LIBRARIES pictra_unpackor INPUTS unpackor_corpus)
pictra_fuzz_harness(gif_comment_scan_fuzz LIBRARIES pictra_shell MACHINE INPUTS gif_comment_scan_corpus)
pictra_fuzz_harness(jpeg_comment_fuzz LIBRARIES pictra_shell MACHINE INPUTS jpeg_comment_corpus)
pictra_fuzz_harness(printer_files_fuzz LIBRARIES pictra_shell MACHINE INPUTS printer_files_corpus)
pictra_fuzz_harness(shell_config_fuzz LIBRARIES pictra_shell MACHINE INPUTS shell_config_corpus)
pictra_fuzz_harness(viewer_settings_fuzz LIBRARIES pictra_viewer MACHINE INPUTS viewer_settings_corpus)
pictra_fuzz_harness(mount_table_fuzz LIBRARIES pictra_platform INPUTS mount_table_corpus mount_table_regressions)
pictra_fuzz_harness(key_decoder_fuzz LIBRARIES pictra_platform INPUTS key_decoder_corpus)
