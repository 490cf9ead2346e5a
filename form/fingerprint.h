// A 64-bit hash over plain values and wide texts: a cheap way to tell whether a state seen
// earlier is still the same without keeping a copy of it. Each value is taken whole (one
// multiply per value, not per byte), so hashing a form's few thousand values costs
// microseconds.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ui::fmx {

class Fingerprint {
 public:
  // Plain values of up to eight bytes (numbers, flags, enumerations, pointers).
  template <typename T>
  void add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t));
    uint64_t word = 0;
    std::memcpy(&word, &value, sizeof value);
    mix(word);
  }
  void add(std::wstring_view text) {
    mix(text.size());
    mix(std::hash<std::wstring_view>{}(text));
  }
  void add(const std::wstring& text) { add(std::wstring_view(text)); }
  uint64_t value() const { return hash_; }

 private:
  // Each step is one-to-one in the running hash, so two sequences that differ in a single
  // value never meet.
  void mix(uint64_t word) {
    hash_ = (((hash_ << 5) | (hash_ >> 59)) ^ word) * 0x9E3779B97F4A7C15ULL;
  }
  uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace ui::fmx
