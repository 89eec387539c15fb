// Property_set: a set type plus a short list of typed values addressed by
// property index, the common base of geometric effects, marker and text
// placements and alignments. The set owns its values; getters of references
// hand out the shared objects, not copies. No locks: one thread modifies a set
// at a time, and not while another reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// Which definition a set's values follow: effects 10–31, marker placements
/// 100–107, text placements 200–202, alignment 300. Open: a set may carry a
/// type without a definition (such sets are held and copied like any other).
using Property_set_type = std::int32_t;

/// The set type of a set that was never given one.
constexpr Property_set_type k_no_property_set_type = -1;

class Property_set {
 public:
  /// One value: its property index and the owned holder.
  struct Entry {
    int index;
    std::unique_ptr<Property> value;
  };

  Property_set() = default;
  Property_set(const Property_set&) = delete;
  Property_set& operator=(const Property_set&) = delete;
  virtual ~Property_set();

  /// A new, empty object of this object's dynamic class, owned by the caller.
  virtual Property_set* create_instance() const;

  Property_set_type get_type() const { return type_; }
  void set_type(Property_set_type type) { type_ = type; }
  const std::string& get_name() const { return name_; }
  void set_name(const std::string& name) { name_ = name; }

  /// Number of entries.
  unsigned get_property_count() const { return static_cast<unsigned>(entries_.size()); }
  /// The entry at a list position (the order indexes were first set in).
  /// Throws std::out_of_range "property index out of range" past the end.
  const Entry& get_property(unsigned position) const;
  /// The value of the entry with index; null when absent.
  const Property* get_(int index) const;

  // Typed reads. An absent index (or a value of another kind) gives the
  // kind's default: false, 0, transparent black, 0.0, empty text or list,
  // empty pointer. get_as_integer, get_as_color and get_as_RGBA read a value
  // stored by set_as_integer, set_as_color or set_as_RGBA alike.
  bool get_as_boolean(int index) const;
  int get_as_integer(int index) const;
  int get_as_color(int index) const;
  Color_RGBA get_as_RGBA(int index) const;
  double get_as_double(int index) const;
  std::string get_as_string(int index) const;
  std::vector<double> get_as_double_array(int index) const;
  std::shared_ptr<Marker> get_as_marker(int index) const;
  std::shared_ptr<Symbol> get_as_symbol(int index) const;
  std::shared_ptr<Pattern> get_as_pattern(int index) const;
  std::shared_ptr<Marker_placement> get_as_marker_placement(int index) const;

  // Typed writes: each replaces the entry with that index in place, or
  // appends one. References are shared, not copied.
  void set_as_boolean(int index, bool value);
  void set_as_integer(int index, int value);
  void set_as_color(int index, int value);
  void set_as_RGBA(int index, Color_RGBA value);
  void set_as_double(int index, double value);
  void set_as_string(int index, const std::string& value);
  void set_as_double_array(int index, std::vector<double> value);
  void set_as_marker(int index, std::shared_ptr<Marker> value);
  void set_as_symbol(int index, std::shared_ptr<Symbol> value);
  void set_as_pattern(int index, std::shared_ptr<Pattern> value);
  void set_as_marker_placement(int index, std::shared_ptr<Marker_placement> value);

  /// Takes ownership of value (not null) and stores it under index: the first
  /// entry with that index gets it (its old value destroyed, its position
  /// kept), else it is appended.
  void add_(int index, Property* value);

  /// target takes this set's type and name and a clone of each value, under
  /// the same indexes by the rule of add_; target's other entries stay.
  void copy_to(Property_set& target) const;
  /// create_instance(), then copy_to into it; owned by the caller.
  Property_set* clone() const;

 private:
  template <typename T>
  const T* find_(int index) const;

  // Set by the maker, copied by copy_to.
  Property_set_type type_ = k_no_property_set_type;
  // At most one entry per index, in the order indexes were first set.
  std::vector<Entry> entries_;
  std::string name_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
