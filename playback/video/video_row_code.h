// What the frame converter's float and fixed rows share: the packing of pixels they assume,
// the attributes that build a row function in each instruction-set form, keep its helpers
// inlined and tell the compiler that its rows never overlap, and the prefetch of the target
// ahead of the writes.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "pixels are packed as little-endian words");

// The row code is written as plain loops over float rows so the compiler vectorises it;
// each row is converted by one function that exists in an AVX-512, an AVX2 and a baseline
// build, chosen once at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TL_VECTOR_CLONES \
  __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TL_VECTOR_CLONES
#endif
#define TL_INLINE inline __attribute__((always_inline))
// The rows handed to one helper never overlap.
#define TL_RESTRICT __restrict__

// The hand-written forms, called only where the processor has the instructions.
#if defined(__x86_64__) && defined(__GNUC__)
#define TL_AVX512 __attribute__((target("avx512f")))
#define TL_AVX512BW __attribute__((target("avx512f,avx512bw")))
#endif

namespace tl::skia::video_conversion {

// The target is usually the window's shared image, last read by the display server: its
// lines are fetched a few kilobytes before they are written (as the row runs on into the
// next one), else every line's write waits for memory.
inline constexpr int kPrefetchPixels = 512;

TL_INLINE void PrefetchTarget(const uint32_t* at) { __builtin_prefetch(at + kPrefetchPixels, 1, 3); }

}  // namespace tl::skia::video_conversion
