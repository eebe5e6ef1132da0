#include "convert/packor/switch_files.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "convert/common/conversion_files.h"
#include "convert/common/converter_messages.h"
#include "convert/common/command_line.h"
#include "convert/common/error_stream.h"
#include "convert/common/library_object.h"
#include "platform/host/visible_text.h"

namespace packor {

std::optional<long> ScannedText::number() {
    const convert::LeadingNumber read = convert::read_leading_number(text_, LONG_MAX);
    if (!read.found) return std::nullopt;
    text_ = read.rest;
    if (read.too_large) return read.negative ? LONG_MIN : LONG_MAX;
    return read.value;
}

std::optional<char> ScannedText::character() {
    if (text_.empty()) return std::nullopt;
    const char c = text_.front();
    text_.remove_prefix(1);
    return c;
}

namespace {

// What follows the next ',' of a list (nothing when there is none).
std::string_view after_next_comma(std::string_view list) {
    const size_t comma = list.find(',');
    return comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
}

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A switch file, closed on every way out of its reader.
using SwitchFile = convert::FileHandle;

SwitchFile open_switch_file(const char* name) {
    return convert::open_interruptibly(convert::host_file_name(name), "r");
}

struct TextNumber {
    bool found = false;     // false: no number could start here
    uint32_t value = 0;     // decimal digits, wrapping past 32 bits
    int terminator = EOF;   // the character after the number (consumed), or the one that is no number
};

// White space, then a number.
TextNumber read_text_number(FILE* file) {
    TextNumber number;
    int c = 0;
    do {
        c = convert::next_commented_char(file);
    } while (is_white(c));
    if (!is_digit(c)) {
        number.terminator = c;
        return number;
    }
    // Unsigned arithmetic: a number too long for 32 bits wraps instead of
    // overflowing; its low bits are what the tables keep anyway.
    uint32_t value = 0;
    while (is_digit(c)) {
        value = value * 10u + static_cast<uint32_t>(c - '0');
        c = convert::next_commented_char(file);
    }
    number.found = true;
    number.value = value;
    number.terminator = c;
    return number;
}

// A number of a scan script, its terminator normalized: white space after it
// is skipped; ':' ';' and EOF stay; anything else (a digit is put back for the
// next number) reads as ' '.
TextNumber read_script_number(FILE* file) {
    TextNumber number = read_text_number(file);
    if (!number.found) return number;
    int c = number.terminator;
    while (is_white(c)) c = convert::next_commented_char(file);
    if (is_digit(c)) {
        if (std::ungetc(c, file) == EOF) {
            number.found = false;
            return number;
        }
        c = ' ';
    } else if (c != EOF && c != ':' && c != ';') {
        c = ' ';
    }
    number.terminator = c;
    return number;
}

bool valid_factor(long f) { return f >= 1 && f <= MAX_SAMP_FACTOR; }

constexpr int most_scans = 100;

// The fault inside an entry that has no message of its own.
bool invalid_entry(const std::string& file_name) {
    convert::print_error("Invalid scan entry format in file %s\n", pc::visible_text(file_name).c_str());
    return false;
}

}  // namespace

bool apply_qslots(j_compress_ptr cinfo, std::string_view list) {
    long table = 0;
    for (int ci = 0; ci < MAX_COMPONENTS; ++ci) {
        if (!list.empty()) {
            ScannedText text(list);
            const std::optional<long> number = text.number();
            if (!number) return false;
            const std::optional<char> after = text.character();
            if (after && *after != ',') return false;
            if (*number < 0 || *number >= NUM_QUANT_TBLS) {
                convert::print_error("JPEG quantization tables are numbered 0..%d\n", NUM_QUANT_TBLS - 1);
                return false;
            }
            table = *number;
            list = after_next_comma(list);
        }
        // Once the list is used up, the last table given goes on.
        cinfo->comp_info[ci].quant_tbl_no = static_cast<int>(table);
    }
    return true;
}

bool read_quant_table_file(j_compress_ptr cinfo, const std::string& file_name, int quality_scale, bool force_baseline) {
    SwitchFile file = open_switch_file(file_name.c_str());
    if (!file) {
        convert::print_error("Can't open table file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    int table_count = 0;
    std::array<unsigned int, DCTSIZE2> table{};
    TextNumber number;
    while ((number = read_text_number(file.get())).found) {
        if (table_count >= NUM_QUANT_TBLS) {
            convert::print_error("Too many tables in file %s\n", pc::visible_text(file_name).c_str());
            return false;
        }
        // Row by row in natural order, as the library takes them.
        table[0] = number.value & 0xFFFFu;
        for (size_t i = 1; i < table.size(); ++i) {
            number = read_text_number(file.get());
            if (!number.found) {
                convert::print_error("Invalid table data in file %s\n", pc::visible_text(file_name).c_str());
                return false;
            }
            table[i] = number.value & 0xFFFFu;
        }
        jpeg_add_quant_table(cinfo, table_count, table.data(), quality_scale, force_baseline ? TRUE : FALSE);
        ++table_count;
    }
    if (number.terminator != EOF) {
        convert::print_error("Non-numeric data in file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    return true;
}

bool apply_sample_factors(j_compress_ptr cinfo, std::string_view list) {
    for (int ci = 0; ci < MAX_COMPONENTS; ++ci) {
        jpeg_component_info& component = cinfo->comp_info[ci];
        if (list.empty()) {
            // Components the list does not reach are not subsampled.
            component.h_samp_factor = 1;
            component.v_samp_factor = 1;
            continue;
        }
        ScannedText text(list);
        const std::optional<long> h = text.number();
        const std::optional<char> separator = h ? text.character() : std::nullopt;
        const std::optional<long> v = separator ? text.number() : std::nullopt;
        if (!v) return false;
        if (*separator != 'x' && *separator != 'X') return false;
        const std::optional<char> after = text.character();
        if (after && *after != ',') return false;
        if (!valid_factor(*h) || !valid_factor(*v)) {
            convert::print_error("JPEG sampling factors must be 1..4\n");
            return false;
        }
        component.h_samp_factor = static_cast<int>(*h);
        component.v_samp_factor = static_cast<int>(*v);
        list = after_next_comma(list);
    }
    return true;
}

bool read_scan_script_file(j_compress_ptr cinfo, const std::string& file_name) {
    SwitchFile file = open_switch_file(file_name.c_str());
    if (!file) {
        convert::print_error("Can't open scan definition file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    std::array<jpeg_scan_info, most_scans> scans{};
    int scan_count = 0;
    TextNumber number;
    while ((number = read_script_number(file.get())).found) {
        if (scan_count >= most_scans) {
            convert::print_error("Too many scans defined in file %s\n", pc::visible_text(file_name).c_str());
            return false;
        }
        jpeg_scan_info& scan = scans[static_cast<size_t>(scan_count)];
        scan.component_index[0] = static_cast<int>(number.value);
        int components = 1;
        while (number.terminator == ' ') {
            if (components >= MAX_COMPS_IN_SCAN) {
                convert::print_error("Too many components in one scan in file %s\n",
                                     pc::visible_text(file_name).c_str());
                return false;
            }
            number = read_script_number(file.get());
            if (!number.found) return invalid_entry(file_name);
            scan.component_index[components++] = static_cast<int>(number.value);
        }
        scan.comps_in_scan = components;
        if (number.terminator == ':') {
            int* const fields[4] = {&scan.Ss, &scan.Se, &scan.Ah, &scan.Al};
            for (int i = 0; i < 4; ++i) {
                number = read_script_number(file.get());
                // Ss, Se and Ah are followed by another number; Al ends the entry.
                if (!number.found || (i < 3 && number.terminator != ' ')) return invalid_entry(file_name);
                *fields[i] = static_cast<int>(number.value);
            }
        } else {
            scan.Ss = 0;
            scan.Se = DCTSIZE2 - 1;
            scan.Ah = 0;
            scan.Al = 0;
        }
        if (number.terminator != ';' && number.terminator != EOF) return invalid_entry(file_name);
        ++scan_count;
    }
    if (number.terminator != EOF) {
        convert::print_error("Non-numeric data in file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    if (scan_count > 0) {
        // The image pool outlives the compression that uses the script.
        const size_t bytes = static_cast<size_t>(scan_count) * sizeof(jpeg_scan_info);
        auto* copy = static_cast<jpeg_scan_info*>(
            (*cinfo->mem->alloc_small)(convert::common(cinfo), JPOOL_IMAGE, bytes));
        std::copy_n(scans.begin(), scan_count, copy);
        cinfo->scan_info = copy;
        cinfo->num_scans = scan_count;
    }
    return true;
}

}  // namespace packor
