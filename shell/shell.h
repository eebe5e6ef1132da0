#pragma once
// The state the shell holds for its whole run (the stages of the run:
// start_up.h and main_loop.h).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "shell/panel/listing_store.h"
#include "shell/shell_config.h"
#include "uilib/colors.h"
#include "uilib/pictra_version.h"
#include "uilib/textui.h"

constexpr int main_region_count = 16;
constexpr int panel_click_key = 500;

// A T on the tagged files, by host path: a file it made is never converted
// again in the same batch, and a file tagged for it is replaced only after a
// question about that very file.
struct ConversionBatch {
    std::set<std::string> sources;
    std::set<std::string> made;
    std::optional<bool> replace_for_all;  // <A> or <O>
};

struct Shell {
    std::string program_dir;  // DOS path with its trailing backslash
    char current_drive = 'C';
    int page = 1;
    int page_count = 1;
    int entry_count = 0;
    int entries_left_out = 0;  // names of the directory the listing has no room for
    int cursor_column = 3;  // name start: 3, 18, 33, 48 or 63
    int cursor_row = 3;     // 3-18
    bool cursor_is_directory = false;
    bool redraw = false;
    float dos_version = 0;
    ListingStore store;
    bool tag_mode = false;
    // The host file each tagged name led to when it was tagged.
    std::map<std::string, std::string> tagged_host_paths;
    ShellConfig config;
    std::array<uint8_t, 4000> saved_screen{};
    uint8_t startup_attribute = color::attribute(color::light_gray, color::black);
    int startup_mode = 3;
    std::array<ClickRegion, main_region_count> regions{};
    std::string target_name;  // the output file of the operation under way
    // A child program was ended by a signal or the interrupt key: a batch stops.
    bool child_interrupted = false;
    // T on the tagged files while it runs: the replace question offers one
    // answer for the rest of the batch, kept once given; the files tagged and
    // those the batch has made tell its own pictures from the others.
    std::optional<ConversionBatch> conversion_batch;
};
