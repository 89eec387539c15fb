/*
 * Keeps a CIM symbol as a list of parts, each with an id, a rasterizer symbol and optional
 * overrides, and moves it between JSON, memory and the drawing code. Reading looks at the
 * document's type first, then fills the list either from a parts array or with one part whose id
 * is a hash of the document's text; writing follows the stored type back to the same two forms.
 * For drawing, the parts go out either through the shared sequence builder or as pairs of symbol
 * and overrides. Code that changes the parts must also set highlight_type_ to 0, because that
 * field caches a result worked out from them.
 */
#include "map_renderer/symbols/cim_symbol.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/properties/property.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "common/string_utils.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Written by to_JSON and compared by is_multi_part_, so a changed value would make documents
// already saved read as standard symbols.
const char* const k_multi_part_type = "kaldoMultiPartCIMSymbol";
// This and the next two texts go into the exceptions as the place of failure. They are plain
// strings, so they don't follow a changed signature by themselves.
const char* const kCim_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::CIM_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";
const char* const k_where_to_JSON = "virtual std::string Kaldo_pelltide::Map_renderer::CIM_symbol::to_JSON() const";
const char* const k_where_append =
    "void Kaldo_pelltide::Map_renderer::CIM_symbol::append_symbol_part(const "
    "Kaldo_pelltide::Map_renderer::CIM_symbol::Symbol_part&)";

// The override kind Symbol_draw_helper::draw takes, under the empty name, as
// the rotation of the whole symbol.
constexpr int k_symbol_angle_override = 2;

// MurmurHash2, 32 bits: equal documents give equal part ids, so their glyphs
// are shared.
std::uint32_t murmur_hash_2_(const std::string& bytes, std::uint32_t seed) {
  const std::uint32_t m = 0x5BD1E995;
  const int r = 24;
  std::size_t length = bytes.size();
  std::uint32_t h = seed ^ static_cast<std::uint32_t>(length);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  while (length >= 4) {
    std::uint32_t k;
    // Copied rather than read through a cast pointer, since the text's bytes need not be aligned
    // for a 32-bit read. The block takes the machine's byte order.
    std::memcpy(&k, data, 4);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    data += 4;
    length -= 4;
  }
  // Mixes in the one to three bytes left after the blocks of four; the cases fall through on
  // purpose. Five bytes make one block and then case 1, seven make one block and then cases 3, 2
  // and 1. With nothing left, no case applies.
  switch (length) {
    case 3:
      h ^= std::uint32_t(data[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= std::uint32_t(data[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= data[0];
      h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

// Whether the object at the parser's position (its start) is a multi-part
// document; the parser returns to the start.
bool is_multi_part_(Common::JSON_parser& parser) {
  // The saved position lets the caller read the same object again from its start, whatever the
  // answer; every way out of the loop passes the matching pop_position.
  parser.push_position();
  bool multi = false;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const bool is_type = parser.current_string_view() == "type";
    const auto value = parser.next_token();
    // A null has no children to skip, and a null type doesn't settle the question: a later type
    // field still can.
    if (value == Common::JSON_parser::null_value) continue;
    // The first type that isn't null decides. One that isn't a string gives false.
    if (is_type) {
      multi = value == Common::JSON_parser::string_value && parser.current_string_view() == k_multi_part_type;
      break;
    }
    parser.skip_children();
  }
  parser.pop_position();
  return multi;
}

// Adds nothing when the export fails or gives no text, so that no empty element gets into the
// surrounding array.
void add_exported_(Common::JSON_writer& writer, const std::shared_ptr<Cim_rasterizer::Symbol>& symbol) {
  std::string text;
  if (Cim_rasterizer::export_symbol_to_JSON(symbol, text) && !text.empty()) writer.add_JSON(text, false);
}

}  // namespace

// The constructor has to be reachable for make_shared; its Private_key argument is what directs
// callers here.
std::shared_ptr<CIM_symbol> CIM_symbol::create(CIM_symbol_type type) {
  return std::make_shared<CIM_symbol>(type, Private_key());
}

CIM_symbol::CIM_symbol(CIM_symbol_type type, Private_key)
    : Symbol_2D(Symbol_type::cim_symbol, Cim_rasterizer::Color_RGBA(255, 255, 255, 255)), cim_type_(type) {}

CIM_symbol::CIM_symbol(const CIM_symbol& other)
    : Symbol_2D(other), parts_(other.parts_), cim_type_(other.cim_type_) {}

CIM_symbol::~CIM_symbol() = default;

CIM_symbol& CIM_symbol::operator=(const CIM_symbol& other) {
  if (this == &other) return *this;
  parts_ = other.parts_;
  cim_type_ = other.cim_type_;
  highlight_type_ = 0;
  return *this;
}

// Base state is copied for any kind of symbol, but the parts and the type only when the other one
// is a CIM symbol too; otherwise this symbol keeps its own.
CIM_symbol& CIM_symbol::operator=(const Symbol& other) {
  if (this == &other) return *this;
  Symbol::operator=(other);
  if (const auto* cim = dynamic_cast<const CIM_symbol*>(&other)) operator=(*cim);
  return *this;
}

// The copy has its own list, but its parts point to the same rasterizer symbols, so changing one
// of those in place would show in both.
std::shared_ptr<Symbol> CIM_symbol::clone() const { return std::make_shared<CIM_symbol>(*this); }

void CIM_symbol::append_symbol_part(const Symbol_part& part) {
  // Only a multi-part symbol may grow this way. The exception is thrown as a shared pointer, so a
  // handler must catch that pointer type, not a reference to the exception.
  if (cim_type_ != multi_part)
    throw std::make_shared<Common::Exception>("Can't append part to a standard CIM Symbol", 0, k_where_append);
  parts_.push_back(part);
  highlight_type_ = 0;
}

void CIM_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kCim_symbol_where_from_JSON);
  // The old parts go before anything is read, so a document that fails leaves them gone.
  parts_.clear();
  highlight_type_ = 0;
  if (is_multi_part_(parser)) {
    // Written as multi-part, so kept as such: a standard symbol would write
    // back only its first part.
    cim_type_ = multi_part;
    while (parser.next_token() == Common::JSON_parser::field_name) {
      const bool is_parts = parser.current_string_view() == "parts";
      const auto value = parser.next_token();
      if (value == Common::JSON_parser::null_value) continue;
      if (is_parts && value == Common::JSON_parser::start_array) {
        while (parser.next_token() != Common::JSON_parser::end_array) {
          if (parser.current_token() == Common::JSON_parser::start_object)
            part_from_JSON_(parser);
          else
            parser.skip_children();
        }
        // The inner loop has already read up to the array's end, so there are no children left to
        // skip.
        continue;
      }
      parser.skip_children();
    }
    return;
  }
  // The text is needed for the id, but taking it moves the parser past the object; going back lets
  // the importer read the same object.
  parser.push_position();
  const std::string text = parser.children_as_string();
  parser.pop_position();
  auto symbol = Cim_rasterizer::import_symbol_from_JSON(parser);
  if (!symbol) throw std::make_shared<Common::Exception>("Invalid JSON.", 0, kCim_symbol_where_from_JSON);
  Symbol_part part;
  // The id depends on the text alone, so another seed or hash would give every standard symbol a
  // new id.
  part.id = Common::to_string(murmur_hash_2_(text, 0xc70f6907));
  part.symbol = std::move(symbol);
  parts_.push_back(std::move(part));
}

void CIM_symbol::part_from_JSON_(Common::JSON_parser& parser) {
  Symbol_part part;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    const auto value = parser.next_token();
    if (value == Common::JSON_parser::null_value) continue;
    if (name == "id" && value == Common::JSON_parser::string_value) {
      part.id = parser.current_string();
    } else if (name == "content" && value == Common::JSON_parser::start_array) {
      while (parser.next_token() != Common::JSON_parser::end_array) {
        // An unreadable document would leave the parser inside it: each is
        // read from its own text. Anything but an object makes the reader
        // throw.
        auto symbol = parser.current_token() == Common::JSON_parser::start_object
                          ? Cim_rasterizer::import_symbol_from_JSON(parser.children_as_string())
                          : Cim_rasterizer::import_symbol_from_JSON(parser);
        if (!symbol) continue;
        if (!part.symbol) {
          part.symbol = std::move(symbol);
        } else {
          // A part holds a single symbol, so the first readable document in content becomes that
          // symbol and later ones only add their layers to it. Three documents with one layer each
          // end as one symbol with three layers.
          for (const auto& layer : symbol->layers()) part.symbol->add_layer(layer);
        }
      }
    } else {
      parser.skip_children();
    }
  }
  // A part is kept even when no content could be read. Its symbol is then null, which is why the
  // methods that look into a symbol test for it first.
  parts_.push_back(std::move(part));
  highlight_type_ = 0;
}

// Gives an empty string for a symbol without parts, whatever its type. A standard symbol writes
// its first part only.
std::string CIM_symbol::to_JSON() const {
  if (parts_.empty()) return std::string();
  if (cim_type_ == standard) {
    std::string text;
    Cim_rasterizer::export_symbol_to_JSON(parts_.front().symbol, text);
    return text;
  }
  if (cim_type_ != multi_part) throw std::make_shared<Common::Exception>("Unknown type", 0, k_where_to_JSON);
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string(k_multi_part_type);
  writer.add_field_name("parts");
  writer.start_array();
  for (const Symbol_part& part : parts_) {
    writer.start_object();
    writer.add_field_name("id");
    writer.add_string(part.id);
    writer.add_field_name("content");
    writer.start_array();
    if (part.symbol) {
      // Each text layer as a text symbol of its own, then the other layers.
      std::shared_ptr<Cim_rasterizer::Symbol> rest(part.symbol->clone());
      // Works on a clone, since layers are taken out. The index stays put after a removal because
      // the next layer moves into that place. Layers fill, text, stroke give two documents: one
      // with the text, then one with fill and stroke; part_from_JSON_ joins them again into one
      // symbol.
      for (unsigned i = 0; i < rest->get_layer_count();) {
        const auto& layer = rest->get_layer(i);
        if (layer && layer->get_symbol_layer_type() == Cim_rasterizer::Symbol_layer_type::text) {
          auto alone = std::make_shared<Cim_rasterizer::Symbol>();
          alone->add_layer(layer);
          // The layer is used before remove_layer, as the reference to it may not outlive its
          // place in the list.
          add_exported_(writer, alone);
          rest->remove_layer(i);
        } else {
          ++i;
        }
      }
      if (rest->get_layer_count() > 0) add_exported_(writer, rest);
    }
    writer.end_array();
    writer.end_object();
  }
  writer.end_array();
  writer.end_object();
  return writer.get_JSON_string();
}

Geometry::Envelope_2D CIM_symbol::get_inflate_envelope() {
  // Merging starts from the zero envelope, which is also the result when no part has a symbol.
  Geometry::Envelope_2D envelope(0, 0, 0, 0);
  for (const Symbol_part& part : parts_) {
    if (part.symbol) envelope.merge(part.symbol->get_inflate_envelope());
  }
  return envelope;
}

bool CIM_symbol::get_unique_name_(std::string&, int) const { return true; }

// Nothing to prepare here, nor in the two registration methods below, which just report success:
// the sequences are built from the parts on request.
void CIM_symbol::build_internal_symbol() {}

bool CIM_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

bool CIM_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

std::shared_ptr<Multi_sequence> CIM_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                             double world_width, double units_per_pixel, float angle,
                                                             const Geometry::Point_2D&,
                                                             const std::shared_ptr<Graphic>& graphic) const {
  // The builder reads the parts from this symbol; the point argument isn't used.
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, units_per_pixel, angle, graphic);
}

void CIM_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                   std::shared_ptr<Multi_sequence> current, double world_width,
                                                   double units_per_pixel, float angle, const Geometry::Point_2D&,
                                                   const std::shared_ptr<Graphic>& graphic) const {
  symbol_sequence_builder().refresh_scale_dependent_sequences(*this, buffer, current, world_width, units_per_pixel,
                                                              angle, graphic);
}

void CIM_symbol::push_symbols(Symbol_overrides& out, float angle) {
  // Without a rotation each part's own overrides are handed out as they are, shared with the part,
  // so the receiver must not change them.
  if (angle == 0) {
    for (const Symbol_part& part : parts_) out.emplace_back(part.symbol, part.overrides);
    return;
  }
  const double degrees = normalized_angle_(angle);
  for (const Symbol_part& part : parts_) {
    // A rotated part gets a clone, or a new set if it had none, so the angle of one call doesn't
    // stay in the part for the next.
    std::shared_ptr<Cim_rasterizer::Overrides> overrides(part.overrides ? part.overrides->clone()
                                                                        : new Cim_rasterizer::Overrides());
    // A whole-symbol rotation already in the part is replaced, not added to. With the record
    // appended below, all such records hold the same angle, so it doesn't matter which one is
    // read.
    for (auto& record : overrides->get_overrides()) {
      if (record.identifier.empty() && record.property_code == k_symbol_angle_override)
        record.value = std::make_unique<Cim_rasterizer::Property_val<double>>(degrees);
    }
    Cim_rasterizer::Overrides::Override rotation;
    rotation.property_code = k_symbol_angle_override;
    rotation.value = std::make_unique<Cim_rasterizer::Property_val<double>>(degrees);
    overrides->get_overrides().push_back(std::move(rotation));
    out.emplace_back(part.symbol, std::move(overrides));
  }
}

// Gives 1 as soon as one part has a visible fill and no visible stroke, otherwise 2, also for a
// symbol without parts. A fill of alpha 255 alone gives 1; with an opaque stroke of width 1 in the
// same part it gives 2. Visible means an alpha other than 0 and, for a stroke, a width above 0.
std::int32_t CIM_symbol::check_highlight_type_() const {
  std::int32_t type = 2;
  for (const Symbol_part& part : parts_) {
    if (!part.symbol) continue;
    // Set afresh for each part, so a stroke in one part doesn't count as the outline of a fill in
    // another.
    bool filled = false, stroked = false;
    for (const auto& layer : part.symbol->layers()) {
      if (!layer) continue;
      if (const auto* fill = dynamic_cast<const Cim_rasterizer::Fill_layer*>(layer.get())) {
        Cim_rasterizer::Color_RGBA color;
        if (fill->get_pattern() && fill->get_pattern()->get_color(color)) filled = color.alpha != 0;
      } else if (const auto* stroke = dynamic_cast<const Cim_rasterizer::Stroke_layer*>(layer.get())) {
        if (const auto& s = stroke->get_stroke()) stroked = s->get_color().alpha != 0 && s->get_width() > 0;
      }
    }
    if (filled && !stroked) {
      type = 1;
      break;
    }
  }
  // Kept for later use even though the method is const. The results are 1 or 2, so the 0 set when
  // parts change can't be mistaken for one.
  highlight_type_ = type;
  return type;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
