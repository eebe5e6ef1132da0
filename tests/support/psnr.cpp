/*
 * Averages the squared sample differences and sets that mean against the 255 peak.
 */
#include "tests/support/psnr.h"

#include <cmath>

namespace testing_support {

double psnr(std::span<const uint8_t> original, std::span<const uint8_t> copy) {
    double squared = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        const double d = static_cast<double>(original[i]) - static_cast<double>(copy[i]);
        squared += d * d;
    }
    const double mse = squared / static_cast<double>(original.size());
    // A mean of 1 gives about 48.13 dB; 99 avoids dividing by zero.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace testing_support
