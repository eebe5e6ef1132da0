#pragma once
// The tag list: the names of the tagged files in tagging order, each followed by
// a comma ("A.GIF,B.JPG,"). With EMS it is a NUL-terminated string at the start
// of the tag area; without, it is the whole of the tag swap file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ListingStore;

// The most bytes the list holds, commas included: the EMS area less its
// terminator. The swap file keeps the same bound, so that both forms take the
// same tags.
constexpr size_t tag_list_capacity = 65535;

// What came of an append.
enum class TagAppend {
    appended,
    refused,       // not a listed name, or the list has no room for it
    write_failed,  // the swap file took it only in part; it was cut back
};

// Empties the list.
void empty_tag_list(ListingStore& store);
// Appends name and its comma. Anything but appended leaves the list as it was.
// A name with a comma, a NUL or a blank, an empty one and one longer than a
// listed name (12) are refused: the list could no longer be read back as the
// names it was given.
TagAppend append_tag(ListingStore& store, std::string_view name);
// The names in list order.
std::vector<std::string> tagged_names(ListingStore& store);
