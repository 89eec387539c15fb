// Ruvalo::Traversal_result: one solved path between two consecutive stops,
// as turn/edge/junction records with their costs per cost attribute, and the
// field values of the source features it touches, read in one IN-list query
// per source when an editing cycle ends. Owns a second, unrestricted view of
// the network for adjacency lists; the solve's view is borrowed and must
// outlive it. One thread at a time (const queries fill caches).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Polyline;
struct Point_2D;
}  // namespace Geometry
namespace Ruvalo {

class Traversal_result {
 public:
  using View = Geodatabase::Transportation_network_view;

  /// One step of the path, travelled turn, edge, junction. Absent elements
  /// have -1 ids and 0.0 costs; every cost vector has one entry per cost
  /// attribute of the editing cycle.
  struct Traversal_result_record {
    std::int64_t junction_eid = -1;
    std::int64_t turn_eid = -1;
    View::Edge_range edge{-1, 0.0, 1.0};
    View::Source_object junction_source;
    View::Source_object turn_source;
    View::Source_object_range edge_source{{-1, -1}, -1.0, -1.0};
    std::vector<double> junction_costs;
    std::vector<double> turn_costs;
    std::vector<double> edge_costs;
    std::vector<std::string> junction_restriction_names;
    std::vector<std::string> turn_restriction_names;
    std::vector<std::string> edge_restriction_names;
  };

  /// distances[j]: planar length along a shape from its first vertex to
  /// vertex j + 1; length: the shape's planar length.
  struct Vertex_distances {
    std::vector<double> distances;
    double length = 0.0;
  };

  using Field_values = std::unordered_map<std::string, Geodatabase::Row_value>;
  using Source_field_values = std::unordered_map<std::int64_t, Field_values>;

  /// Borrows the view; makes the adjacency view (policy 3, nothing else).
  explicit Traversal_result(const View& view);
  Traversal_result(const Traversal_result&) = delete;
  Traversal_result& operator=(const Traversal_result&) = delete;
  ~Traversal_result();

  /// Begins a path with these cost attributes (a name given twice keeps its
  /// last index); forgets the previous path's records and field values.
  void start_editing(const std::vector<std::string>& cost_attribute_names);
  /// Appends a record and queues its edge's feature for the field read.
  void add_record(const Traversal_result_record& record);
  /// Queues the feature of an adjacent edge for the field read.
  void add_adjacent_record(const View::Source_object& source_object);
  /// Ends the path: stores the totals and reads the queued features' object
  /// id, shape and directions fields, one query per source. Geodatabase
  /// errors pass through; sources read before the failing one keep theirs.
  void stop_editing(const std::vector<double>& total_costs_of_path);

  /// The index of a cost attribute of the editing cycle; a name the cycle
  /// was not given throws std::runtime_error "Invalid cost attribute name.".
  int get_attribute_index(const std::string& name) const;
  /// The cached values of a source feature of the records (adjacent: of
  /// the adjacent edges); null when the feature was not read.
  const Field_values* get_cached_field_values(std::int32_t source, std::int64_t object_id, bool adjacent) const;
  /// The open or closed IN list of a source ("" when nothing is queued).
  const std::string& get_source_where_clause(std::int32_t source, bool adjacent) const;

  /// The adjacencies at the junction where a record ends, from the
  /// unrestricted adjacency view: those leaving it after the record's own
  /// edge (outgoing), then those arriving before the next record's edge. One
  /// record's list is cached; asking for another replaces it. Requires: a
  /// valid record index; adjacency indexes below the count (else
  /// std::out_of_range).
  int get_adjacent_edge_count(int record) const;
  View::Edge_range get_adjacent_edge_element_info(int record, int adjacent) const;
  View::Source_object_range get_adjacent_edge_source_range_info(int record, int adjacent) const;
  View::Source_object get_adjacent_edge_source_info(int record, int adjacent) const;
  bool get_is_adjacent_edge_element_outgoing(int record, int adjacent) const;
  /// Whether the adjacent edge, or the turn onto it, is restricted by a
  /// restriction attribute (a network attribute index). A value that is not
  /// boolean throws std::runtime_error "Invalid restriction attribute index.".
  bool get_is_adjacent_edge_element_restricted(int record, int adjacent, int restriction_attribute) const;

  /// A field of a source feature: from the batched caches of the records'
  /// or the adjacent edges' features, else read as one row (the reference
  /// then holds until the next uncached read). A null column is the text
  /// "". No row: std::runtime_error "Unable to retrieve the requested
  /// source object information", or, for a feature the network's index
  /// holds an element of, the network's geodatabase_error 93 naming the
  /// table, the object id and the geodatabase file (the files disagree).
  const Geodatabase::Row_value& get_field_value(const View::Source_object& object, const std::string& field) const;
  const Geodatabase::Row_value& get_adjacent_edge_field_value(int record, int adjacent, const std::string& field) const;

  /// The part of a record's edge (or of adjacent `adjacent` at its end)
  /// that the route covers, in travel direction, into `out` (emptied, or
  /// replaced for a multipart shape). With measures, M runs from m_from at
  /// the start of travel to m_to at its end by distance travelled; the
  /// first vertex always carries M = m_from. Requires: the record has an
  /// edge (a source index >= 0). Field read errors propagate; a shape that
  /// is no polyline throws std::invalid_argument, or, stored in a field of
  /// polylines, the geodatabase's corrupt-data error (code 9 naming table,
  /// object id, field and file).
  void get_partial_edge_geometry(int record, std::shared_ptr<Geometry::Polyline>& out, bool with_measures,
                                 double m_from, double m_to) const;
  void get_partial_edge_geometry(int record, int adjacent, std::shared_ptr<Geometry::Polyline>& out,
                                 bool with_measures, double m_from, double m_to) const;
  /// a + (b - a) * (distance - distance_at_a) / segment_length.
  static void calculate_sub_curve_point(const Geometry::Point_2D& a, const Geometry::Point_2D& b, double distance,
                                        double distance_at_a, double segment_length, Geometry::Point_2D& out);

  std::vector<Traversal_result_record> records;
  std::vector<double> total_costs;
  const View* network_view;

 private:
  const View::Adjacency& adjacency_(int record, int adjacent) const;
  std::string shape_field_name_(std::int32_t source) const;
  // The failures of a feature's row read, off the paths that succeed.
  [[noreturn]] void refuse_missing_row_(const View::Source_object& object) const;
  [[noreturn]] void refuse_shape_(const View::Source_object& object) const;
  std::string geodatabase_file_() const;
  void get_partial_edge_geometry_(View::Source_object_range range, const std::shared_ptr<Geometry::Geometry>& shape,
                                  std::shared_ptr<Geometry::Polyline>& out, bool with_measures, double m_from,
                                  double m_to) const;
  void update_source_where_clause(const View::Source_object& object);
  void update_adjacent_source_where_clause(const View::Source_object& object);
  void queue_source_object_(const View::Source_object& object, std::vector<std::string>& clauses,
                            std::vector<std::set<std::int64_t>>& ids);
  void read_source_fields_(std::int32_t source, bool adjacent);
  static void append_field_name(const std::string& name, std::vector<std::string>& names, std::string& subfields);
  static void append_direction_fields(
      const Geodatabase::Transportation_network_definition::Directions::Source_directions& directions,
      std::vector<std::string>& names, std::string& subfields);

  std::unordered_map<std::string, int> attribute_indexes_;
  std::unique_ptr<View> adjacency_view_;
  // The adjacency cache of the record queries; changed by const queries.
  mutable int adjacency_record_index_ = -1;
  mutable std::vector<View::Adjacency> adjacencies_;
  mutable std::vector<bool> adjacency_outgoing_;
  // Per source index, sized at construction to the definition's sources.
  std::vector<std::string> source_where_clauses_;
  std::vector<std::set<std::int64_t>> source_object_ids_;
  std::vector<Source_field_values> source_field_values_;
  std::vector<std::string> adjacent_source_where_clauses_;
  std::vector<std::set<std::int64_t>> adjacent_source_object_ids_;
  std::vector<Source_field_values> adjacent_source_field_values_;
  std::unordered_map<std::int32_t, std::string> shape_field_names_;
  mutable std::unordered_map<std::int32_t, std::unordered_map<std::int64_t, Vertex_distances>> vertex_distances_;
  mutable Geodatabase::Row_value field_value_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
