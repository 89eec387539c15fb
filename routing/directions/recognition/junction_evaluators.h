// The evaluators of the junction at the end of each record: ADJACENCIES
// (the other edges there, incoming and outgoing, allowed and restricted by
// the route's restriction attributes), FROMVALENCY and TOVALENCY (the ways
// onward), ONEWAY and FORK_SIDE. Owned by the evaluators manager; one thread.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "routing/directions/core/outgoing_adjacents_access.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// The network attribute indexes of the route's active restrictions: the
/// restriction attributes whose names the settings list, in network order.
std::vector<int> active_restriction_indexes(const Evaluators_manager::Evaluators_settings& settings);

/// ADJACENCIES: the adjacent edges at the junction where a record ends,
/// the way back along the record's edge and the next record's edge entered
/// backwards left out, one edge per source feature and direction.
class Adjacencies_evaluator : public Traversal_result_access_evaluator, public Outgoing_adjacents_access {
 public:
  Adjacencies_evaluator();
  using Evaluator_base::get_edge_info;
  /// The number of outgoing edges, allowed and restricted.
  void get_edge_info(int record, int& out) override;
  /// Appends the outgoing adjacent indexes to `out` and sorts it.
  void get_edge_info(int record, std::vector<int>& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

  /// Adjacent indexes (of `record`) that leave its end junction. Virtual,
  /// as the fork side and the text tokens read a junction through them.
  const std::vector<int>& get_outgoing_adjacents(int record, bool allowed) override;
  /// Adjacent indexes (of record - 1) that lead into the junction where
  /// `record` begins; empty for record 0.
  virtual const std::vector<int>& get_incoming_adjacents(int record, bool allowed);

 private:
  using Seen_map_ = std::map<std::int64_t, std::pair<bool, bool>>;  // object id -> (along, against) seen
  // The adjacent indexes at the junction where one record ends.
  struct Junction_adjacents_ {
    bool computed = false;
    std::vector<int> incoming_allowed, incoming_restricted, outgoing_allowed, outgoing_restricted;
  };
  const Junction_adjacents_& get_adjacencies_(int record);
  void add_adjacency_(int record, int adjacent, Seen_map_& seen, std::vector<int>& allowed,
                      std::vector<int>& restricted);
  bool is_restricted_adjacency_(int record, int adjacent) const;

  // Set by each update.
  std::vector<int> restriction_indexes_;
  // One entry per record of the leg, each worked out on first use: the
  // recognizers, the results evaluator and the texts ask the same junctions
  // in different orders, and the traversal keeps one junction only.
  std::vector<Junction_adjacents_> junctions_;
};

/// FROMVALENCY (is_from): 1 at record 0, else ADJACENCIES of r - 1;
/// TOVALENCY: ADJACENCIES of r.
class Valency_evaluator : public Evaluator_observer {
 public:
  Valency_evaluator(Evaluator_base& adjacencies, bool is_from);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, int& out) override;

 private:
  Evaluator_base& adjacencies_;
  const bool is_from_;
};

/// ONEWAY: the edge may be travelled in its direction and not against it
/// under the route's active restrictions (false without any).
class Oneway_fact_evaluator : public Traversal_result_access_evaluator {
 public:
  Oneway_fact_evaluator();
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, bool& out) override;
  void get_adjacent_info(int record, int adjacent, bool& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  bool is_oneway_(std::int64_t eid) const;
  bool is_restricted_(std::int64_t eid) const;

  std::vector<int> restriction_indexes_;  // set by each update
};

/// FORK_SIDE: the side (Recognition_result::Fork_side as int) on which the
/// route continues where the junction before a record splits into branches
/// within 45 degrees of each other; 4 (no fork) otherwise and at record 0.
class Fork_side_evaluator : public Traversal_result_access_evaluator {
 public:
  Fork_side_evaluator(Evaluator_base& turn_angle, Adjacencies_evaluator& adjacencies);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, int& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  using Fork_side = Recognition_result::Fork_side;
  Fork_side get_fork_side_(int record);
  static Fork_side get_side_(int left_count, int right_count);

  Evaluator_base& turn_angle_;
  Adjacencies_evaluator& adjacencies_;
  // (computed, side) per record, memoized until the next update.
  std::vector<std::pair<bool, Fork_side>> fork_sides_{{true, Fork_side::no_fork}};
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
