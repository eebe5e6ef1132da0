/*
 * Turns the raw bytes of the printer list, the kept choice and a printer's definition into checked
 * values, and builds the record that keeps a choice. The readers give up at the first fault, so a
 * caller gets a complete result or nothing. File names from the list and from the choice pass
 * through the same check, definition_name. A definition is read front to back through
 * DefinitionBytes, so its parts must be taken in file order. Two lookups lead from text chosen on
 * the screen back to a printer or a font.
 */
#include "shell/print/printer_definition.h"

#include <algorithm>
#include <cstring>

namespace pf = printer_files;

namespace {

// The text of a NUL-terminated field, or nothing when the field holds no
// terminator.
std::optional<std::string> terminated_text(std::span<const uint8_t> field) {
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    if (end == field.end()) return std::nullopt;
    return std::string(field.begin(), end);
}

// The characters DOS takes in a file name besides letters and digits; no path
// separator, drive colon or wildcard among them.
constexpr std::string_view name_punctuation = "_^$~!#%&-{}()@'`";

// Bytes above 127 fall in none of the ranges, whether char is signed or not, so they are refused.
bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           name_punctuation.find(c) != std::string_view::npos;
}

bool is_plain_dos_name(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    // Only the first dot divides the name. "A.B.C" gives the extension "B.C", which is short
    // enough but fails the character check on its dot. A name without a dot is all base.
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    return std::all_of(base.begin(), base.end(), is_name_character) &&
           std::all_of(extension.begin(), extension.end(), is_name_character);
}

// A reader of the definition's bytes that never passes their end.
class DefinitionBytes {
public:
    explicit DefinitionBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // The part returned is a view into the caller's bytes, not a copy. A failed take leaves the
    // position where it was.
    std::optional<std::span<const uint8_t>> take(size_t count) {
        // at_ never exceeds the size, so the subtraction cannot wrap; comparing with what is left
        // also avoids an overflow in at_ + count.
        if (bytes_.size() - at_ < count) return std::nullopt;
        auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    // A NUL-terminated string; the terminator is passed over.
    std::optional<std::string> string() {
        auto text = terminated_text(bytes_.subspan(at_));
        if (text) at_ += text->size() + 1;
        return text;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

std::optional<std::string> definition_name(std::span<const uint8_t, pf::definition_name_field> field) {
    auto name = terminated_text(field);
    if (!name || name->size() > pf::longest_definition_name || !is_plain_dos_name(*name)) return std::nullopt;
    return name;
}

std::optional<std::vector<PrinterListEntry>> read_printer_list(std::span<const uint8_t> bytes) {
    // Cut before the length check, so a broken record after the hundredth does not spoil the list.
    bytes = bytes.first(std::min(bytes.size(), printer_list_bytes));
    // 190 bytes are two records of 95; 200 bytes end inside a third and are refused.
    if (bytes.empty() || bytes.size() % pf::list_record_size != 0) return std::nullopt;
    std::vector<PrinterListEntry> list;
    for (size_t at = 0; at < bytes.size(); at += pf::list_record_size) {
        auto record = bytes.subspan(at, pf::list_record_size);
        PrinterListEntry entry;
        std::copy_n(record.begin(), pf::definition_name_field, entry.definition_field.begin());
        auto name = terminated_text(record.subspan(pf::definition_name_field, pf::printer_name_field));
        // One bad record refuses the whole list. The definition field is checked in the entry's
        // own copy, whose fixed size definition_name asks for.
        if (!name || !definition_name(entry.definition_field)) return std::nullopt;
        entry.printer_name = std::move(*name);
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<std::string> sorted_printer_names(const std::vector<PrinterListEntry>& list) {
    std::vector<std::string> names;
    names.reserve(list.size());
    // Names are copied and the list keeps its file order, which printer_for_chosen_text relies on.
    for (const auto& entry : list) names.push_back(entry.printer_name);
    // std::string compares its chars as unsigned bytes (char_traits<char>).
    std::sort(names.begin(), names.end());
    return names;
}

// A prefix test is enough because the chosen text carries blanks after the name. The pointer leads
// into list and holds only as long as that vector lives unchanged.
const PrinterListEntry* printer_for_chosen_text(const std::vector<PrinterListEntry>& list, std::string_view chosen) {
    for (const auto& entry : list)
        if (chosen.starts_with(entry.printer_name)) return &entry;
    return nullptr;
}

std::optional<PrinterChoice> read_printer_choice(std::span<const uint8_t> bytes) {
    // printer_setup asks for one byte more than a record, so a longer file arrives as 17 bytes and
    // is refused here.
    if (bytes.size() != pf::choice_record_size) return std::nullopt;
    PrinterChoice choice;
    choice.port = static_cast<char>(bytes[0]);
    if (choice.port < '1' || choice.port > '3') return std::nullopt;
    std::copy_n(bytes.begin() + 1, pf::definition_name_field, choice.definition_field.begin());
    auto name = definition_name(choice.definition_field);
    if (!name) return std::nullopt;
    choice.definition = std::move(*name);
    return choice;
}

// The reverse of read_printer_choice. The port is not checked here, and the field is copied whole,
// with whatever follows its terminator.
std::array<uint8_t, pf::choice_record_size> printer_choice_record(char port, const DefinitionNameField& field) {
    std::array<uint8_t, pf::choice_record_size> record{};
    record[0] = static_cast<uint8_t>(port);
    std::copy(field.begin(), field.end(), record.begin() + 1);
    return record;
}

std::optional<PrinterDefinition> read_printer_definition(std::span<const uint8_t> bytes) {
    // The caller reads one byte past the limit, which is how a larger file shows itself here.
    if (bytes.size() > most_definition_bytes) return std::nullopt;
    DefinitionBytes in(bytes);
    auto magic = in.take(pf::magic.size());
    if (!magic || std::memcmp(magic->data(), pf::magic.data(), pf::magic.size()) != 0) return std::nullopt;
    PrinterDefinition definition;
    // Counts from 1 so that k is the number of the string in the file.
    for (size_t k = 1; k <= pf::control_strings; ++k) {
        auto control = in.string();
        if (!control) return std::nullopt;
        // The third string is read and not sent: it names the encoding the
        // printer takes the comment in, code page 437 unless it says UTF-8.
        if (k != 3)
            definition.controls += *control;
        else
            definition.comment_utf8 = *control == "UTF-8";
    }
    auto count = in.take(1);
    // A count of 0 is accepted and leaves the font list empty.
    if (!count || (*count)[0] > pf::most_fonts) return std::nullopt;
    for (int k = 0; k < (*count)[0]; ++k) {
        auto field = in.take(pf::font_name_field);
        // Each step runs only if the one before gave something, so the single test of control
        // below covers a short field, an unterminated name and a missing control string.
        auto name = field ? terminated_text(*field) : std::nullopt;
        auto control = name ? in.string() : std::nullopt;
        if (!control) return std::nullopt;
        definition.fonts.push_back({std::move(*name), std::move(*control)});
    }
    // Refused rather than cut: a sequence cut short could leave the printer in
    // the middle of a command.
    if (definition.controls.size() > pf::longest_control_sequence) return std::nullopt;
    // Fonts are measured one at a time, since only one font's string is added to the controls: 60
    // bytes of controls leave room for 19.
    for (const auto& font : definition.fonts)
        if (definition.controls.size() + font.control.size() > pf::longest_control_sequence) return std::nullopt;
    // Fonts of equal name stay in file order, so the earlier one is found first by
    // font_for_chosen_text.
    std::stable_sort(definition.fonts.begin(), definition.fonts.end(),
                     [](const PrinterFont& a, const PrinterFont& b) { return a.name < b.name; });
    return definition;
}

std::string font_for_chosen_text(const std::vector<PrinterFont>& fonts, std::string_view chosen) {
    for (const auto& font : fonts)
        if (chosen.starts_with(font.name)) return font.control;
    // A font whose control string is empty gives the same result as no match; printer_setup ends
    // the setup on either.
    return {};
}
