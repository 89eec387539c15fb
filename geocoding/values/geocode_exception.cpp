#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

std::string quoted_name(const std::string& name) {
  constexpr std::size_t shown = 60;
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < name.size() && i < shown; ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += name[i];
      continue;
    }
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  if (name.size() > shown) out += "...";
  return out + "\"";
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
