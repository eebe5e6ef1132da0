#pragma once
// How close a lossy picture stays to the original: the peak signal-to-noise
// ratio in dB of two sample sequences of the same length (99 when equal).
#include <cstdint>
#include <span>

namespace testing_support {

double psnr(std::span<const uint8_t> original, std::span<const uint8_t> copy);

}  // namespace testing_support
