/*
 * Models the bank switching of several SVGA families on top of a plain VGA register file. A
 * register access goes first to the family's extension hook and reaches the stored standard
 * registers only when the hook declines, so a family overrides just what differs. A family with
 * bank registers turns them into a byte offset in window_base(), but writing them moves nothing by
 * itself: follow_bank_registers() has to run afterwards to carry that offset to the video memory
 * window. One chip is installed at a time, and the slot that holds it is never empty.
 */
#include "platform/hardware/svga_families.h"

#include <cstring>

#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

constexpr size_t bank_bytes = 64 * 1024;

// The registers every VGA has: sequencer 00h-04h, graphics controller 00h-08h,
// CRT controller 00h-18h.
bool standard_register(RegisterUnit unit, uint8_t index) {
    switch (unit) {
    case RegisterUnit::sequencer: return index <= 0x04;
    case RegisterUnit::graphics: return index <= 0x08;
    case RegisterUnit::crtc: return index <= 0x18;
    }
    return false;
}

// Writes the text without a terminating zero. If it would run past the end of the ROM nothing is
// written, so a short ROM never gets half a signature.
void put_text(std::span<uint8_t> rom, size_t offset, std::string_view text) {
    if (offset + text.size() <= rom.size()) std::memcpy(rom.data() + offset, text.data(), text.size());
}

class ParadiseChip : public SvgaChip {
public:
    ParadiseChip() : SvgaChip(AdapterFamily::paradise) {}
    uint8_t extended_mode() const override { return 0x5F; }
    // A step is 4 KB, so 64 KB bank n is written as n * 16: 10h gives base 10000h. The largest
    // value, FFh, gives FF000h.
    size_t window_base() const override { return static_cast<size_t>(pr[0]) * 4096; }
    void reset_banks() override {
        pr.fill(0);
        // The low three bits of zero are not 5, so write_extension() refuses PR writes until a
        // program unlocks them again.
        lock = 0;
    }
    void write_rom(std::span<uint8_t> rom) const override { put_text(rom, 0x7D, "WESTERN DIGITAL"); }

protected:
    // pr[0] is 09h (PR0A) ... pr[5] is 0Eh (PR4); 0Fh (PR5) is the lock.
    std::optional<uint8_t> read_extension(RegisterUnit unit, uint8_t index) override {
        if (unit != RegisterUnit::graphics) return std::nullopt;
        if (index >= 0x09 && index <= 0x0E) return pr[index - 0x09u];
        if (index == 0x0F) return lock;
        return std::nullopt;
    }
    bool write_extension(RegisterUnit unit, uint8_t index, uint8_t value) override {
        if (unit != RegisterUnit::graphics) return false;
        if (index >= 0x09 && index <= 0x0E) {
            // Only the low three bits count: 05h and 85h both unlock, 06h does not. A refused
            // write is still reported as handled, because the register belongs to this chip.
            if ((lock & 0x07) == 0x05) pr[index - 0x09u] = value;
            return true;
        }
        if (index == 0x0F) {
            lock = value;
            return true;
        }
        return false;
    }

private:
    std::array<uint8_t, 6> pr{};
    uint8_t lock = 0;
};

class TridentChip : public SvgaChip {
public:
    TridentChip() : SvgaChip(AdapterFamily::trident) {}
    uint8_t extended_mode() const override { return 0x5D; }
    // Undoing the inverted bit: 02h gives bank 0, 03h gives bank 1 (base 10000h) and 00h gives
    // bank 2 (base 20000h). The mask keeps the bank within 0-15.
    size_t window_base() const override { return static_cast<size_t>((bank_register ^ 0x02) & 0x0F) * bank_bytes; }
    void reset_banks() override {
        new_mode = false;
        bank_register = 0x02;  // bank 0
        old_mode_control = 0;
    }
    void write_rom(std::span<uint8_t> rom) const override { put_text(rom, 0x100, "TRIDENT MICROSYSTEMS"); }

protected:
    std::optional<uint8_t> read_extension(RegisterUnit unit, uint8_t index) override {
        if (unit != RegisterUnit::sequencer) return std::nullopt;
        if (index == 0x0B) {
            // This read has a side effect: a program that only asks for the version also changes
            // which register its next access to 0Eh reaches.
            new_mode = true;
            return trident_chip_version;
        }
        if (index == 0x0E) return new_mode ? bank_register : old_mode_control;
        return std::nullopt;
    }
    bool write_extension(RegisterUnit unit, uint8_t index, uint8_t value) override {
        if (unit != RegisterUnit::sequencer) return false;
        if (index == 0x0B) {
            // The written value is not kept; the write itself is what switches the mode.
            new_mode = false;
            return true;
        }
        if (index == 0x0E) {
            (new_mode ? bank_register : old_mode_control) = value;
            return true;
        }
        return false;
    }

private:
    bool new_mode = false;
    // Kept while the old mode is selected, and window_base() uses it in both modes, so switching
    // modes alone does not move the window. The initial value is bank 0 with its inverted bit.
    uint8_t bank_register = 0x02;
    uint8_t old_mode_control = 0;
};

class TsengChip : public SvgaChip {
public:
    TsengChip() : SvgaChip(AdapterFamily::tseng) {}
    uint8_t extended_mode() const override { return 0x2E; }
    // Bits 4-7 are stored and read back but do not move the window: 21h shows bank 1, base 10000h.
    size_t window_base() const override { return static_cast<size_t>(segment_select & 0x0F) * bank_bytes; }
    // Only the segment select is cleared; the two latches and CRT controller 33h keep their values
    // across a mode set.
    void reset_banks() override { segment_select = 0; }
    void write_rom(std::span<uint8_t> rom) const override { put_text(rom, 0x100, "Tseng Laboratories"); }

    std::optional<uint8_t> read_port(uint16_t port) override {
        if (port == 0x3CD) return segment_select;
        if (port == 0x3BF) return hercules_compatibility;
        if (port == 0x3D8) return display_mode_control;
        return std::nullopt;
    }
    bool write_port(uint16_t port, uint8_t value) override {
        if (port == 0x3CD) segment_select = value;
        else if (port == 0x3BF) hercules_compatibility = value;
        else if (port == 0x3D8) display_mode_control = value;
        else return false;
        return true;
    }

protected:
    std::optional<uint8_t> read_extension(RegisterUnit unit, uint8_t index) override {
        if (unit == RegisterUnit::crtc && index == 0x33) return extended_start;
        return std::nullopt;
    }
    bool write_extension(RegisterUnit unit, uint8_t index, uint8_t value) override {
        if (unit != RegisterUnit::crtc || index != 0x33) return false;
        // Masked when written, so a program that writes FFh reads back 0Fh.
        extended_start = value & 0x0F;
        return true;
    }

private:
    uint8_t segment_select = 0;
    uint8_t extended_start = 0;
    uint8_t hercules_compatibility = 0;
    uint8_t display_mode_control = 0;
};

class AtiChip : public SvgaChip {
public:
    AtiChip() : SvgaChip(AdapterFamily::ati) {}
    uint8_t extended_mode() const override { return 0x62; }
    // The bank sits one bit up, so bank 3 is written as 06h: (06h >> 1) & 0Fh = 3, base 30000h.
    // The other bits of B2h are stored without moving the window.
    size_t window_base() const override { return static_cast<size_t>((extended[0xB2] >> 1) & 0x0F) * bank_bytes; }
    // The index and the other extended registers survive a mode set.
    void reset_banks() override { extended[0xB2] = 0; }
    void write_rom(std::span<uint8_t> rom) const override {
        // Both bytes of the port number have to fit, so a ROM shorter than 12h bytes gets neither.
        // The low byte comes first: CEh, then 01h.
        if (rom.size() > 0x11) {
            rom[0x10] = static_cast<uint8_t>(ati_extended_port & 0xFF);
            rom[0x11] = static_cast<uint8_t>(ati_extended_port >> 8);
        }
        put_text(rom, 0x31, "761295520");
        put_text(rom, 0x100, "ATI Technologies");
    }

    std::optional<uint8_t> read_port(uint16_t port) override {
        if (port == ati_extended_port) return extended_index;
        // The index does not advance after a data access, so repeated accesses reach the same
        // register. An 8-bit index cannot leave the 256 entries.
        if (port == ati_extended_port + 1) return extended[extended_index];
        return std::nullopt;
    }
    bool write_port(uint16_t port, uint8_t value) override {
        if (port == ati_extended_port) extended_index = value;
        else if (port == ati_extended_port + 1) extended[extended_index] = value;
        else return false;
        return true;
    }

private:
    uint8_t extended_index = 0;
    std::array<uint8_t, 256> extended{};
};

}  // namespace

std::optional<AdapterFamily> adapter_family(std::string_view name) {
    if (name == "vga") return AdapterFamily::vga;
    if (name == "vesa") return AdapterFamily::vesa;
    if (name == "vesa640") return AdapterFamily::vesa640;
    if (name == "paradise") return AdapterFamily::paradise;
    if (name == "trident") return AdapterFamily::trident;
    if (name == "tseng") return AdapterFamily::tseng;
    if (name == "ati") return AdapterFamily::ati;
    return std::nullopt;
}

uint8_t SvgaChip::read_register(RegisterUnit unit, uint8_t index) {
    // The hook may change the chip's state, as Trident's 0Bh does, so a read made here is not
    // always free of effects.
    if (auto value = read_extension(unit, index)) return *value;
    if (standard_register(unit, index)) return registers_[slot(unit)][index];
    return 0xFF;
}

void SvgaChip::write_register(RegisterUnit unit, uint8_t index, uint8_t value) {
    if (write_extension(unit, index, value)) return;
    if (standard_register(unit, index)) registers_[slot(unit)][index] = value;
}

bool VesaChip::set_position(uint16_t position) {
    size_t base = static_cast<size_t>(position) * static_cast<size_t>(window_.granularity_kb) * 1024;
    // Only the start of the window is checked. A window that starts near the end of video memory
    // may reach past it, and the copies in video memory then wrap to the beginning.
    if (base >= video_memory_bytes) return false;
    position_ = position;
    return true;
}

size_t VesaChip::window_base() const {
    return static_cast<size_t>(position_) * static_cast<size_t>(window_.granularity_kb) * 1024;
}

std::unique_ptr<SvgaChip> make_chip(AdapterFamily family, VesaWindow vesa) {
    switch (family) {
    case AdapterFamily::vga: return std::make_unique<SvgaChip>(family);
    case AdapterFamily::vesa:
    case AdapterFamily::vesa640: return std::make_unique<VesaChip>(family, vesa);
    case AdapterFamily::paradise: return std::make_unique<ParadiseChip>();
    case AdapterFamily::trident: return std::make_unique<TridentChip>();
    case AdapterFamily::tseng: return std::make_unique<TsengChip>();
    case AdapterFamily::ati: return std::make_unique<AtiChip>();
    }
    // Reached only by a value outside the enumeration; callers get a plain VGA instead of a null
    // pointer.
    return std::make_unique<SvgaChip>(AdapterFamily::vga);
}

namespace {
std::unique_ptr<SvgaChip>& chip_slot() {
    // Built on first use, so code that runs during static initialisation can already ask for the
    // chip.
    static std::unique_ptr<SvgaChip> chip = make_chip(AdapterFamily::vga);
    return chip;
}
}  // namespace

SvgaChip& installed_chip() { return *chip_slot(); }

void install_chip(std::unique_ptr<SvgaChip> chip) {
    // A null argument puts a plain VGA back, which lets installed_chip() dereference without a
    // check. The previous chip is destroyed here, so references to it must not be kept across this
    // call.
    chip_slot() = chip ? std::move(chip) : make_chip(AdapterFamily::vga);
    follow_bank_registers();
}

void follow_bank_registers() {
    // The chip's base is reduced the same way set_window() reduces it; otherwise a base past the
    // end would never compare equal below. The unqualified window_base() there is the video
    // memory's current base, and an equal one saves copying the window out and back.
    size_t base = installed_chip().window_base() % video_memory_bytes;
    if (base != window_base()) set_window(base, window_size());
}

}  // namespace pc
