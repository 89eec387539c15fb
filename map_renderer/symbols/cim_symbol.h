// CIM_symbol: a symbol whose content is ready-made CIM symbols, each a named
// part with optional property overrides. A standard symbol holds the one
// symbol of a CIM symbol JSON document; a multi-part symbol
// ("kaldoMultiPartCIMSymbol") an ordered list of parts. The GPU sequences
// come from the CIM sequence builder, the CPU drawing takes the parts as
// (symbol, overrides) pairs. No lock of its own: the builders only read the
// parts; the cached highlight type is written by the canvas layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
class Overrides;
class Symbol;
}  // namespace Cim_rasterizer
namespace Map_renderer {

class CIM_symbol : public Symbol_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  enum CIM_symbol_type : std::int32_t { standard = 0, multi_part = 1 };

  // One drawable part: its sequences and glyphs are named after its id.
  // Copied by value; the references are shared, not deep-copied.
  struct Symbol_part {
    std::string id;
    std::shared_ptr<Cim_rasterizer::Symbol> symbol;
    std::shared_ptr<Cim_rasterizer::Overrides> overrides;  // may be empty
    std::int32_t angle_alignment = 1;                     // 1 turns with the map, 0 stays with the screen
    float scale = 1.0f;                                   // size factor of the part's markers
  };

  // Standard by default: so the factory makes CIM symbols by kind and from JSON.
  static std::shared_ptr<CIM_symbol> create(CIM_symbol_type type = standard);
  CIM_symbol(CIM_symbol_type type, Private_key);
  // Copies the Symbol_2D part, the parts and the type; the highlight type
  // is determined again.
  CIM_symbol(const CIM_symbol& other);
  ~CIM_symbol() override;

  // Parts and type (the Symbol_2D part stays); the highlight type is reset.
  CIM_symbol& operator=(const CIM_symbol& other);
  // The Symbol part, then, for a CIM source, as above.
  CIM_symbol& operator=(const Symbol& other) override;

  // A copy of the part at the end. Throws "Can't append part to a standard
  // CIM Symbol" for a standard symbol, the parts unchanged.
  void append_symbol_part(const Symbol_part& part);

  // An object of type "kaldoMultiPartCIMSymbol" gives its "parts" (and makes
  // the symbol multi-part); any other object is one CIM symbol document,
  // read as one part named after the hash of its text. Throws "Invalid
  // JSON." for a document the CIM reader cannot read; the CIM reader's own
  // exceptions pass through. A failure leaves the parts read so far.
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // Empty without parts; a standard symbol's first part as CIM symbol JSON;
  // a multi-part symbol's ids and contents, each text layer as a text
  // symbol of its own. Angle alignment, scale and overrides are not written.
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;

  // The union of the parts' inflate envelopes with the origin.
  Geometry::Envelope_2D get_inflate_envelope() override;
  // The sequence builder names the glyphs: nothing to name, build or register.
  bool get_unique_name_(std::string& name, int variant) const override;
  void build_internal_symbol() override;
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;

  // Every part through the CIM sequence builder; the origin is not used.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                   double world_width, double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

  // One (symbol, overrides) pair per part; a non-zero angle goes, in
  // [0, 360), into a copy of the part's overrides as the whole symbol's
  // rotation.
  void push_symbols(Symbol_overrides& out, float angle) override;

  // 1 when some part has a visible fill and no visible stroke (selection
  // then highlights the fill), else 2; cached in highlight_type().
  std::int32_t check_highlight_type_() const;

  const std::vector<Symbol_part>& parts() const { return parts_; }
  CIM_symbol_type cim_type() const { return cim_type_; }
  // 0 until check_highlight_type_ determines it.
  std::int32_t highlight_type() const { return highlight_type_; }

 private:
  void part_from_JSON_(Common::JSON_parser& parser);

  std::vector<Symbol_part> parts_;
  CIM_symbol_type cim_type_;
  mutable std::int32_t highlight_type_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
