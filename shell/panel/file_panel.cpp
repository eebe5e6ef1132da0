#include "shell/panel/file_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_search.h"
#include "platform/machine.h"
#include "shell/panel/host_names.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

using namespace std::literals;

const std::string_view valid_name_chars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_^$~!#:.%&-{}()@'`\b\r\\"sv;

namespace {

// Byte order up to the terminator, so a name that is a prefix of another sorts first.
bool name_bytes_before(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
}

bool name_before(const ListingEntry& a, const ListingEntry& b) { return name_bytes_before(a.name, b.name); }

// The same order on two stored records, without reading them into entries.
bool stored_name_before(const uint8_t* a, const uint8_t* b) {
    auto name = [](const uint8_t* record) {
        const char* p = reinterpret_cast<const char*>(record);
        return std::string_view(p, strnlen(p, listing_name_bytes - 1));
    };
    return name_bytes_before(name(a), name(b));
}

constexpr std::string_view parent_name = "..";

// Collects, in search order, the matches of one search into the listing until it
// holds limit entries; returns how many more there were. ".." is not among them:
// it has its own place.
int collect(std::vector<ListingEntry>& found, std::string_view pattern, uint8_t attributes, bool directories,
            size_t limit) {
    pc::dos::DirectorySearch search;
    int left_out = 0;
    for (bool more = search.find_first(pattern, attributes); more; more = search.find_next()) {
        const auto& e = search.entry();
        if (directories && (!(e.attributes & pc::dos::attr_directory) || e.name == "." || e.name == parent_name))
            continue;
        if (found.size() >= limit) ++left_out;
        else found.push_back({e.name, directories ? EntryKind::directory : EntryKind::picture, {}});
    }
    return left_out;
}

// The records of a listing in the EMS form: its handle's pages mapped onto the
// frame, or, for a picker that got no handle of its own, the memory it keeps
// instead, so that its listing never lands in another area.
std::span<uint8_t> ems_records(ListingStore& store, ListingId listing) {
    if (listing == ListingId::picker && store.picker_handle == 0) return store.picker_memory;
    map_area(listing == ListingId::main ? store.listing_handle : store.picker_handle);
    return frame_bytes(store).first(listing_capacity * listing_entry_bytes);
}

std::vector<std::string>& host_names_of(ListingStore& store, ListingId listing) {
    return listing == ListingId::main ? store.listing_host_names : store.picker_host_names;
}

// sorted_already: the entries come in the listing's order (by host names).
void store_in_ems(Shell& shell, ListingId listing, const std::vector<ListingEntry>& entries, bool sorted_already) {
    auto records = ems_records(shell.store, listing);
    if (records.size() < static_cast<size_t>(listing_capacity) * listing_entry_bytes) return;
    // Entries beyond the count read as empty names.
    for (size_t i = entries.size(); i < listing_capacity; ++i) records[i * listing_entry_bytes] = 0;
    std::vector<ListingEntry> sorted(entries);
    if (!sorted_already) std::sort(sorted.begin(), sorted.end(), name_before);
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i].to_bytes(records.subspan(i * listing_entry_bytes, listing_entry_bytes));
}

pc::dos::File& listing_file(ListingStore& store, ListingId listing) {
    return listing == ListingId::main ? store.vm1 : store.vm3;
}

std::vector<uint8_t> read_all(pc::dos::File& file, size_t limit) {
    std::vector<uint8_t> bytes;
    if (!file.seek(0, SEEK_END)) return bytes;
    long size = file.tell();
    if (size <= 0) return bytes;
    bytes.resize(std::min<size_t>(static_cast<size_t>(size), limit));
    file.seek(0, SEEK_SET);
    bytes.resize(file.read(bytes));
    return bytes;
}

// The swap-file sort: n - 1 passes, each carrying the greatest remaining name to
// the end through the scratch file PICTRA.VM4, with the progress in percent.
void sort_on_disk(Shell& shell, pc::dos::File& listing, int n) {
    const auto& cfg = shell.config;
    draw_box(31, 10, 47, 13, color::raised, cfg.popup_background, 2);
    put_message_at(-1, 11, msg::sorting, cfg.popup_color, cfg.popup_background);
    // The scratch file lies beside the other swap files, as this run's own: the
    // root of the program's drive is the host's "/", which is neither writable
    // nor a place two runs could share.
    auto scratch = pc::dos::File::open_unnamed(shell.store.program_dir);
    if (!scratch) {
        // Without room for the scratch file the listing is still sorted, in memory.
        auto bytes = read_all(listing, static_cast<size_t>(n) * listing_entry_bytes);
        std::vector<ListingEntry> entries;
        for (size_t i = 0; i + listing_entry_bytes <= bytes.size(); i += listing_entry_bytes)
            entries.push_back(ListingEntry::from_bytes(std::span<const uint8_t>(bytes).subspan(i, listing_entry_bytes)));
        std::sort(entries.begin(), entries.end(), name_before);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].to_bytes(std::span(bytes).subspan(i * listing_entry_bytes, listing_entry_bytes));
        listing.seek(0, SEEK_SET);
        listing.write(bytes);
    } else {
        for (int w = n - 1; w >= 1; --w) {
            auto bytes = read_all(listing, static_cast<size_t>(n) * listing_entry_bytes);
            if (bytes.size() < static_cast<size_t>(n) * listing_entry_bytes) break;
            std::vector<uint8_t> out(bytes.size());
            // The records are compared and moved as they are stored: a pass over
            // thousands of names makes no copies of them.
            auto record = [&](int i) { return bytes.data() + static_cast<size_t>(i) * listing_entry_bytes; };
            const uint8_t* a = record(0);
            for (int i = 1; i < n; ++i) {
                const uint8_t* b = record(i);
                if (stored_name_before(a, b)) std::swap(a, b);
                std::memcpy(out.data() + static_cast<size_t>(i - 1) * listing_entry_bytes, b, listing_entry_bytes);
            }
            std::memcpy(out.data() + static_cast<size_t>(n - 1) * listing_entry_bytes, a, listing_entry_bytes);
            scratch.seek(0, SEEK_SET);
            scratch.write(out);
            scratch.seek(0, SEEK_SET);
            std::vector<uint8_t> back(out.size());
            back.resize(scratch.read(back));
            listing.seek(0, SEEK_SET);
            listing.write(back);
            int percent = static_cast<int>((n - w) / static_cast<double>(n) * 100.0);
            char progress[16];
            std::snprintf(progress, sizeof progress, "%2d%%", percent);
            put_text_at(-1, 12, progress, cfg.popup_color, cfg.popup_background);
            pc::present();
        }
        scratch.close();
    }
    // The same blank panel as the rebuild's own clearing, so both stores look alike.
    clear_panel_area(cfg);
}

void store_in_swap_file(Shell& shell, pc::dos::File& file, const std::vector<ListingEntry>& entries,
                        bool sorted_already) {
    empty_swap_file(file);
    std::vector<uint8_t> bytes(entries.size() * listing_entry_bytes);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].to_bytes(std::span(bytes).subspan(i * listing_entry_bytes, listing_entry_bytes));
    file.write(bytes);
    if (!sorted_already) sort_on_disk(shell, file, static_cast<int>(entries.size()));
}

// A host name for each entry, from one long-name search of the directory: the
// 8.3 search found the entries, so the listing holds the same ones either way.
void add_host_names(std::vector<ListingEntry>& entries, char drive) {
    std::map<std::string, std::string, std::less<>> host_names;
    pc::dos::LongDirectorySearch search;
    const std::string pattern = std::string(1, drive) + ":*";
    for (bool more = search.find_first(pattern, pc::dos::attr_directory | pc::dos::attr_hidden | pc::dos::attr_system);
         more; more = search.find_next())
        host_names.emplace(search.entry().short_name, search.entry().long_name);
    for (auto& entry : entries) {
        auto found = host_names.find(entry.name);
        entry.host_name = found != host_names.end() ? found->second : entry.name;
    }
}

}  // namespace

int panel_status_row() { return row_from_bottom(20); }

ClickRegion panel_click_region() {
    return {1, 78, 1, static_cast<int16_t>(panel_status_row() - 2), panel_click_key};
}

void clear_panel_area(const ShellConfig& config) {
    pc::set_window(2, 2, 79, panel_status_row() - 1);
    pc::set_attribute(color::attribute(config.gif_color, config.panel_background));
    pc::clear_window();
    pc::set_whole_screen_window();
}

void store_listing(Shell& shell, ListingId listing, const std::vector<ListingEntry>& entries) {
    auto& host_names = host_names_of(shell.store, listing);
    host_names.clear();
    // With long names the listing follows the host names, which the records do
    // not hold: it is sorted here, with them, and stored in that order; the
    // records' own sort (and the swap files' sort on disk) is the 8.3 order.
    const bool by_host_names = long_names_shown();
    std::vector<ListingEntry> sorted;
    if (by_host_names) {
        sorted = entries;
        std::stable_sort(sorted.begin(), sorted.end(), listed_before);
        host_names.reserve(sorted.size());
        for (const auto& entry : sorted) host_names.push_back(entry.host_name);
    }
    const auto& stored = by_host_names ? sorted : entries;
    if (shell.store.ems_frame != 0)
        store_in_ems(shell, listing, stored, by_host_names);
    else
        store_in_swap_file(shell, listing_file(shell.store, listing), stored, by_host_names);
}

void take_host_names(std::vector<ListingEntry>& entries, char drive) {
    if (long_names_shown()) add_host_names(entries, drive);
}

int scan_directory(Shell& shell, char drive) {
    std::vector<ListingEntry> found;
    found.reserve(listing_capacity);
    std::string d(1, drive);
    // A save killed between naming its new file and moving it into place left
    // that file behind, hidden; the next look at the directory takes it away.
    pc::dos::remove_stale_temporaries(d + ":");
    // Every directory but the root keeps its way out, however many pictures it
    // holds and whether or not its entries can be read; the cap counts it.
    pc::dos::DirectorySearch parent;
    bool has_parent = parent.find_first(d + ":" + std::string(parent_name), pc::dos::attr_directory) &&
                      parent.entry().name == parent_name;
    size_t picture_limit = listing_capacity - (has_parent ? 1 : 0);
    int left_out = collect(found, d + ":*.GIF", 0, false, picture_limit);
    left_out += collect(found, d + ":*.JPG", 0, false, picture_limit);
    if (has_parent) found.push_back({std::string(parent_name), EntryKind::directory, {}});
    left_out += collect(found, d + ":*.*", pc::dos::attr_directory, true, listing_capacity);
    shell.entries_left_out = left_out;
    take_host_names(found, drive);
    store_listing(shell, ListingId::main, found);
    return static_cast<int>(found.size());
}

std::string left_out_text(int left_out) {
    return left_out > 0 ? " " + std::to_string(left_out) + " names not listed " : std::string();
}

namespace {

ListingEntry stored_record(ListingStore& store, ListingId listing, int e) {
    if (e < 0 || e >= listing_capacity) return {};
    if (store.ems_frame != 0) {
        auto records = ems_records(store, listing);
        const size_t offset = static_cast<size_t>(e) * listing_entry_bytes;
        if (offset + listing_entry_bytes > records.size()) return {};
        return ListingEntry::from_bytes(records.subspan(offset, listing_entry_bytes));
    }
    auto& file = listing_file(store, listing);
    uint8_t record[listing_entry_bytes];
    if (!file.seek(static_cast<long>(e) * listing_entry_bytes, SEEK_SET) || file.read(record) != sizeof record) return {};
    return ListingEntry::from_bytes(record);
}

// The host name beside record e, when the record is there.
void with_host_name(ListingEntry& entry, ListingStore& store, ListingId listing, long e) {
    const auto& host_names = host_names_of(store, listing);
    if (!entry.name.empty() && e >= 0 && static_cast<size_t>(e) < host_names.size())
        entry.host_name = host_names[static_cast<size_t>(e)];
}

}  // namespace

ListingEntry listing_entry(ListingStore& store, ListingId listing, int e) {
    ListingEntry entry = stored_record(store, listing, e);
    with_host_name(entry, store, listing, e);
    return entry;
}

void paint_page(Shell& shell, int page, ListingId listing) {
    auto& store = shell.store;
    const auto& cfg = shell.config;
    std::vector<uint8_t> file_bytes;
    std::span<const uint8_t> records;
    if (store.ems_frame != 0) {
        records = ems_records(store, listing);
    } else {
        file_bytes = read_all(listing_file(store, listing), listing_capacity * listing_entry_bytes);
        records = file_bytes;
    }
    for (int i = 0; i < panel_rows; ++i) {
        for (int k = 0; k < 5; ++k) {
            int x = panel_first_column + panel_column_step * k;
            int y = panel_first_row + i;
            long e = static_cast<long>(page - 1) * panel_names_per_page + 16 * k + i;
            if (e < 0 || e >= listing_capacity) {
                put_text_at(x, y, "             ", color::light_gray, cfg.panel_background);
                continue;
            }
            size_t offset = static_cast<size_t>(e) * listing_entry_bytes;
            if (offset + listing_entry_bytes > records.size()) continue;
            auto entry = ListingEntry::from_bytes(records.subspan(offset, listing_entry_bytes));
            if (entry.name.empty()) continue;
            with_host_name(entry, store, listing, e);
            const std::string shown =
                entry.host_name.empty() ? entry.name : cut_name_cells(entry.host_name, panel_bar_width);
            put_text_at(x, y, shown, entry.kind == EntryKind::directory ? cfg.directory_color : cfg.gif_color,
                        cfg.panel_background);
        }
    }
}

std::string cell_name(int x, int y) {
    uint8_t cells[panel_cell_width * 2];
    pc::read_cells(x, y, cells);
    std::string name;
    for (int i = 0; i < panel_bar_width; ++i) {
        char c = static_cast<char>(cells[i * 2]);
        if (c == ' ') break;
        name += c;
    }
    return name;
}
