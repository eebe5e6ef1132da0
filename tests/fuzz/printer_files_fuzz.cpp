// libFuzzer entry for the printer files: the list of printers (PICTRA.GPD), the
// choice kept after the first print (DEFAULT.GPD) and a printer's definition,
// read alone by their readers, whose results are checked against the files'
// limits, and then together by the shell's print set-up on the emulated PC
// with the keys of the input pressed on its lists and questions.
//
// Input (fuzz_input.h): a byte of choices (bit 0: no DEFAULT.GPD, bit 1: no
// PICTRA.GPD, bit 2: no definition file, bit 3: the set-up is not run), the
// keys (a short piece, one key per byte), the list, the choice, then the
// definition, written under every name the choice and the first list records
// give.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/print/printer_definition.h"
#include "shell/print/printer_setup.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_shell.h"
#include "uilib/key_codes.h"

namespace pf = printer_files;

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// A file of the program directory itself: no drive, directory or wildcard.
bool plain_name(const std::string& name) {
    return !name.empty() && name.size() <= pf::longest_definition_name && name.front() != '.' &&
           name.find_first_of(std::string_view("\\/:*? \0", 7)) == std::string::npos;
}

// The machine's own files (messages, help), which every input needs as they are.
bool machine_file(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.starts_with("PICTRA.");
}

void check_list(std::span<const uint8_t> bytes) {
    const auto list = read_printer_list(bytes);
    if (!list) return;
    check(!list->empty() && list->size() <= pf::most_printers);
    for (const auto& entry : *list) {
        check(entry.printer_name.size() <= pf::longest_printer_name);
        check(entry.printer_name.find('\0') == std::string::npos);
        const auto name = definition_name(entry.definition_field);
        check(name && plain_name(*name));
    }
    // Every name shown, with the blanks after it on its row, leads to a record.
    for (const auto& name : sorted_printer_names(*list)) {
        const PrinterListEntry* entry = printer_for_chosen_text(*list, name + "    ");
        check(entry != nullptr && (name + "    ").starts_with(entry->printer_name));
    }
}

void check_choice(std::span<const uint8_t> bytes) {
    const auto choice = read_printer_choice(bytes);
    if (!choice) return;
    check(choice->port >= '1' && choice->port <= '3' && plain_name(choice->definition));
    const auto record = printer_choice_record(choice->port, choice->definition_field);
    check(std::equal(record.begin(), record.end(), bytes.begin(), bytes.end()));
}

void check_definition(std::span<const uint8_t> bytes) {
    const auto definition = read_printer_definition(bytes);
    if (!definition) return;
    check(definition->controls.size() <= pf::longest_control_sequence);
    check(definition->fonts.size() <= pf::most_fonts);
    for (size_t k = 0; k < definition->fonts.size(); ++k) {
        const PrinterFont& font = definition->fonts[k];
        check(font.name.size() <= pf::longest_font_name && font.name.find('\0') == std::string::npos);
        check(definition->controls.size() + font.control.size() <= pf::longest_control_sequence);
        if (k > 0) check(definition->fonts[k - 1].name <= font.name);
        const std::string control = font_for_chosen_text(definition->fonts, font.name + "  ");
        check(std::any_of(definition->fonts.begin(), definition->fonts.end(),
                          [&](const PrinterFont& f) { return f.control == control; }));
    }
}

int key_of(uint8_t b) {
    static constexpr std::array<int, 12> keys = {key::enter, key::escape, key::up,   key::down, '1',       '2',
                                                 '3',        key::f1,     key::pgdn, key::tab,  key::space, 'x'};
    return keys[b % keys.size()];
}

void write_or_remove(const std::string& name, bool present, std::span<const uint8_t> bytes) {
    if (present)
        fuzz_machine::write_file(name, bytes);
    else
        fuzz_machine::remove_file(name);
}

void run_setup(uint8_t choices, std::span<const uint8_t> keys, std::span<const uint8_t> list,
               std::span<const uint8_t> kept, std::span<const uint8_t> definition) {
    Shell& s = fuzz_shell::shell();
    // The definition goes under the names the files lead to; those of an
    // earlier input are removed first.
    static std::set<std::string> definitions;
    for (const auto& name : definitions) fuzz_machine::remove_file(name);
    definitions.clear();
    write_or_remove("DEFAULT.GPD", (choices & 1) == 0, kept);
    write_or_remove("PICTRA.GPD", (choices & 2) == 0, list);
    std::vector<std::span<const uint8_t>> fields;
    if (kept.size() >= pf::choice_record_size) fields.push_back(kept.subspan(1, pf::definition_name_field));
    for (size_t at = 0; at + pf::list_record_size <= list.size() && fields.size() < 4; at += pf::list_record_size)
        fields.push_back(list.subspan(at, pf::definition_name_field));
    for (const auto& field : fields)
        if (auto name = definition_name(field.first<pf::definition_name_field>()); name && !machine_file(*name))
            definitions.insert(*name);
    if ((choices & 4) == 0)
        for (const auto& name : definitions) fuzz_machine::write_file(name, definition);

    std::vector<int> typed;
    for (uint8_t b : keys) typed.push_back(key_of(b));
    fuzz_machine::with_keys(typed, [&] {
        const auto setup = printer_setup(s);
        if (setup) {
            check(setup->port >= '1' && setup->port <= '3');
            check(setup->sequence.size() <= pf::longest_control_sequence);
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input::Pieces in({data, size});
    const uint8_t choices = in.byte();
    const auto keys = in.short_piece();
    const auto list = in.piece();
    const auto kept = in.short_piece();
    const auto definition = in.rest();
    check_list(list);
    check_choice(kept);
    check_definition(definition);
    if ((choices & 8) == 0) run_setup(choices, keys, list, kept, definition);
    return 0;
}
