#pragma once
// Where the shell keeps its larger working data: 64 KB areas of EMS pages, or,
// without EMS, swap files of this run in the program directory. Chosen once at
// start-up. And the record a listing keeps of each name.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"

struct ListingStore {
    uint16_t ems_frame = 0;  // 0: the swap files are in use
    uint8_t listing_handle = 0;
    uint8_t comment_handle = 0;
    uint8_t tag_handle = 0;
    uint8_t picker_handle = 0;
    std::string program_dir;  // where the swap files live
    pc::dos::File vm1, vm2, vm3, vm5;
    // With EMS, the file picker's listing while the driver had no handle for it.
    std::vector<uint8_t> picker_memory;
    // With long names, the host name of each record of the main listing and of
    // the picker's, by record index. They live beside the records, not in them:
    // the 17-byte record is what the 8.3 functions are called with and what
    // names=dos shows, so it stays as it is, and a host name of up to 255 bytes
    // would make a 64 KB area hold a fifteenth of the names. The host names are
    // the host's business, kept in the host's memory rather than the emulated
    // PC's EMS or swap files, and empty without long names.
    std::vector<std::string> listing_host_names, picker_host_names;

    ListingStore() = default;
    ListingStore(const ListingStore&) = delete;
    ListingStore& operator=(const ListingStore&) = delete;
    // A run that ends early (the message-file error) still takes its swap files away.
    ~ListingStore();
};

bool ems_present();
uint16_t ems_page_frame();
uint8_t ems_allocate(int pages);
void ems_map(uint8_t handle, int physical_page, int logical_page);
void ems_free(uint8_t handle);

// Maps the four logical pages of a handle onto the frame, in order.
void map_area(uint8_t handle);
// The 64 KB of the page frame.
std::span<uint8_t> frame_bytes(const ListingStore& store);

// Name of swap file n (1-5) in the program directory, as notices call it: the
// files themselves have no name on the disk.
std::string swap_file_name(const ListingStore& store, int n);
// Creates the swap files VM1, VM2, VM3 and VM5 of this run; ends the program when
// one cannot be made.
void open_swap_files(ListingStore& store);
// Empties a swap file, as closing, deleting and creating it again would.
bool empty_swap_file(pc::dos::File& file);
// Start-up's choice of the store (before the logo) and the allocation of the
// three areas (later in start-up), falling back to swap files.
void choose_listing_store(ListingStore& store);
void allocate_listing_areas(ListingStore& store);
// Frees the areas or closes the swap files, which takes them away.
void release_listing_store(ListingStore& store);

// One record of a listing: a DOS name and whether it is a directory, 17 bytes as
// the listing store keeps it.

constexpr int listing_entry_bytes = 17;
constexpr int listing_name_bytes = 15;
// As many records as one 64 KB area holds (3855), so that a listing is reached
// through the page frame without paging arithmetic, and its swap file is the
// same size.
constexpr int listing_area_bytes = 64 * 1024;
constexpr int listing_capacity = listing_area_bytes / listing_entry_bytes;

enum class EntryKind : uint16_t { picture = 0, directory = 1 };

struct ListingEntry {
    std::string name;  // at most 12 characters
    EntryKind kind = EntryKind::picture;
    // The host name with long names, else empty; not part of the record.
    std::string host_name;

    // Reads a stored record; a name without its terminator is cut at the field's end.
    static ListingEntry from_bytes(std::span<const uint8_t> record) {
        ListingEntry e;
        const char* p = reinterpret_cast<const char*>(record.data());
        e.name.assign(p, strnlen(p, listing_name_bytes - 1));
        uint16_t kind = static_cast<uint16_t>(record[15] | (record[16] << 8));
        e.kind = kind == 1 ? EntryKind::directory : EntryKind::picture;
        return e;
    }

    void to_bytes(std::span<uint8_t> record) const {
        std::memset(record.data(), 0, listing_entry_bytes);
        std::memcpy(record.data(), name.data(), std::min<size_t>(name.size(), listing_name_bytes - 1));
        auto k = static_cast<uint16_t>(kind);
        record[15] = static_cast<uint8_t>(k & 0xFF);
        record[16] = static_cast<uint8_t>(k >> 8);
    }
};
