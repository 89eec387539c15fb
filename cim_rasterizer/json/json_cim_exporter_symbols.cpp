// The writer's symbols and layers: the symbol kinds, effects, layer lists in
// document order, the fill, stroke, text and group layers and the text
// members that text layers and text symbols share.
#include <memory>
#include <string>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/json/json_cim_writing.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/properties/property_definitions.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

using namespace Json_cim_writing;

namespace {

// Writes the elements of an array with commas only between those that wrote
// something.
class Array_elements {
 public:
  // Keeps a reference to the caller's string, which must outlive this object. The brackets around
  // the elements are the caller's to write.
  explicit Array_elements(std::string& out) : out_(out) {}
  template <class Write>
  void add(Write&& write) {
    // Two lengths are noted: mark before the comma, start after it. With "[A" in the string mark
    // is 2, the comma makes start 3, and a write that adds nothing cuts the string back to 2. The
    // flag then stays as it was, so the next element tries its comma again.
    const std::size_t mark = out_.size();
    if (written_) out_ += ',';
    const std::size_t start = out_.size();
    // The callback may only append, and to the same string: its effect is judged by the length
    // alone.
    write();
    if (out_.size() == start) out_.resize(mark);
    else written_ = true;
  }

 private:
  std::string& out_;
  bool written_ = false;
};

const Text_layer* only_text_layer(const Symbol& symbol) {
  // A text layer beside other layers does not count: such a symbol is written as one with many
  // layers, with the text as a CIMTextLayer among them.
  if (symbol.get_layer_count() != 1) return nullptr;
  const std::shared_ptr<Symbol_layer>& layer = symbol.get_layer(0);
  if (!layer || layer->get_symbol_layer_type() != Symbol_layer_type::text) return nullptr;
  // The pointer owns nothing and holds as long as the symbol keeps its layer.
  return static_cast<const Text_layer*>(layer.get());
}

}  // namespace

namespace Json_cim_writing {

void write_symbol_of_its_kind(const Symbol& symbol, const char* fallback_kind, std::string& out) {
  // The order of the tests decides the kind. Text comes first because a text layer without a
  // placement accepts a point and would otherwise be named CIMPointSymbol. Of the rest the first
  // match wins, so a symbol without layers or effects, which accepts all three types, becomes a
  // point symbol. When nothing fits and no fallback is given the string stays unchanged, and
  // callers tell that by its length.
  if (const Text_layer* text = only_text_layer(symbol)) {
    export_text_symbol(*text, out);
  } else if (can_render_type(symbol, Geometry::Geometry::point)) {
    export_point_symbol(symbol, out);
  } else if (can_render_type(symbol, Geometry::Geometry::polyline)) {
    export_line_symbol(symbol, out);
  } else if (can_render_type(symbol, Geometry::Geometry::polygon)) {
    export_polygon_symbol(symbol, out);
  } else if (fallback_kind != nullptr) {
    export_multi_layer_symbol(symbol, fallback_kind, out);
  }
}

}  // namespace Json_cim_writing

// Symbols ----------------------------------------------------------------------

void export_point_symbol(const Symbol& symbol, std::string& out) {
  // Here and in the two functions below the kind is written as asked, without testing whether the
  // symbol can draw it; choosing is left to write_symbol_of_its_kind or to a caller that knows the
  // kind.
  export_multi_layer_symbol(symbol, "CIMPointSymbol", out);
}

void export_line_symbol(const Symbol& symbol, std::string& out) {
  export_multi_layer_symbol(symbol, "CIMLineSymbol", out);
}

void export_polygon_symbol(const Symbol& symbol, std::string& out) {
  export_multi_layer_symbol(symbol, "CIMPolygonSymbol", out);
}

void export_text_symbol(const Text_layer& layer, std::string& out) {
  open_object("CIMTextSymbol", out);
  export_text_content(layer, out);
  out += '}';
}

void export_multi_layer_symbol(const Symbol& symbol, const char* kind, std::string& out) {
  open_object(kind, out);
  // The symbol serves as its own effect list. These effects belong to the whole symbol; those of a
  // single layer are written inside that layer's object.
  export_effects(symbol, out);
  export_layers(symbol, out);
  out += '}';
}

void export_symbol(const char* key, const std::shared_ptr<Symbol>& symbol, std::string& out,
                   const char* fallback_kind) {
  if (!symbol) return;
  // The key has to go in before it is known whether a value will follow. For the key "symbol"
  // open_member appends 10 characters: at length 100 the value starts at 110, and if the length is
  // still 110 after the call, the string is cut back to 100.
  const std::size_t mark = out.size();
  open_member(key, out);
  const std::size_t start = out.size();
  write_symbol_of_its_kind(*symbol, fallback_kind, out);
  if (out.size() == start) out.resize(mark);
}

void export_effects(const Effect_list& effects, std::string& out) {
  const unsigned count = effects.get_effect_count();
  if (count == 0) return;
  open_member("effects", out);
  out += '[';
  // An effect whose type is not in the table writes nothing, and its comma goes with it. If that
  // holds for all of them, the member remains as an empty array.
  Array_elements elements(out);
  for (unsigned i = 0; i < count; ++i) {
    elements.add([&] {
      // A null key asks for the bare object, as array elements carry no key.
      export_property_set(nullptr, effects.get_effect(i).get(), s_CIM_geometric_effects,
                          s_CIM_geometric_effect_count, out);
    });
  }
  out += ']';
}

void export_layer_effects(const Symbol_layer& layer, std::string& out) { export_effects(layer, out); }

// The effects are all that layers have in common here. The fill, stroke and marker writers call
// this straight after opening their object, so effects come before the members of the kind.
void export_layer_properties(const Symbol_layer& layer, std::string& out) { export_layer_effects(layer, out); }

// Layers -----------------------------------------------------------------------

void export_layers(const Symbol& symbol, std::string& out) {
  open_member("symbolLayers", out);
  out += '[';
  // The loop below tests i before lowering it: three layers give 2, 1, 0, and a count of 0 ends it
  // at once, before the wrapped unsigned value could be used as an index.
  Array_elements elements(out);
  // The model draws its first layer at the bottom; the document lists the top first.
  for (unsigned i = symbol.get_layer_count(); i-- > 0;)
    elements.add([&] { export_layer(symbol.get_layer(i), out); });
  out += ']';
}

void export_layer(const std::shared_ptr<Symbol_layer>& layer, std::string& out) {
  if (!layer) return;
  // Each cast relies on the layer's reported type. A type outside the switch writes nothing, and
  // the arrays that call this then drop the comma.
  switch (layer->get_symbol_layer_type()) {
    case Symbol_layer_type::fill: export_fill_layer(static_cast<const Fill_layer&>(*layer), out); return;
    case Symbol_layer_type::stroke: export_stroke_layer(static_cast<const Stroke_layer&>(*layer), out); return;
    case Symbol_layer_type::marker: export_marker_layer(static_cast<const Marker_layer&>(*layer), out); return;
    case Symbol_layer_type::text: export_text_layer(static_cast<const Text_layer&>(*layer), out); return;
    case Symbol_layer_type::group: export_group_layer(static_cast<const Group_layer&>(*layer), out); return;
  }
}

void export_fill_layer(const Fill_layer& layer, std::string& out) {
  open_object("CIMFill", out);
  export_layer_properties(layer, out);
  // A fill without a pattern is still written, as a CIMFill with no pattern member; a stroke layer
  // without a stroke vanishes altogether.
  export_pattern(layer.get_pattern(), out);
  out += '}';
}

void export_stroke_layer(const Stroke_layer& layer, std::string& out) {
  const std::shared_ptr<Stroke>& stroke = layer.get_stroke();
  // This test stands before open_object, so there is no half-written object to take back.
  if (!stroke) return;
  open_object("CIMFilledStroke", out);
  export_layer_properties(layer, out);
  export_double("width", stroke->get_width(), out);
  // A stroke given only a colour paints with the solid pattern of it: writing
  // the explicit pattern alone would lose the colour.
  export_pattern(stroke->pattern(), out);
  // Cap, join, alignment and 3D style are tokens and appear in each stroke; a width or miter limit
  // of 0 does not.
  export_enum("capStyle", s_caps, static_cast<int>(stroke->get_cap_type()), out);
  export_enum("joinStyle", s_joins, static_cast<int>(stroke->get_join_type()), out);
  export_double("miterLimit", stroke->get_miter_limit(), out);
  export_enum("alignment", s_stroke_alignments, stroke->get_alignment(), out);
  export_enum("lineStyle3D", s_line_style_3D, stroke->get_line_style_3D(), out);
  export_bool("patternFollowsStroke", stroke->get_pattern_follows_stroke(), out);
  out += '}';
}

void export_text_layer(const Text_layer& layer, std::string& out) {
  // The members are those of a CIMTextSymbol; only the type differs, and it tells a layer among
  // others from a symbol that is one text layer.
  open_object("CIMTextLayer", out);
  export_text_content(layer, out);
  out += '}';
}

void export_group_layer(const Group_layer& layer, std::string& out) {
  open_object("CIMGroupLayer", out);
  open_member("symbolLayers", out);
  out += '[';
  Array_elements elements(out);
  // A child can be a group itself: export_layer then comes back here, and each level has its own
  // Array_elements to look after its commas.
  for (const std::shared_ptr<Symbol_layer>& child : layer.layers())
    elements.add([&] { export_layer(child, out); });
  out += ']';
  export_property_set("alignment", layer.get_alignment().get(), s_alignments, s_alignment_count, out);
  out += '}';
}

void export_text_content(const Text_layer& layer, std::string& out) {
  const Font_info& font = layer.get_font();
  const Text_info& text = layer.get_text_info();
  export_string("fontFamilyName", font.family, out);
  export_string("fontStyleName", layer.get_font_style_name(), out);
  // As with the glyph of a character marker, the kind is fixed and not found by testing.
  if (const std::shared_ptr<Symbol>& fill = layer.get_fill_symbol()) {
    open_member("symbol", out);
    export_polygon_symbol(*fill, out);
  }
  // The table goes by the values of Text_horizontal_alignment, not by those of the enum in
  // Text_info, so the value is translated before the cast; the vertical one likewise.
  export_enum("horizontalAlignment", s_text_horizontal_alignment,
              static_cast<int>(to_text_h_alignment(text.horizontal_alignment)), out);
  export_enum("verticalAlignment", s_text_vertical_alignment,
              static_cast<int>(to_text_v_alignment(text.vertical_alignment)), out);
  export_enum("textCase", s_text_case, layer.get_text_case(), out);
  export_enum("textDirection", s_text_direction, static_cast<int>(layer.get_text_direction()), out);
  export_double("height", layer.get_height(), out);
  export_double("letterWidth", layer.get_letter_width(), out);
  // Strikethrough and underline are single bits of one flag word. Comparing with 0 makes a bool of
  // the masked bit, and a bit that is not set leaves no member.
  export_bool("strikethrough", (font.style_flags & Font_info::k_strikethrough) != 0, out);
  export_bool("underline", (font.style_flags & Font_info::k_underline) != 0, out);
  export_double("lineGap", layer.get_line_gap(), out);
  export_double("wordSpacing", layer.get_word_spacing(), out);
  export_double("letterSpacing", layer.get_letter_spacing(), out);
  export_double("xOffset", layer.get_x_offset(), out);
  export_double("yOffset", layer.get_y_offset(), out);
  export_double("angle", layer.get_angle(), out);
  export_string("text", layer.get_text(), out);
  export_property_set("textPlacement", layer.get_text_placement().get(), s_text_placements, s_text_placement_count,
                      out);
  export_property_set("alignment", layer.get_alignment().get(), s_alignments, s_alignment_count, out);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
