// Ruvalo::Signpost_cache. The IN lists hold only decimal integers and the
// fixed field names; the table name of the statistics query is quoted as an
// identifier, so no stored name can change what the SQL does.
#include "routing/directions/recognition/signpost_cache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

constexpr double signpost_position_tolerance_ = 1e-6;
constexpr const char* signpost_route_not_set_ = "Route must be set before accessing signpost data.";
constexpr const char* signpost_in_ = " IN (";
constexpr const char* signpost_separator_ = ",";
constexpr const char* signpost_close_ = ")";
constexpr const char* signpost_and_ = " AND ";
constexpr const char* signpost_direction_suffix_ = "Dir";
// Records after the sign's first edge within which its exit edge may lie
// (signs whose sequences start at 0).
constexpr int signpost_first_last_reach_ = 10;

template <typename Integer>
std::string signpost_in_list_(const std::string& field, const std::vector<Integer>& values) {
  std::string text = field + signpost_in_;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += signpost_separator_;
    text += std::to_string(values[i]);
  }
  return text + signpost_close_;
}

int signpost_sign_(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

std::string signpost_text_(const Geodatabase::Cursor& cursor, const std::string& field) {
  Geodatabase::Bound_row_value& value = cursor[field];
  return value.is_null() ? std::string() : static_cast<std::string>(value);
}

}  // namespace

Signpost_cache::Signpost_cache() = default;
Signpost_cache::~Signpost_cache() = default;

void Signpost_cache::reset_state_() {
  initialized_ = false;
  topology_built_ = false;
  data_built_ = false;
  record_cache_.clear();
  signs_.clear();
  edge_index_.clear();
  sign_data_.clear();
  highest_sequence_ = 0;
}

std::string Signpost_cache::build_sequence_query_(const std::string& table_name) {
  const std::string table = Geodatabase::quote_identifier(table_name);
  const std::string part = std::string("SELECT") + " MIN(" + s_sequence_field + ") AS " + s_sequence_pseudo + " FROM " +
                           table + " UNION ALL " + "SELECT" + " MAX(" + s_sequence_field + ") AS " + s_sequence_pseudo +
                           " FROM " + table;
  return part;
}

bool Signpost_cache::initialize(const std::shared_ptr<Geodatabase::Transportation_network>& network) {
  if (initialized_) reset_state_();
  streets_table_.reset();
  signs_table_.reset();
  network_.reset();
  const auto& directions = network->get_definition().get_directions();
  if (directions.signpost_feature_class_name.empty() || directions.signpost_streets_table_name.empty()) {
    return initialized_;
  }
  const std::shared_ptr<Geodatabase::Database> database = network->get_database();
  streets_table_ = database->open<Geodatabase::Table>(directions.signpost_streets_table_name);
  signs_table_ = database->open<Geodatabase::Table>(directions.signpost_feature_class_name);
  Geodatabase::Cursor cursor = database->query(build_sequence_query_(directions.signpost_streets_table_name));
  int highest = 0;
  if (cursor.next() && static_cast<int>(cursor[s_sequence_pseudo]) != 0 && cursor.next()) {
    highest = static_cast<int>(cursor[s_sequence_pseudo]);
  }
  highest_sequence_ = highest;
  network_ = network;
  initialized_ = true;
  return true;
}

void Signpost_cache::update(const Traversal_result& route) {
  record_cache_.assign(route.records.size(), {false, s_invalid_signpost_id});
  signs_.clear();
  edge_index_.clear();
  sign_data_.clear();
  topology_built_ = false;
  data_built_ = false;
  route_ = &route;
}

std::string Signpost_cache::build_signpost_topology_query_() const {
  std::vector<std::int64_t> features, tables;
  for (const Traversal_result::Traversal_result_record& record : route_->records) {
    if (record.edge_source.source_object.source_id < 0) continue;
    features.push_back(record.edge_source.source_object.object_id);
    tables.push_back(network_->get_table_id_for_source(record.edge_source.source_object.source_id));
  }
  return signpost_in_list_(s_edge_fid_field, features) + signpost_and_ + "+" +
         signpost_in_list_(s_edge_fcid_field, tables);
}

void Signpost_cache::build_signpost_topology_cache_() {
  // Built whole each time, so that a failed build leaves nothing half-read.
  signs_.clear();
  edge_index_.clear();
  Geodatabase::Query_filter filter;
  filter.set_where_clause(build_signpost_topology_query_());
  std::vector<std::int64_t> sign_ids;
  {
    Geodatabase::Cursor cursor = streets_table_->query(filter);
    while (cursor.next()) {
      const std::int64_t id = static_cast<long long>(cursor[s_signpost_id_field]);
      Signpost& sign = signs_[id];
      if (sign.id != id) {
        sign.id = id;
        sign_ids.push_back(id);
      }
    }
  }
  // A sign's lists beyond the route's length can never be matched: they
  // are counted, not kept, so a stored Sequence cannot size memory.
  const std::int64_t kept_lists = static_cast<std::int64_t>(route_->records.size()) + 2;
  filter.set_where_clause(signpost_in_list_(s_signpost_id_field, sign_ids));
  Geodatabase::Cursor cursor = streets_table_->query(filter);
  while (cursor.next()) {
    const std::int64_t id = static_cast<long long>(cursor[s_signpost_id_field]);
    Signpost& sign = signs_[id];
    const std::int64_t sequence = static_cast<long long>(cursor[s_sequence_field]);
    Signpost_definition definition;
    const std::int64_t table_id = static_cast<long long>(cursor[s_edge_fcid_field]);
    definition.source_index = network_->get_source_index_for_table(table_id);
    definition.edge_object_id = static_cast<long long>(cursor[s_edge_fid_field]);
    definition.from_position = static_cast<double>(cursor[s_edge_from_pos_field]);
    definition.to_position = static_cast<double>(cursor[s_edge_to_pos_field]);
    edge_index_.emplace(definition.edge_object_id, id);
    if (sequence < 0) continue;  // names no position in the sign's sequence
    sign.sequence_count = std::max(sign.sequence_count, sequence + 1);
    if (sequence >= kept_lists) continue;
    if (static_cast<std::size_t>(sequence) >= sign.sequences.size()) {
      sign.sequences.resize(static_cast<std::size_t>(sequence) + 1);
    }
    sign.sequences[static_cast<std::size_t>(sequence)].push_back(definition);
  }
}

std::int64_t Signpost_cache::get_signpost_id(int record) {
  if (route_ == nullptr) throw std::runtime_error(signpost_route_not_set_);
  if (record == 0 || !initialized_) return s_invalid_signpost_id;
  if (!topology_built_) {
    build_signpost_topology_cache_();
    topology_built_ = true;
  }
  std::pair<bool, std::int64_t>& entry = record_cache_[static_cast<std::size_t>(record)];
  if (!entry.first) entry = {true, recognize_signpost_(record)};
  return entry.second;
}

std::int64_t Signpost_cache::recognize_signpost_(int record) const {
  const int previous = record - 1;
  const Source_object_range& range = route_->records[static_cast<std::size_t>(previous)].edge_source;
  if (range.source_object.source_id < 0) return s_invalid_signpost_id;
  const auto candidates = edge_index_.equal_range(range.source_object.object_id);
  for (auto it = candidates.first; it != candidates.second; ++it) {
    const auto found = signs_.find(it->second);
    if (found == signs_.end()) continue;
    const Signpost& sign = found->second;
    if (sign.sequence_count < 2 || sign.sequences.size() < 2) continue;
    if (!check_sequence_part_(range, sign.sequences[1])) continue;
    const bool matched =
        highest_sequence_ <= 0 ? check_first_last_(previous, sign) : check_true_sequence_(previous, sign);
    if (matched) return sign.id;
  }
  return s_invalid_signpost_id;
}

bool Signpost_cache::check_sequence_part_(const Source_object_range& range,
                                          const std::vector<Signpost_definition>& list) {
  for (const Signpost_definition& definition : list) {
    if (definition.source_index != range.source_object.source_id) continue;
    return check_traversed_(range.from_position, range.to_position, definition.from_position, definition.to_position) &&
           definition.edge_object_id == range.source_object.object_id;
  }
  return false;
}

bool Signpost_cache::check_traversed_(double rf, double rt, double df, double dt) {
  int expected = 0;
  if (std::abs(rt - df) < signpost_position_tolerance_ || std::abs(rf - dt) < signpost_position_tolerance_) {
    expected = signpost_sign_(df - dt);
  } else if (std::abs(rt - dt) < signpost_position_tolerance_ || std::abs(rf - df) < signpost_position_tolerance_) {
    expected = signpost_sign_(dt - df);
  } else {
    return false;
  }
  return expected == signpost_sign_(rt - rf);
}

bool Signpost_cache::check_true_sequence_(int record, const Signpost& sign) const {
  const std::int64_t n = sign.sequence_count;
  if (n <= 2) return false;
  if (static_cast<std::int64_t>(route_->records.size()) < record + n - 1) return false;
  // Within the route's length every list is kept (see the topology build).
  for (std::int64_t k = 2; k <= n - 1; ++k) {
    const std::size_t list = static_cast<std::size_t>(k);
    if (list >= sign.sequences.size()) return false;
    if (!check_sequence_part_(route_->records[static_cast<std::size_t>(record + k - 1)].edge_source,
                              sign.sequences[list])) {
      return false;
    }
  }
  return true;
}

bool Signpost_cache::check_first_last_(int record, const Signpost& sign) const {
  if (sign.sequences.empty() || sign.sequences[0].empty()) return false;
  const int last = std::min(record + signpost_first_last_reach_, static_cast<int>(route_->records.size()) - 1);
  for (int r = record + 1; r <= last; ++r) {
    if (check_sequence_part_(route_->records[static_cast<std::size_t>(r)].edge_source, sign.sequences[0])) return true;
  }
  return false;
}

std::string Signpost_cache::build_signpost_data_query_() {
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < route_->records.size(); ++i) {
    const std::int64_t id = get_signpost_id(static_cast<int>(i));
    if (id > 0) ids.push_back(id);
  }
  return signpost_in_list_(s_object_id_field, ids);
}

void Signpost_cache::build_signpost_data_cache_() {
  sign_data_.clear();
  Geodatabase::Query_filter filter;
  filter.set_where_clause(build_signpost_data_query_());
  Geodatabase::Cursor cursor = signs_table_->query(filter);
  const std::vector<Geodatabase::Field_definition> fields = cursor.describe();
  const auto has_field = [&fields](const std::string& name) {
    return std::any_of(fields.begin(), fields.end(),
                       [&name](const Geodatabase::Field_definition& f) { return f.get_name() == name; });
  };
  std::vector<std::pair<std::string, std::string>> branch_fields;
  for (int i = 0;; ++i) {
    const std::string branch = s_branch_field + std::to_string(i);
    const std::string direction = branch + signpost_direction_suffix_;
    if (!has_field(branch) || !has_field(direction)) break;
    branch_fields.emplace_back(branch, direction);
  }
  std::vector<std::string> toward_fields;
  for (int i = 0;; ++i) {
    const std::string toward = s_toward_field + std::to_string(i);
    if (!has_field(toward)) break;
    toward_fields.push_back(toward);
  }
  while (cursor.next()) {
    Signpost_data data;
    data.exit_name = signpost_text_(cursor, s_exit_name_field);
    for (const auto& pair : branch_fields) {
      const std::string branch = signpost_text_(cursor, pair.first);
      const std::string direction = signpost_text_(cursor, pair.second);
      data.branches.push_back(!branch.empty() && !direction.empty() ? branch + " " + direction : branch);
    }
    for (const std::string& field : toward_fields) data.destinations.push_back(signpost_text_(cursor, field));
    const std::int64_t id = static_cast<long long>(cursor[s_object_id_field]);
    sign_data_.emplace(id, std::move(data));
  }
}

bool Signpost_cache::get_signpost_data_(int record, const Signpost_data*& out) {
  if (!data_built_) {
    build_signpost_data_cache_();
    data_built_ = true;
  }
  const auto found = sign_data_.find(get_signpost_id(record));
  if (found == sign_data_.end()) return false;
  out = &found->second;
  return true;
}

std::string Signpost_cache::get_signpost_exit(int record) {
  const Signpost_data* data = nullptr;
  return initialized_ && get_signpost_data_(record, data) ? data->exit_name : std::string();
}

std::vector<std::string> Signpost_cache::get_signpost_branches(int record) {
  const Signpost_data* data = nullptr;
  return initialized_ && get_signpost_data_(record, data) ? data->branches : std::vector<std::string>();
}

std::vector<std::string> Signpost_cache::get_signpost_destinations(int record) {
  const Signpost_data* data = nullptr;
  return initialized_ && get_signpost_data_(record, data) ? data->destinations : std::vector<std::string>();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
