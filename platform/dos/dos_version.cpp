// DOS function 30h: the version the machine profile names.
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_version.h"

namespace pc::dos {

void int21_30(Regs& r) {
    const detail::Kernel& k = detail::kernel();
    bool flags_wanted = r.al() == 1;
    r.set_al(static_cast<uint8_t>(k.dos_major));
    r.set_ah(static_cast<uint8_t>(k.dos_minor));
    // With AL = 1 DOS reports its version flags in BH; none are set here (no DOS
    // in ROM, none loaded high).
    r.set_bh(flags_wanted ? 0 : static_cast<uint8_t>(k.oem));
    r.set_bl(0);
    r.cx = 0;
}

}  // namespace pc::dos
