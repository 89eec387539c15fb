// Ruvalo::Signpost_cache: which highway sign a route passes on the way into
// each record, and what it says (exit, branches, destinations), read from
// the network's signpost feature class and signpost streets table with a few
// batched IN-list queries per route. Shared by the evaluators manager and
// the four signpost evaluators; used on the directions thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Table;
class Transportation_network;
}  // namespace Geodatabase
namespace Ruvalo {

class Traversal_result;

class Signpost_cache {
 public:
  // Fields of the signpost tables.
  static constexpr const char* s_signpost_id_field = "SignpostID";
  static constexpr const char* s_sequence_field = "Sequence";
  static constexpr const char* s_edge_fcid_field = "EdgeFCID";
  static constexpr const char* s_edge_fid_field = "EdgeFID";
  static constexpr const char* s_edge_from_pos_field = "EdgeFrmPos";
  static constexpr const char* s_edge_to_pos_field = "EdgeToPos";
  static constexpr const char* s_object_id_field = "OBJECTID";
  static constexpr const char* s_exit_name_field = "ExitName";
  static constexpr const char* s_branch_field = "Branch";
  static constexpr const char* s_toward_field = "Toward";
  static constexpr const char* s_sequence_pseudo = "New_sequence";
  static constexpr std::int64_t s_invalid_signpost_id = -1;

  /// One edge of a sign: invariant source index = the network source of
  /// the EdgeFCID table, -1 when no source has it.
  struct Signpost_definition {
    std::int64_t source_index = -1;
    std::int64_t edge_object_id = -1;
    double from_position = 0.0;
    double to_position = 0.0;
  };
  /// One sign: id 0 until first met; sequences[s] the edges of Sequence s.
  /// sequence_count is the largest Sequence + 1 (sequences holds at most as
  /// many lists as a match over the route can look at).
  struct Signpost {
    std::int64_t id = 0;
    std::vector<std::vector<Signpost_definition>> sequences;
    std::int64_t sequence_count = 0;
  };
  /// What a sign says.
  struct Signpost_data {
    std::string exit_name;
    std::vector<std::string> branches;
    std::vector<std::string> destinations;
  };

  Signpost_cache();
  Signpost_cache(const Signpost_cache&) = delete;
  Signpost_cache& operator=(const Signpost_cache&) = delete;
  ~Signpost_cache();

  /// Opens the network's signpost tables named by its directions settings
  /// and reads the streets table's range of Sequence values. False (nothing
  /// open) when either name is empty. Geodatabase errors (missing tables,
  /// an empty streets table: null statistics) propagate.
  bool initialize(const std::shared_ptr<Geodatabase::Transportation_network>& network);
  /// Sets the route of a run; it must outlive the run. Forgets every sign.
  void update(const Traversal_result& route);

  /// The sign seen on the record before `record`, or -1. Throws
  /// std::runtime_error "Route must be set before accessing signpost data."
  /// before the first update.
  std::int64_t get_signpost_id(int record);
  /// The sign's texts; empty when there is none.
  std::string get_signpost_exit(int record);
  std::vector<std::string> get_signpost_branches(int record);
  std::vector<std::string> get_signpost_destinations(int record);

 private:
  using Source_object_range = Geodatabase::Transportation_network_view::Source_object_range;

  void reset_state_();
  static std::string build_sequence_query_(const std::string& table_name);
  std::string build_signpost_topology_query_() const;
  void build_signpost_topology_cache_();
  std::int64_t recognize_signpost_(int record) const;
  static bool check_sequence_part_(const Source_object_range& range, const std::vector<Signpost_definition>& list);
  bool check_true_sequence_(int record, const Signpost& sign) const;
  bool check_first_last_(int record, const Signpost& sign) const;
  static bool check_traversed_(double range_from, double range_to, double definition_from, double definition_to);
  std::string build_signpost_data_query_();
  void build_signpost_data_cache_();
  bool get_signpost_data_(int record, const Signpost_data*& out);

  // Set by initialize.
  bool initialized_ = false;
  std::shared_ptr<Geodatabase::Transportation_network> network_;
  std::shared_ptr<Geodatabase::Table> streets_table_;
  std::shared_ptr<Geodatabase::Table> signs_table_;
  int highest_sequence_ = 0;
  // Per run: cleared by update, filled lazily.
  std::vector<std::pair<bool, std::int64_t>> record_cache_;  // (computed, sign id) per record
  bool topology_built_ = false;
  std::map<std::int64_t, Signpost> signs_;
  std::multimap<std::int64_t, std::int64_t> edge_index_;  // EdgeFID -> SignpostID, in row order
  bool data_built_ = false;
  std::map<std::int64_t, Signpost_data> sign_data_;
  const Traversal_result* route_ = nullptr;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
