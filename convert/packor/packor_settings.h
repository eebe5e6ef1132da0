#pragma once
// What packor's switch scan gathers besides what it hands the library at once.
#include <optional>
#include <string>

namespace packor {

struct PackorSettings {
    int quality = 75;
    int quality_scale = 100;  // percent, the library's scaling of quality
    bool force_baseline = false;
    bool progressive = false;
    std::optional<std::string> qtables_file;
    std::optional<std::string> qslots_list;
    std::optional<std::string> sample_list;
    std::optional<std::string> scans_file;
    bool targa_requested = false;
};

}  // namespace packor
