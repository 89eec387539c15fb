// Renderer: the base of the objects that choose, per graphic or per row, the
// symbol that draws it and its rotation angle, with the renderer kinds, the
// factories by kind and from renderer JSON, and the JSON helpers every
// renderer's reader and writer share. Renderers are shared objects without a
// lock: layers only read an installed renderer (from any of their threads);
// a renderer is changed only before it is installed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
class JSON_writer;
}  // namespace Common
namespace Geodatabase {
class Cursor;
}
namespace Map_renderer {

class Graphic;
class Layer;
class Symbol;

// The renderer kinds; every other value, 0 included, is invalid.
enum class Renderer_type : std::int32_t {
  simple = 1,
  unique_value = 2,
  class_breaks = 3,
  dictionary = 4,
  temporal = 5
};

class Renderer {
 public:
  // How a rotation attribute is read: clockwise from north, or counter-
  // clockwise from east.
  enum Rotation_type : std::int32_t { geographic = 0, arithmetic = 1 };

  using Symbols = std::vector<std::shared_ptr<Symbol>>;
  // The set of column names a row offers.
  using Field_set = std::unordered_set<std::string>;

  virtual ~Renderer();

  // Renderer JSON. The text form reads the text with a parser of its own
  // through the parser form, which reads the object at the parser's position
  // and leaves the parser at its end (classes bring the text form in with
  // using Renderer::from_JSON). Failures throw shared Common::Exception
  // objects whose messages begin "Invalid JSON." (a bad rotation expression:
  // its own messages); members read before a failure keep their new values.
  virtual void from_JSON(const std::string& json);
  virtual void from_JSON(Common::JSON_parser& parser) = 0;
  // One object, "type" first, empty and NaN members left out.
  virtual std::string to_JSON() const = 0;
  // A deep copy of the same kind.
  virtual std::shared_ptr<Renderer> clone() const = 0;

  // The symbol of a graphic (null: nothing is drawn).
  virtual std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>& graphic) const = 0;
  // get_symbol for callers that hold the renderer non-const.
  virtual std::shared_ptr<Symbol> query_symbol(const std::shared_ptr<Graphic>& graphic);
  // The extent, in points around the anchor, that any symbol can cover.
  virtual Geometry::Envelope_2D get_symbol_envelope() const = 0;
  // Whether a change of these attributes can change a graphic's symbol or
  // angle: uses_attribute of any name (false for none).
  virtual bool uses_attributes(const std::map<std::string, Variant>& attributes) const;
  // Whether a field the renderer reads begins with the name, ignoring ASCII
  // case (the empty name matches any field); the base knows the rotation
  // fields.
  virtual bool uses_attribute(const std::string& name) const;
  // The symbol of the cursor's current row, which offers the fields named
  // in the set: a reference to a symbol the renderer holds, valid while the
  // renderer is unchanged.
  virtual const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor& row, const Field_set& fields) const = 0;
  // Appends the fields a row must offer; the base appends the rotation fields.
  virtual void query_required_fields(std::vector<std::string>& fields) const;
  // Called by a layer when it installs the renderer and when it replaces it;
  // the base does nothing.
  virtual void on_bind_to_layer(const std::shared_ptr<Layer>& layer);
  virtual void on_unbind_from_layer(const std::shared_ptr<Layer>& layer);
  // Append every symbol the renderer can hand out.
  virtual void get_symbols_(Symbols& symbols) const = 0;
  virtual void query_symbols_(Symbols& symbols) = 0;

  // An empty renderer of the kind. Throws "Invalid renderer type." for an
  // invalid kind, and for a kind whose class is not linked into the program
  // (dictionary, which registers itself from the military library).
  static std::shared_ptr<Renderer> create(Renderer_type type);
  // Makes a kind whose class lives in a library above this one known to the
  // factories: its maker, which returns a new empty renderer of that kind.
  // Meant for start-up; a later registration replaces the earlier one. The
  // kinds made here cannot be replaced (nothing happens).
  using Maker = std::shared_ptr<Renderer> (*)();
  static void register_maker(Renderer_type type, Maker maker);
  // The renderer the JSON object at the parser's position names by "type",
  // read by its class (the parser then stands at the object's end). Null,
  // and the parser not moved, for JSON that is no object, an object without
  // a usable "type" or one whose "type" names no renderer made here.
  static std::shared_ptr<Renderer> create(Common::JSON_parser& parser);
  static std::shared_ptr<Renderer> create(const std::string& json);
  // "simple", "uniqueValue", "classBreaks"; any other token throws
  // "Unrecognized renderer type.".
  static Renderer_type type_from_string(const std::string& token);

  Renderer_type renderer_type() const { return renderer_type_; }
  Rotation_type rotation_type() const { return rotation_type_; }
  void set_rotation_type(Rotation_type type) { rotation_type_ = type; }
  // Exactly "arithmetic" gives arithmetic, any other text geographic.
  void set_rotation_type(const std::string& token);
  const std::string& rotation_expression() const { return rotation_expression_; }
  // Stores the text and parses the field names in square brackets out of
  // it. A '[' without a later ']', or a '[' inside a name, throws; the text
  // stays stored and the fields hold the names parsed before the error.
  void set_rotation_expression(std::string expression);
  const std::vector<std::string>& rotation_fields() const { return rotation_fields_; }

  // The angle in degrees in [0, 360) (NaN stays NaN) that the first
  // rotation field gives a graphic or the cursor's current row; 0 without a
  // graphic, a rotation field or a value. Text that is no number: what
  // Variant's conversion does.
  float evaluate_rotation_expression(const std::shared_ptr<Graphic>& graphic) const;
  float evaluate_rotation_expression(const Geodatabase::Cursor& row) const;

 protected:
  explicit Renderer(Renderer_type type) : renderer_type_(type) {}
  // Copy and assignment take the rotation type and expression and parse the
  // fields again; the kind stays that of the constructor.
  Renderer(const Renderer& other);
  Renderer& operator=(const Renderer& other);

  // Whether a name matches a field by the bounded case-insensitive rule.
  static bool name_matches_(const std::string& field, const std::string& name);
  // Appends the non-null symbols of a table's entries (members named
  // symbol) in its order, then the default symbol when there is one.
  template <class Entries>
  static void append_symbols_(const Entries& entries, const std::shared_ptr<Symbol>& default_symbol, Symbols& symbols) {
    for (const auto& entry : entries) {
      if (entry.second.symbol) symbols.push_back(entry.second.symbol);
    }
    if (default_symbol) symbols.push_back(default_symbol);
  }
  // The box with all bounds 0 merged with the symbols' inflate envelopes.
  static Geometry::Envelope_2D merged_envelope_(const Symbols& symbols);

  // Reads "rotationType" or "rotationExpression" at the parser (which stands
  // at the member's value); false for any other member.
  bool read_rotation_member_(const std::string& name, Common::JSON_parser& parser);
  // Writes "rotationType" and "rotationExpression" when the expression is
  // non-empty.
  void write_rotation_(Common::JSON_writer& writer) const;

 private:
  void parse_rotate_expression_();
  float normalized_angle_(float value) const;

  Renderer_type renderer_type_;
  Rotation_type rotation_type_ = geographic;
  std::string rotation_expression_;
  std::vector<std::string> rotation_fields_;
};

// The helpers of the renderers' JSON readers and writers. A member whose
// value is not of the kind the reader wants is skipped whole, so that its
// children are never read as the renderer's own members.
namespace Renderer_JSON {

// Renderers write their numbers with 17 significant digits.
constexpr int k_precision = 17;

// Advances a parser without a current token once; throws "Invalid JSON.
// Current token is not a start object" unless it then stands at an object.
void begin_object(Common::JSON_parser& parser, const char* where);
// The string value at the parser; false (value skipped) for another kind.
bool read_string(Common::JSON_parser& parser, std::string& value);
// The number value at the parser; false (value skipped) for another kind.
bool read_number(Common::JSON_parser& parser, double& value);
// The symbol the factory makes of the value (null when it makes none); the
// parser is left at the value's end either way.
std::shared_ptr<Symbol> read_symbol(Common::JSON_parser& parser);
// Passes over the remaining members of the object, to its end.
void skip_members(Common::JSON_parser& parser);

// Members written only when they hold something: non-empty text, a finite
// number, a symbol whose own JSON is non-empty (inserted as JSON).
void write_string(Common::JSON_writer& writer, const char* name, const std::string& value);
void write_number(Common::JSON_writer& writer, const char* name, double value);
void write_symbol(Common::JSON_writer& writer, const char* name, const std::shared_ptr<Symbol>& symbol);

}  // namespace Renderer_JSON

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
