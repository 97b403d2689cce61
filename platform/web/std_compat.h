// SPDX-License-Identifier: GPL-2.0-or-later
// Fills in C++20 library pieces that the browser toolchain's older standard
// library (libc++ 13) lacks, so the shared code builds unchanged. Included
// ahead of every source of the browser build only.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
