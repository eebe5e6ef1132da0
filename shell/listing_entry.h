#pragma once
// One record of a listing: a DOS name and whether it is a directory, 17 bytes as
// the listing store keeps it.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

constexpr int listing_entry_bytes = 17;
constexpr int listing_name_bytes = 15;
constexpr int listing_capacity = 2000;

enum class EntryKind : uint16_t { picture = 0, directory = 1 };

struct ListingEntry {
    std::string name;  // at most 12 characters
    EntryKind kind = EntryKind::picture;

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
