#pragma once
// The graphics chips the emulated PC can have, one per adapter family of the
// machine profile. Each is a VGA (sequencer, graphics controller and CRT
// controller behind their index/data port pairs) plus what its family adds: the
// extended registers its detection reads and the bank registers that decide which
// 64 KB of video memory the A000h window shows. The chip decodes the registers
// exactly as written, so a program that programs a bank the wrong way sees the
// window somewhere else, as it would on the card.
//
//   vga       no extensions; the window always shows the first 64 KB
//   vesa      a VESA BIOS (modes 101h and 103h), window moved only by the BIOS
//   vesa640   the same BIOS without mode 103h
//   paradise  graphics controller 09h (PR0A) holds the window base in 4 KB units;
//             09h-0Eh take writes only while register 0Fh (PR5) holds x5h in its
//             low three bits, and a mode set locks them again
//   trident   sequencer 0Bh reads the chip version (3) and switches the chip to its
//             new-mode registers; a write to 0Bh switches back to the old ones. In
//             new mode sequencer 0Eh is the 64 KB bank with bit 1 inverted (bank =
//             value XOR 2); in old mode 0Eh is another register. A mode set
//             leaves the old-mode registers selected
//   tseng     port 3CDh is the segment select: write bank in bits 0-3, read bank
//             in bits 4-7, 64 KB each; the window shows the write bank. CRT
//             controller 33h keeps its low four bits. 3BFh and 3D8h are latched
//   ati       the extended registers behind ports 1CEh (index) and 1CFh (data), the
//             port the video BIOS names at C000:0010; register B2h bits 1-4 are
//             the 64 KB bank
//
// A register a chip does not have reads FFh and ignores writes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace pc {

enum class AdapterFamily { vga, vesa, vesa640, paradise, trident, tseng, ati };

// The family of an adapter= value of the machine profile.
std::optional<AdapterFamily> adapter_family(std::string_view name);

enum class RegisterUnit { sequencer, graphics, crtc };

constexpr uint16_t ati_extended_port = 0x01CE;
constexpr uint8_t trident_chip_version = 0x03;

class SvgaChip {
public:
    explicit SvgaChip(AdapterFamily family) : family_(family) {}
    virtual ~SvgaChip() = default;
    SvgaChip(const SvgaChip&) = delete;
    SvgaChip& operator=(const SvgaChip&) = delete;

    AdapterFamily family() const { return family_; }

    // The index latch of a unit (what its index port reads back) and the register
    // it selects.
    uint8_t index(RegisterUnit unit) const { return index_[slot(unit)]; }
    void set_index(RegisterUnit unit, uint8_t value) { index_[slot(unit)] = value; }
    uint8_t read_register(RegisterUnit unit, uint8_t index);
    void write_register(RegisterUnit unit, uint8_t index, uint8_t value);

    // Ports of the chip's own outside the VGA's; nothing / false when it has none there.
    virtual std::optional<uint8_t> read_port(uint16_t /*port*/) { return std::nullopt; }
    virtual bool write_port(uint16_t /*port*/, uint8_t /*value*/) { return false; }

    // The 640x480 256-colour mode its BIOS sets through function 00h, 0 for none.
    virtual uint8_t extended_mode() const { return 0; }
    // The byte of video memory the A000h window starts at, as the bank registers say.
    virtual size_t window_base() const { return 0; }
    // A mode set of the video BIOS: the banks back to 0, the locks as the BIOS leaves them.
    virtual void reset_banks() {}
    // The bytes the family puts into its video BIOS ROM.
    virtual void write_rom(std::span<uint8_t> /*rom*/) const {}

protected:
    virtual std::optional<uint8_t> read_extension(RegisterUnit, uint8_t /*index*/) { return std::nullopt; }
    virtual bool write_extension(RegisterUnit, uint8_t /*index*/, uint8_t /*value*/) { return false; }

private:
    static size_t slot(RegisterUnit unit) { return static_cast<size_t>(unit); }

    AdapterFamily family_;
    std::array<uint8_t, 3> index_{};
    std::array<std::array<uint8_t, 256>, 3> registers_{};
};

// The window of a VESA BIOS, in KB: granularity (the step of a window position)
// and size.
struct VesaWindow {
    int granularity_kb = 64;
    int size_kb = 64;
};

// The chip of a VESA card: its window register is the BIOS's.
class VesaChip : public SvgaChip {
public:
    VesaChip(AdapterFamily family, VesaWindow window) : SvgaChip(family), window_(window) {}
    bool lists_mode_103h() const { return family() == AdapterFamily::vesa; }
    const VesaWindow& window() const { return window_; }
    // False (nothing changed) for a position past the end of video memory.
    bool set_position(uint16_t position);
    uint16_t position() const { return position_; }
    size_t window_base() const override;
    void reset_banks() override { position_ = 0; }

private:
    VesaWindow window_;
    uint16_t position_ = 0;
};

std::unique_ptr<SvgaChip> make_chip(AdapterFamily family, VesaWindow vesa = {});

// The chip of the booted machine (a plain VGA before any is installed).
SvgaChip& installed_chip();
void install_chip(std::unique_ptr<SvgaChip> chip);
// Moves the A000h window to where the installed chip's bank registers point; run
// after anything that may have written them.
void follow_bank_registers();

}  // namespace pc
