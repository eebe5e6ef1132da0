#include "shell/panel/tag_list.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "shell/files/file_rebuild.h"
#include "shell/panel/listing_store.h"

namespace {

constexpr size_t longest_name = listing_name_bytes - 3;  // 8.3

bool listable(std::string_view name) {
    return !name.empty() && name.size() <= longest_name && name.find_first_of(std::string_view(",\0 ", 3)) == std::string_view::npos;
}

// The list as the EMS area holds it: up to its terminator, which a whole area
// without one is taken to stand just past.
std::span<uint8_t> ems_list(ListingStore& store, size_t& length) {
    map_area(store.tag_handle);
    std::span<uint8_t> frame = frame_bytes(store);
    length = static_cast<size_t>(std::find(frame.begin(), frame.end(), uint8_t{0}) - frame.begin());
    return frame;
}

}  // namespace

void empty_tag_list(ListingStore& store) {
    if (store.ems_frame == 0) {
        empty_swap_file(store.vm5);
    } else {
        // The terminator alone makes the list empty; page 0 holds it.
        ems_map(store.tag_handle, 0, 0);
        frame_bytes(store)[0] = 0;
    }
}

TagAppend append_tag(ListingStore& store, std::string_view name) {
    if (!listable(name)) return TagAppend::refused;
    std::string entry = std::string(name) + ",";
    if (store.ems_frame != 0) {
        size_t length = 0;
        std::span<uint8_t> frame = ems_list(store, length);
        if (length + entry.size() > tag_list_capacity) return TagAppend::refused;
        std::copy(entry.begin(), entry.end(), frame.begin() + static_cast<long>(length));
        // Bytes a longer, emptied list left behind must not join the names.
        frame[length + entry.size()] = 0;
        return TagAppend::appended;
    }
    pc::dos::File& file = store.vm5;
    const int64_t length = file.is_open() ? file_length(file) : -1;
    if (length < 0) return TagAppend::write_failed;
    if (static_cast<size_t>(length) + entry.size() > tag_list_capacity) return TagAppend::refused;
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(entry.data()), entry.size());
    if (file.seek(0, SEEK_END) && file.write(bytes) == bytes.size()) return TagAppend::appended;
    // Half a name would be read back as a name of its own.
    file.set_length(length);
    return TagAppend::write_failed;
}

std::vector<std::string> tagged_names(ListingStore& store) {
    std::string list;
    if (store.ems_frame != 0) {
        size_t length = 0;
        std::span<uint8_t> frame = ems_list(store, length);
        list.assign(frame.begin(), frame.begin() + static_cast<long>(length));
    } else if (store.vm5.is_open() && store.vm5.seek(0, SEEK_SET)) {
        list.resize(tag_list_capacity);
        list.resize(store.vm5.read(std::span(reinterpret_cast<uint8_t*>(list.data()), list.size())));
    }
    std::vector<std::string> names;
    // Only names closed by their comma count: a list is never left cut inside one.
    for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        if (comma > start) names.push_back(list.substr(start, comma - start));
    return names;
}
