// Simple_field and Field_value_evaluator<Simple_field>.
#include "routing/directions/recognition/field_value_evaluator.h"

#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

Simple_field::Simple_field(std::vector<std::string>& edge_fields, std::vector<std::string>&, std::vector<std::string>&,
                           const Geodatabase::Row_value& default_value)
    : fields_(edge_fields), default_(default_value) {}

const std::string& Simple_field::field_of_(std::int32_t source) const {
  static const std::string none;
  return source < 0 || static_cast<std::size_t>(source) >= fields_.size() ? none
                                                                          : fields_[static_cast<std::size_t>(source)];
}

const Geodatabase::Row_value& Simple_field::get_edge_info(const Traversal_result& traversal, int record) const {
  const Traversal_result::Traversal_result_record& r = traversal.records[static_cast<std::size_t>(record)];
  if (r.edge.eid < 0) return default_;
  const std::string& name = field_of_(r.edge_source.source_object.source_id);
  if (name.empty()) return default_;
  const Geodatabase::Row_value& value = traversal.get_field_value(r.edge_source.source_object, name);
  return value.is_null() || value.get_type() != default_.get_type() ? default_ : value;
}

const Geodatabase::Row_value& Simple_field::get_junction_info(const Traversal_result& traversal, int record) const {
  const Traversal_result::Traversal_result_record& r = traversal.records[static_cast<std::size_t>(record)];
  const std::string& name = field_of_(r.junction_source.source_id);
  return name.empty() ? default_ : traversal.get_field_value(r.junction_source, name);
}

const Geodatabase::Row_value& Simple_field::get_adjacent_edge_info(const Traversal_result& traversal, int record,
                                                                   int adjacent) const {
  const auto source = traversal.get_adjacent_edge_source_info(record, adjacent);
  const std::string& name = field_of_(source.source_id);
  return name.empty() ? default_ : traversal.get_field_value(source, name);
}

template <class Field>
Field_value_evaluator<Field>::Field_value_evaluator(const std::string& key, std::vector<std::string>& edge_fields,
                                                    std::vector<std::string>& junction_fields,
                                                    std::vector<std::string>& turn_fields,
                                                    const Geodatabase::Row_value& default_value)
    : Traversal_result_access_evaluator(key, default_value.get_type()),
      field_(edge_fields, junction_fields, turn_fields, default_value) {}

template <class Field>
void Field_value_evaluator<Field>::get_edge_info(int record, int& out) {
  out = static_cast<int>(field_.get_edge_info(*traversal(), record));
}

template <class Field>
void Field_value_evaluator<Field>::get_edge_info(int record, std::string& out) {
  out = static_cast<std::string>(field_.get_edge_info(*traversal(), record));
}

template <class Field>
void Field_value_evaluator<Field>::get_adjacent_info(int record, int adjacent, int& out) {
  out = static_cast<int>(field_.get_adjacent_edge_info(*traversal(), record, adjacent));
}

template <class Field>
void Field_value_evaluator<Field>::get_adjacent_info(int record, int adjacent, std::string& out) {
  out = static_cast<std::string>(field_.get_adjacent_edge_info(*traversal(), record, adjacent));
}

template <class Field>
void Field_value_evaluator<Field>::get_to_junction_info(int record, std::string& out) {
  out = static_cast<std::string>(field_.get_junction_info(*traversal(), record));
}

template class Field_value_evaluator<Simple_field>;

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
