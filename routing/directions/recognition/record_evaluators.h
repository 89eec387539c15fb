// The evaluators of a record's own fields: the record count, the edge's
// source and element ids, its positions along the edge, its road class, the
// violated restrictions and the change of height along its shape. Owned by
// the evaluators manager; they read the traversal of the last update and
// keep no caches. One thread.
#pragma once

#include <string>
#include <vector>

#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// RECORDS_COUNT: the table value is the leg's record count.
class Records_count_evaluator : public Traversal_result_access_evaluator {
 public:
  Records_count_evaluator();
  void get_table_info(int& out) override;
};

/// SID: the source id of the record's edge, of adjacent j (at the junction
/// where the record ends), of the end junction.
class Sid_evaluator : public Traversal_result_access_evaluator {
 public:
  Sid_evaluator();
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_to_junction_info;
  void get_edge_info(int record, int& out) override;
  void get_adjacent_info(int record, int adjacent, int& out) override;
  void get_to_junction_info(int record, int& out) override;
};

/// OID: the source object id of the record's edge or adjacent j; get_to_junction_info
/// (not an evaluator slot) that of the end junction.
class Oid_evaluator : public Traversal_result_access_evaluator {
 public:
  Oid_evaluator();
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, long long& out) override;
  void get_adjacent_info(int record, int adjacent, long long& out) override;
  void get_to_junction_info(int record, long long& out);
  using Evaluator_base::get_to_junction_info;
};

/// EID: the record's edge element id (negative: no edge) or adjacent j's; get_to_junction_info
/// (not an evaluator slot) the end junction's element id.
class Eid_evaluator : public Traversal_result_access_evaluator {
 public:
  Eid_evaluator();
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, long long& out) override;
  void get_adjacent_info(int record, int adjacent, long long& out) override;
  void get_to_junction_info(int record, long long& out);
  using Evaluator_base::get_to_junction_info;
};

/// POSITION_DIFFERENCE: to position minus from position, 0 without an edge.
class Position_difference_evaluator : public Traversal_result_access_evaluator {
 public:
  Position_difference_evaluator();
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;
};

/// FROM_POSITION: the record's from position along its edge, as stored.
class From_position_evaluator : public Traversal_result_access_evaluator {
 public:
  From_position_evaluator();
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;
};

/// TO_POSITION: the record's to position along its edge, as stored.
class To_position_evaluator : public Traversal_result_access_evaluator {
 public:
  To_position_evaluator();
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;
};

/// ROADGROUP: the network's road class attribute of the edge, a
/// Recognition_data::Road_class number; 0 without an edge or without the
/// attribute (index -1).
class Road_class_evaluator : public Traversal_result_access_evaluator {
 public:
  explicit Road_class_evaluator(int attribute_index);
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, int& out) override;
  /// Adjacent edges always have an element: no sign test.
  void get_adjacent_info(int record, int adjacent, int& out) override;

 private:
  int road_class_of_(long long eid) const;

  // Set in the constructor.
  const int attribute_index_;
};

/// RESTRICTIONS: the restriction names the record's edge, end junction and
/// turn violate (copies).
class Violated_restrictions_evaluator : public Traversal_result_access_evaluator {
 public:
  Violated_restrictions_evaluator();
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_to_junction_info;
  using Evaluator_base::get_turn_info;
  void get_edge_info(int record, std::vector<std::string>& out) override;
  void get_to_junction_info(int record, std::vector<std::string>& out) override;
  void get_turn_info(int record, std::vector<std::string>& out) override;
};

/// DELTA_Z: the z of the record's shape's last point minus its first; 0
/// without an edge, points or z values. Requires: eid and shape are the
/// manager's EID and SHAPE evaluators, which outlive this one.
class Delta_Z_evaluator : public Traversal_result_access_evaluator {
 public:
  Delta_Z_evaluator(Evaluator_base& eid, Evaluator_base& shape);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;

 private:
  Evaluator_base& eid_;
  Evaluator_base& shape_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
