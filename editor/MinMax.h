#pragma once
#include <cstdint>

namespace velanu {

// Signed 32-bit smaller and larger of two integers, used throughout the
// editor control.
inline int32_t Min(int32_t a, int32_t b) noexcept { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) noexcept { return a > b ? a : b; }
inline int32_t LMin(int32_t a, int32_t b) noexcept { return a < b ? a : b; }
inline int32_t LMax(int32_t a, int32_t b) noexcept { return a > b ? a : b; }

} // namespace velanu
