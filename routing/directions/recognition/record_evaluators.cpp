#include "routing/directions/recognition/record_evaluators.h"

#include <memory>

#include "geometry/model/polyline.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Record_value_type_ = Geodatabase::Value_type;
using Record_element_type_ = Geodatabase::Transportation_network_definition::Element_type;
using Record_attribute_value_ = Geodatabase::Transportation_network_definition::Attribute_value;
using Record_attribute_type_ = Geodatabase::Transportation_network_definition::Attribute_value_type;

const Traversal_result::Traversal_result_record& record_of(const Traversal_result* traversal, int record) {
  return traversal->records[static_cast<std::size_t>(record)];
}

// A network attribute value read as an integer (doubles truncated).
int record_attribute_as_int(const Record_attribute_value_& value) {
  switch (value.type) {
    case Record_attribute_type_::boolean: return value.value.boolean ? 1 : 0;
    case Record_attribute_type_::int32: return value.value.int32;
    case Record_attribute_type_::float32: return static_cast<int>(value.value.float32);
    case Record_attribute_type_::float64: return static_cast<int>(value.value.float64);
    default: return 0;
  }
}

}  // namespace

Records_count_evaluator::Records_count_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_records_count_evaluator),
                                        Record_value_type_::int32) {}

void Records_count_evaluator::get_table_info(int& out) { out = static_cast<int>(traversal()->records.size()); }

Sid_evaluator::Sid_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_sid_evaluator), Record_value_type_::int32) {}

void Sid_evaluator::get_edge_info(int record, int& out) {
  out = record_of(traversal(), record).edge_source.source_object.source_id;
}
void Sid_evaluator::get_adjacent_info(int record, int adjacent, int& out) {
  out = traversal()->get_adjacent_edge_source_info(record, adjacent).source_id;
}
void Sid_evaluator::get_to_junction_info(int record, int& out) {
  out = record_of(traversal(), record).junction_source.source_id;
}

Oid_evaluator::Oid_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_oid_evaluator), Record_value_type_::int64) {}

void Oid_evaluator::get_edge_info(int record, long long& out) {
  out = record_of(traversal(), record).edge_source.source_object.object_id;
}
void Oid_evaluator::get_adjacent_info(int record, int adjacent, long long& out) {
  out = traversal()->get_adjacent_edge_source_info(record, adjacent).object_id;
}
void Oid_evaluator::get_to_junction_info(int record, long long& out) {
  out = record_of(traversal(), record).junction_source.object_id;
}

Eid_evaluator::Eid_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_eid_evaluator), Record_value_type_::int64) {}

void Eid_evaluator::get_edge_info(int record, long long& out) { out = record_of(traversal(), record).edge.eid; }
void Eid_evaluator::get_adjacent_info(int record, int adjacent, long long& out) {
  out = traversal()->get_adjacent_edge_element_info(record, adjacent).eid;
}
void Eid_evaluator::get_to_junction_info(int record, long long& out) {
  out = record_of(traversal(), record).junction_eid;
}

Position_difference_evaluator::Position_difference_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_position_difference_evaluator),
                                        Record_value_type_::float64) {}

void Position_difference_evaluator::get_edge_info(int record, double& out) {
  const auto& edge = record_of(traversal(), record).edge;
  out = edge.eid < 0 ? 0.0 : edge.to_position - edge.from_position;
}

From_position_evaluator::From_position_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_from_position_evaluator),
                                        Record_value_type_::float64) {}

void From_position_evaluator::get_edge_info(int record, double& out) {
  out = record_of(traversal(), record).edge.from_position;
}

To_position_evaluator::To_position_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_to_position_evaluator),
                                        Record_value_type_::float64) {}

void To_position_evaluator::get_edge_info(int record, double& out) {
  out = record_of(traversal(), record).edge.to_position;
}

Road_class_evaluator::Road_class_evaluator(int attribute_index)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_road_class_evaluator),
                                        Record_value_type_::none),
      attribute_index_(attribute_index) {}

int Road_class_evaluator::road_class_of_(long long eid) const {
  if (attribute_index_ < 0) return 0;
  return record_attribute_as_int(
      traversal()->network_view->get_attribute_value(Record_element_type_::edge, eid, attribute_index_));
}

void Road_class_evaluator::get_edge_info(int record, int& out) {
  const long long eid = record_of(traversal(), record).edge.eid;
  out = eid < 0 ? 0 : road_class_of_(eid);
}

void Road_class_evaluator::get_adjacent_info(int record, int adjacent, int& out) {
  out = road_class_of_(traversal()->get_adjacent_edge_element_info(record, adjacent).eid);
}

Violated_restrictions_evaluator::Violated_restrictions_evaluator()
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_restrictions), Record_value_type_::none) {}

void Violated_restrictions_evaluator::get_edge_info(int record, std::vector<std::string>& out) {
  out = record_of(traversal(), record).edge_restriction_names;
}
void Violated_restrictions_evaluator::get_to_junction_info(int record, std::vector<std::string>& out) {
  out = record_of(traversal(), record).junction_restriction_names;
}
void Violated_restrictions_evaluator::get_turn_info(int record, std::vector<std::string>& out) {
  out = record_of(traversal(), record).turn_restriction_names;
}

Delta_Z_evaluator::Delta_Z_evaluator(Evaluator_base& eid, Evaluator_base& shape)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_delta_z_evaluator),
                                        Record_value_type_::float64),
      eid_(eid),
      shape_(shape) {}

void Delta_Z_evaluator::get_edge_info(int record, double& out) {
  out = 0.0;
  long long eid = -1;
  eid_.get_edge_info(record, eid);
  if (eid < 0) return;
  std::shared_ptr<Geometry::Polyline> shape;
  shape_.get_edge_info(record, shape);
  if (shape == nullptr || shape->get_point_count() == 0 ||
      !shape->has_attribute(Geometry::Vertex_description::Semantics::z)) {
    return;
  }
  out = shape->get_xyz(shape->get_point_count() - 1).z - shape->get_xyz(0).z;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
