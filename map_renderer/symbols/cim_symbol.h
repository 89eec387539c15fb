// CIM_symbol: a symbol drawn through the CIM symbol engine. Here it has the
// parts it hands the CIM sequence builder; the symbol itself comes with the
// rest of the symbol tree. Parts are plain values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
class Overrides;
class Symbol;
}  // namespace Cim_rasterizer
namespace Map_renderer {

class CIM_symbol {
 public:
  // One drawable part: its sequences are named after it.
  struct Symbol_part {
    std::string name;
    std::shared_ptr<Cim_rasterizer::Symbol> symbol;
    std::shared_ptr<Cim_rasterizer::Overrides> overrides;  // may be empty
    std::int32_t angle_alignment = 0;                     // 1: aligned with the map
    float size_factor = 1.0f;  // not 1 when the part was made for a point graphic at another size
  };
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
