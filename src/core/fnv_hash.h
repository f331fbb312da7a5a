// The 64-bit FNV-1a hash the program's kept files use for their checks and
// keys. Its start value is the one those files were first written with.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr std::uint64_t kFnvStart = 1469598103934665603ull;

// The hash h carried on over n more bytes.
inline std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

inline std::uint64_t fnv1a(const void* data, std::size_t n) { return fnv1a(kFnvStart, data, n); }
