// Field evaluators: Simple_field (one field of the source features, named
// per network source), Directed_field (the field per source and direction
// of travel, or of the junction) and Field_value_evaluator over either, with
// the factory that makes them from the style's attributes and the network's
// directions settings. Owned by the evaluators manager; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// One field of the source features, named per source index (an empty name:
/// the source has none), with the default given where no value applies.
class Simple_field {
 public:
  /// Keeps the edge list, which names the field of every source; the
  /// junction and turn lists name the same fields and are not kept.
  Simple_field(std::vector<std::string>& edge_fields, std::vector<std::string>& junction_fields,
               std::vector<std::string>& turn_fields, const Geodatabase::Row_value& default_value);

  /// The record's edge feature's value when it has one of the default's
  /// type (a null reads as the empty text, which then differs), else the
  /// default.
  const Geodatabase::Row_value& get_edge_info(const Traversal_result& traversal, int record) const;
  /// The end junction's feature's value, else the default.
  const Geodatabase::Row_value& get_junction_info(const Traversal_result& traversal, int record) const;
  /// The adjacent edge's feature's value, else the default.
  const Geodatabase::Row_value& get_adjacent_edge_info(const Traversal_result& traversal, int record,
                                                       int adjacent) const;
  const Geodatabase::Row_value& get_default() const { return default_; }

 private:
  const std::string& field_of_(std::int32_t source) const;

  const std::vector<std::string> fields_;  // per source index
  const Geodatabase::Row_value default_;
};

/// The administrative-area field of a source (the CROSSADMINBORDER field).
struct Cross_admin_border_field {
  std::string operator()(const Geodatabase::Transportation_network_definition::Directions::Source_directions& d) const {
    return d.admin_area_field_name;
  }
};

/// A field of the source features picked by the direction of travel: per
/// source index the field read along an edge's digitized direction, against
/// it, and for junctions (an empty name: the source has none).
class Directed_field {
 public:
  /// Takes over the three lists (the caller's are left empty).
  Directed_field(std::vector<std::string>& along_fields, std::vector<std::string>& against_fields,
                 std::vector<std::string>& undirected_fields, const Geodatabase::Row_value& default_value);
  virtual ~Directed_field() = default;

  /// The record's edge feature's value (along or against by the record's
  /// positions), the end junction's feature's value, the adjacent edge's
  /// feature's value; the default where the source has no field or the
  /// value is null or of another type than the default.
  const Geodatabase::Row_value& get_edge_info(const Traversal_result& traversal, int record) const;
  const Geodatabase::Row_value& get_junction_info(const Traversal_result& traversal, int record) const;
  const Geodatabase::Row_value& get_adjacent_edge_info(const Traversal_result& traversal, int record,
                                                       int adjacent) const;
  const Geodatabase::Row_value& get_default() const { return default_; }

 private:
  const Geodatabase::Row_value& checked_(const Geodatabase::Row_value& value) const;

  const std::vector<std::string> along_, against_, undirected_;  // per source index
  const Geodatabase::Row_value default_;
};

/// A style's default text as the 32-bit integer it begins with (0 when it
/// begins with none).
struct Int32_field {
  Geodatabase::Row_value operator()(const std::string& text) const;
};

/// A style's default text as a text value.
struct String_field {
  Geodatabase::Row_value operator()(const std::string& text) const { return Geodatabase::Row_value(text); }
};

/// The value of one field of the record's features, keyed by a style
/// attribute name, of the default's type. Read as text, a number is
/// written in decimal; otherwise reading a value as an int or a text
/// converts it (Row_value conversions, which throw on other types).
template <class Field>
class Field_value_evaluator : public Traversal_result_access_evaluator {
 public:
  Field_value_evaluator(const std::string& key, std::vector<std::string>& edge_fields,
                        std::vector<std::string>& junction_fields, std::vector<std::string>& turn_fields,
                        const Geodatabase::Row_value& default_value);
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_to_junction_info;
  void get_edge_info(int record, int& out) override;
  void get_edge_info(int record, std::string& out) override;
  void get_adjacent_info(int record, int adjacent, int& out) override;
  void get_adjacent_info(int record, int adjacent, std::string& out) override;
  void get_to_junction_info(int record, std::string& out) override;

 private:
  const Field field_;
};

extern template class Field_value_evaluator<Simple_field>;
extern template class Field_value_evaluator<Directed_field>;

class Field_evaluator_factory {
 public:
  using Source_directions = Geodatabase::Transportation_network_definition::Directions::Source_directions;

  /// The evaluator of the style attribute named `key` (the first of that
  /// name) over the field `field` names in each source; empty when the
  /// style has no such attribute or no source names a field.
  template <class Field_selector, class Converter>
  static std::unique_ptr<Evaluator_observer> create(const std::string& key, const Field_selector& field,
                                                    const Converter& converter,
                                                    const std::vector<Directions_configuration::Attribute>& attributes,
                                                    const std::vector<Source_directions>& source_directions) {
    const Directions_configuration::Attribute* attribute = nullptr;
    for (const Directions_configuration::Attribute& a : attributes) {
      if (a.name == key) {
        attribute = &a;
        break;
      }
    }
    if (attribute == nullptr) return nullptr;
    std::vector<std::string> names;
    bool any = false;
    for (const Source_directions& d : source_directions) {
      names.push_back(field(d));
      any = any || !names.back().empty();
    }
    if (!any) return nullptr;
    std::vector<std::string> junctions = names, turns = names;
    return std::make_unique<Field_value_evaluator<Simple_field>>(key, names, junctions, turns,
                                                                 converter(attribute->default_value));
  }

  /// One directed field evaluator per style attribute whose origin is a
  /// source field, in attribute order, keyed by the attribute's name: per
  /// source the first field mapping whose key is the origin field name
  /// gives the along, against and junction fields (none: the source has
  /// no field); the default is get_default_value_'s.
  static std::vector<std::unique_ptr<Evaluator_observer>> create_mapping_fields(
      const std::vector<Directions_configuration::Attribute>& attributes,
      const std::vector<Source_directions>& source_directions);

 private:
  /// The text as a value of `type`: the integer (int32) or number (float64)
  /// it begins with, 0 when none; the text itself for any other type.
  static void convert_(Geodatabase::Value_type type, const std::string& text, Geodatabase::Row_value& out);
  /// The attribute's default text as a value of the type its name has in
  /// the defaults table (LEVEL, valencies, angles, azimuths, LENGTH, TIME;
  /// names compared exactly), else as text.
  static void get_default_value_(const Directions_configuration::Attribute& attribute, Geodatabase::Row_value& out);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
