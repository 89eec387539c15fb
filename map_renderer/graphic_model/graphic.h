// Graphic: the abstract graphic an application places on the map: a geometry
// drawn with a symbol, named typed attributes, an information template,
// selection, visibility, opacity, orientation and scale; Graphic_2D is the
// concrete one. Owned through shared pointers made for the concrete class. No
// lock: the holding layer serialises changes, an unheld graphic belongs to
// its creating thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "map_renderer/values/variant.h"
#include "map_renderer/view/time_extent.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Geometry {
class Geometry;
}
namespace Map_renderer {

class Graphic_2D;
class Symbol;

class Graphic {
 public:
  // Names compared byte-wise (ordinary string order).
  using Attributes = std::map<std::string, Variant>;
  using Attribute_types = std::map<std::string, Attribute_type>;

  // How the holding layer shows selection.
  enum Selection_draw_mode : int { halo = 0, selection_symbol = 1 };

  Graphic(const Graphic&) = delete;

  virtual void set_alpha(unsigned char alpha) = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void set_text_visible(bool visible) = 0;
  virtual void set_symbol(std::shared_ptr<Symbol> symbol) = 0;
  // The attributes as one JSON object text.
  virtual std::string to_JSON() const = 0;
  // A copy owned by a new shared pointer.
  virtual std::shared_ptr<Graphic> clone() const = 0;
  virtual void set_draw_index(int draw_index) = 0;
  // The graphic as the 2D graphic it is, null for any other kind: the
  // symbols ask every graphic they build for, a cast would cost more.
  virtual const Graphic_2D* as_graphic_2d() const { return nullptr; }

  int id() const { return m_id; }
  void set_id(int id) { m_id = id; }
  int draw_index() const { return m_draw_index; }
  bool visible() const { return m_visible; }
  bool text_visible() const { return m_text_visible; }
  bool selected() const { return m_selected; }
  // Sets the flag only; showing the selection is the layer's work.
  void set_selected(bool selected) { m_selected = selected; }
  bool scale_dependent() const { return m_scale_dependent; }
  unsigned char alpha() const { return m_alpha; }
  float orientation_angle() const { return m_orientation_angle; }
  float scale_factor() const { return m_scale_factor; }

  // Attributes, by exact name. get_attribute gives an empty Variant for an
  // absent name; removing an absent name changes nothing.
  const Variant& get_attribute(const std::string& name) const;
  void set_attribute(const std::string& name, const Variant& value) { m_attributes[name] = value; }
  void remove_attribute(const std::string& name) { m_attributes.erase(name); }
  // Whether the name is held, even with an empty value.
  bool has_attribute(const std::string& name) const { return m_attributes.count(name) != 0; }
  Attributes get_attributes() const { return m_attributes; }
  void set_attributes(const Attributes& attributes) { m_attributes = attributes; }

  // The own symbol pointer (null: the layer's renderer chooses one).
  std::shared_ptr<Symbol>& query_symbol() { return m_symbol; }
  // The own symbol's type code, -1 without one.
  int symbol_type() const;
  // Requires: the graphic has a symbol.
  std::shared_ptr<Symbol> symbol_copy() const;
  const std::shared_ptr<Geometry::Geometry>& geometry() const { return m_geometry; }
  // Replaces the pointer only; the holding layer rebuilds the sequences.
  void set_geometry(const std::shared_ptr<Geometry::Geometry>& geometry) { m_geometry = geometry; }
  // The geometry's type code, 0 without a geometry.
  int geometry_type() const;

  void set_info_template_name(const std::string& text) { m_info_template_name = text; }
  const std::string& info_template_name() const { return m_info_template_name; }
  void set_info_template_string(const std::string& text) { m_info_template_string = text; }
  const std::string& info_template_string() const { return m_info_template_string; }

  // The graphic's time interval: the start attribute's value, else the end
  // attribute's, as one instant moved by time_offset; unbounded (the whole
  // 64-bit range) when neither holds a value. An empty field name reads no
  // attribute. Throws the std::runtime_error of Variant::value_as_number for
  // text that is no number. The offset saturates at the 64-bit limits.
  Time_extent graphic_time(const std::string& start_field, const std::string& end_field,
                           std::int64_t time_offset) const;
  // Whether that interval meets the extent, bounds included; an unbounded
  // interval meets every extent.
  bool intersects_time_extent(const Time_extent& extent, const std::string& start_field,
                              const std::string& end_field, std::int64_t time_offset) const;

  // Reads one flat attribute object. The parser is advanced once when it has
  // not started; a current token that is then not the start of an object
  // gives an empty map. Members may come in any order; nulls and members
  // whose values are objects or arrays are passed over whole (nothing is
  // stored); a repeated name keeps its last stored value. Without types each
  // value is typed by its token (string, double, int, long long, bool);
  // with types only the names listed are stored, read as their type says.
  // Throws the parser's std::shared_ptr<Common::JSON_exception> for malformed
  // JSON or a token the type cannot be read from, and std::runtime_error
  // "invalid uuid string" for a malformed uuid.
  static Attributes attributes_from_JSON(Common::JSON_parser& parser, const Attribute_types& types);
  static Attributes attributes_from_JSON(const std::string& text, const Attribute_types& types);
  // Replace the attributes by what attributes_from_JSON reads; on a throw
  // they stay as they were.
  void from_JSON(Common::JSON_parser& parser, const Attribute_types& types);
  void from_JSON(const std::string& text, const Attribute_types& types);

 protected:
  Graphic() = default;
  ~Graphic() = default;
  // Deep copy of the other graphic's state: symbol and geometry cloned,
  // attributes, identifier, flags, templates, draw index, orientation, scale
  // and opacity copied; m_scale_dependent is not. Self-assignment does nothing.
  Graphic& operator=(const Graphic& other);

  int m_id = -1;
  int m_draw_index = 0;
  std::string m_info_template_name;
  std::string m_info_template_string;
  Attributes m_attributes;
  Variant m_empty_attribute;
  bool m_visible = true;
  bool m_text_visible = true;
  bool m_selected = false;
  bool m_scale_dependent = false;
  unsigned char m_alpha = 255;
  float m_orientation_angle = 0.0f;
  float m_scale_factor = 1.0f;
  std::shared_ptr<Symbol> m_symbol;
  std::shared_ptr<Geometry::Geometry> m_geometry;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
