#include "core/field_scramble.h"

#include <cstdint>

namespace player_core {

std::string ScrambleField(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The services undo this: byte = ((value - 0x6B - 0x3D * i) mod 256) ^ 0xA5.
    const auto value =
        static_cast<uint8_t>((static_cast<uint8_t>(bytes[i]) ^ 0xA5u) + 0x6Bu + 0x3Du * static_cast<uint32_t>(i & 0xFFu));
    out.push_back(kDigits[value >> 4]);
    out.push_back(kDigits[value & 0x0F]);
  }
  return out;
}

}  // namespace player_core
