#pragma once
// comment_store: the one work area for comment text, in EMS (comment_handle) or in
// the swap file PICTRA.VM2, following the listing store's choice.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct Shell;

// The most text the store holds; the EMS form keeps a NUL after it.
constexpr size_t comment_store_capacity = 65535;

// Replaces the text. A longer text is cut to the capacity; false when it was cut
// or the swap file could not be written.
bool fill_comment_store(Shell& shell, std::span<const uint8_t> text);
// The text now in the store.
std::string comment_store_text(Shell& shell);
// "Error writing PICTRA.VM2" with the system's text: the swap file could not
// take a text.
void comment_store_failure_notice(Shell& shell);
