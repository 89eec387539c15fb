// The network view's source features (elements to features and back, with
// positions) and traversal (junctions, ranges around a position, the
// traversable movements out of a junction).
#include <algorithm>
#include <iterator>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

[[noreturn]] void view_sources_invalid(const char* text) {
  throw geodatabase_error(exceptions_geodatabase::invalid_argument, text);
}

// Both ends of 0 to 1 are allowed. Because the test is two positive comparisons, a NaN fails it
// too.
bool view_sources_unit(double p) { return 0.0 <= p && p <= 1.0; }

}  // namespace

// Source ids run from 0 to source_count_ - 1. Methods here that take a feature call this before
// they narrow the object id to 32 bits for the index.
void Transportation_network_view::check_source_object_(const Source_object& object, const char* operation) const {
  if (object.source_id < 0 || object.source_id >= source_count_ || object.object_id < 0) view_sources_invalid(operation);
}

std::int64_t Transportation_network_view::get_junction_for_source_object(const Source_object& object) const {
  check_source_object_(object, "Transportation_network_view::get_junction_for_source_object");
  return network_index_->get_eid_for_junction_source_oid(object.source_id, static_cast<std::int32_t>(object.object_id));
}

std::vector<std::int64_t> Transportation_network_view::get_turns_for_source_object(const Source_object& object) const {
  check_source_object_(object, "Transportation_network_view::get_turns_for_source_object");
  const std::vector<std::int32_t>& turns =
      network_index_->get_eids_for_turn_source_oid(object.source_id, static_cast<std::int32_t>(object.object_id));
  // Widened into a new vector, so the caller's list does not depend on the one the index refers
  // to.
  return std::vector<std::int64_t>(turns.begin(), turns.end());
}

std::vector<Transportation_network_view::Edge_position> Transportation_network_view::get_edges_for_source_object(
    const Source_object_position& p, bool include_hyperedges) const {
  static const char* const text = "Transportation_network_view::get_edges_for_source_object";
  check_source_object_(p.source_object, text);
  if (!view_sources_unit(p.position)) view_sources_invalid(text);
  // Both overloads decode into the member edge_infos_, so what one call finds there lasts only
  // until the next.
  network_index_->get_edge_infos_for_source_oid(p.source_object.source_id,
                                                static_cast<std::int32_t>(p.source_object.object_id),
                                                include_hyperedges, edge_infos_);
  std::vector<Edge_position> out;
  for (const auto& info : edge_infos_) {
    // Closed at both ends: a position where two edges meet belongs to both and yields four
    // entries.
    if (!(info.from_position <= p.position && p.position <= info.to_position)) continue;
    const double d = info.to_position - info.from_position;
    // An edge of no length would divide by zero, so it takes share 0 along the feature and 1
    // against it.
    double h = d > 0 ? (p.position - info.from_position) / d : 0.0;
    double g = d > 0 ? (info.to_position - p.position) / d : 1.0;
    // The smaller share is one minus the larger, so both directions add to 1.
    if (h >= 0.5) {
      g = 1.0 - h;
    } else {
      h = 1.0 - g;
    }
    // Held in 64 bits so that doubling a large 32-bit edge number cannot overflow.
    const std::int64_t k = info.edge;
    out.push_back({2 * k - 1, h});
    out.push_back({2 * k, g});
  }
  return out;
}

// The order of the range's ends picks the direction: from <= to gives edges along the feature (2k
// - 1), from > to gives edges against it (2k). Each result is the range cut to the edge's span and
// rescaled to 0 to 1 in the direction of travel.
std::vector<Transportation_network_view::Edge_range> Transportation_network_view::get_edges_for_source_object(
    const Source_object_range& range, bool include_hyperedges) const {
  static const char* const text = "Transportation_network_view::get_edges_for_source_object";
  check_source_object_(range.source_object, text);
  if (!view_sources_unit(range.from_position) || !view_sources_unit(range.to_position)) view_sources_invalid(text);
  network_index_->get_edge_infos_for_source_oid(range.source_object.source_id,
                                                static_cast<std::int32_t>(range.source_object.object_id),
                                                include_hyperedges, edge_infos_);
  std::vector<Edge_range> out;
  const double f = range.from_position, g = range.to_position;
  for (const auto& info : edge_infos_) {
    const double l = info.from_position, h = info.to_position, d = h - l;
    if (!(d > 0)) continue;  // an edge of no length along the feature holds no range
    const std::int64_t k = info.edge;
    // The comparisons are closed, so an edge that only touches the range still gives an entry of
    // no length. With the span 0.2 to 0.6, the range 0.1 to 0.4 is cut to 0.2 to 0.4 and becomes 0
    // to 0.5.
    if (f <= g && f <= h && g >= l) {
      const double f1 = std::max(f, l), g1 = std::min(g, h);
      const double t = (f1 - l) / d, u = (g1 - l) / d;
      // A share under one half is computed as one minus its complement, the same rounding as in
      // the position overload, so the two agree on the same point.
      out.push_back({2 * k - 1, t >= 0.5 ? t : 1.0 - (h - f1) / d, u >= 0.5 ? u : 1.0 - (h - g1) / d});
    } else if (f > g && g <= h && f >= l) {
      // Shares are counted down from the span's upper end here. With the span 0.2 to 0.6, the
      // range 0.5 to 0.3 becomes 0.25 to 0.75 on edge 2k.
      const double f1 = std::min(f, h), g1 = std::max(g, l);
      const double t = (h - f1) / d, u = (h - g1) / d;
      out.push_back({2 * k, t >= 0.5 ? t : 1.0 - (f1 - l) / d, u >= 0.5 ? u : 1.0 - (g1 - l) / d});
    }
  }
  return out;
}

Transportation_network_view::Source_object Transportation_network_view::get_source_object_for_junction(
    std::int64_t eid) const {
  check_eid_(Element_type::junction, eid, "Transportation_network_view::get_source_object_for_junction");
  std::int32_t source = -1, object_id = -1;
  network_index_->get_junction_source_oid(static_cast<std::int32_t>(eid), source, object_id);
  return {source, object_id};
}

Transportation_network_view::Source_object Transportation_network_view::get_source_object_for_edge(
    std::int64_t eid) const {
  check_eid_(Element_type::edge, eid, "Transportation_network_view::get_source_object_for_edge");
  std::int32_t source = -1, object_id = -1;
  // The index knows undirected edges, so both directed ids of an edge lead to the same feature.
  network_index_->get_edge_source_oid(physical_edge_(eid), source, object_id);
  return {source, object_id};
}

Transportation_network_view::Source_object Transportation_network_view::get_source_object_for_turn(
    std::int64_t eid) const {
  check_eid_(Element_type::turn, eid, "Transportation_network_view::get_source_object_for_turn");
  std::int32_t source = -1, object_id = -1;
  network_index_->get_turn_source_oid(static_cast<std::int32_t>(eid), source, object_id);
  return {source, object_id};
}

// Finds the edge's span and end junctions by way of its feature's chain. The record is returned by
// value because feature_infos_ is overwritten as soon as an edge of another feature is asked for.
Memory_mapped_network_index::Network_index::Edge_info Transportation_network_view::edge_info_(std::int32_t edge) const {
  // The ids were checked or produced by the index: a feature that does not
  // hold its own edge is the edge chains' fault.
  std::int32_t source = -1, object_id = -1;
  network_index_->get_edge_source_oid(edge, source, object_id);
  // This has to precede the cache test, since a source of -1 could otherwise match the key that
  // marks the cache as empty.
  if (source < 0) {
    network_index_->refuse_section_content(
        Memory_mapped_network_index::chain_records_section,
        "the edge chain record of edge " + std::to_string(edge) + " begins with a feature handle of no source");
  }
  // A path asks for edge after edge of one feature: its chain is decoded once.
  if (source != feature_infos_source_ || object_id != feature_infos_object_id_) {
    // The key is voided before decoding and set only afterwards. If the decode throws, the
    // half-filled list matches no later request and is decoded afresh.
    feature_infos_source_ = -1;
    // Hyperedges are included because the edge asked for may be one.
    network_index_->get_edge_infos_for_source_oid(source, object_id, true, feature_infos_);
    feature_infos_source_ = source;
    feature_infos_object_id_ = object_id;
  }
  for (const auto& info : feature_infos_) {
    if (info.edge == edge) return info;
  }
  // Reached only when the scan finds nothing. The call must not come back, as there is no record
  // to return after it.
  network_index_->refuse_section_content(
      Memory_mapped_network_index::chain_records_section,
      "edge " + std::to_string(edge) + " is not among the edges of its feature's edge chain record");
}

// Turns a share of a directed edge into a position on its feature, the inverse of
// get_edges_for_source_object. With the span 0.2 to 0.6, both 0.25 on 2k - 1 and 0.75 on 2k give
// 0.3.
double Transportation_network_view::source_position_(std::int64_t eid, double position, bool partial,
                                                     const Memory_mapped_network_index::Network_index::Edge_info& info) const {
  const bool along = direction_of_(eid) == 0;
  // An edge that is not partial is taken to span its whole feature, so info goes unread and
  // callers may pass an empty one.
  if (!partial) return along ? position : 1.0 - position;
  const double a = along ? info.from_position : info.to_position;
  const double b = along ? info.to_position : info.from_position;
  // Weighting both ends gives exactly a at 0 and exactly b at 1, where adding a scaled difference
  // to a could miss b by rounding.
  return b * position + (1.0 - position) * a;
}

Transportation_network_view::Source_object_position Transportation_network_view::get_source_object_for_edge(
    const Edge_position& p) const {
  static const char* const text = "Transportation_network_view::get_source_object_for_edge";
  check_eid_(Element_type::edge, p.eid, text);
  if (!view_sources_unit(p.position)) view_sources_invalid(text);
  const std::int32_t k = physical_edge_(p.eid);
  const Source_object object = get_source_object_for_edge(p.eid);
  // The boolean weight decides whether the feature's edge chain is needed at all; an edge that is
  // not partial is answered without decoding it.
  if (!network_index_->get_edge_boolean_weight_value(k, partial_edge_weight_)) {
    return {object, source_position_(p.eid, p.position, false, {})};
  }
  const auto info = edge_info_(k);
  return {object, source_position_(p.eid, p.position, true, info)};
}

// The input must run forward in the edge's own direction, but the result may run backward on the
// feature. With the span 0.2 to 0.6, 0.25 to 0.75 on edge 2k gives 0.5 to 0.3, which
// get_edges_for_source_object reads as travel against the feature.
Transportation_network_view::Source_object_range Transportation_network_view::get_source_object_for_edge(
    const Edge_range& r) const {
  static const char* const text = "Transportation_network_view::get_source_object_for_edge";
  check_eid_(Element_type::edge, r.eid, text);
  if (!view_sources_unit(r.from_position) || !view_sources_unit(r.to_position) || r.from_position > r.to_position) {
    view_sources_invalid(text);
  }
  const std::int32_t k = physical_edge_(r.eid);
  const Source_object object = get_source_object_for_edge(r.eid);
  if (!network_index_->get_edge_boolean_weight_value(k, partial_edge_weight_)) {
    return {object, source_position_(r.eid, r.from_position, false, {}),
            source_position_(r.eid, r.to_position, false, {})};
  }
  const auto info = edge_info_(k);
  return {object, source_position_(r.eid, r.from_position, true, info),
          source_position_(r.eid, r.to_position, true, info)};
}

std::pair<std::int64_t, std::int64_t> Transportation_network_view::get_from_to_junctions(std::int64_t eid) const {
  static const char* const text = "Transportation_network_view::get_from_to_junctions";
  check_eid_(Element_type::edge, eid, text);
  const auto info = edge_info_(physical_edge_(eid));
  // The record stores the junctions in the feature's direction; an edge against it swaps them.
  if (direction_of_(eid) == 0) return {info.from_junction, info.to_junction};
  return {info.to_junction, info.from_junction};
}

// Returns -1.0 for a junction closed by a prohibiting restriction or a barrier, otherwise its soft
// restriction factor. Callers must test for the negative value before using the result as a
// factor.
double Transportation_network_view::check_traversable_junction(std::int64_t eid) const {
  check_eid_(Element_type::junction, eid, "Transportation_network_view::junction_is_traversable");
  for (std::int32_t r : junction_prohibiting_) {
    if (is_junction_restricted_(eid, r)) return -1.0;
  }
  if (is_junction_barrier_(eid)) return -1.0;
  return get_junction_soft_restriction_penalty_factor_(eid);
}

// Asks the shorter question for movements: junction_residual_ instead of junction_prohibiting_.
// The caller tests the index record's own junction_restricted flag as well.
bool Transportation_network_view::is_adjacent_junction_traversable_(std::int64_t eid) const {
  for (std::int32_t r : junction_residual_) {
    if (is_junction_restricted_(eid, r)) return false;
  }
  return !is_junction_barrier_(eid);
}

// Finds the open stretch around a position and whether it reaches the edge's start and end. A
// closed position gives a range of no length and a factor of -1.0. The barrier ranges must be
// sorted and must not overlap. With barriers 0.3 to 0.4 and 0.7 to 0.8, position 0.1 gives 0 to
// 0.3, 0.5 gives 0.4 to 0.7, and 0.35 is closed.
Transportation_network_view::Traversable_edge_range Transportation_network_view::traversable_range_(
    std::int64_t eid, double position, const std::vector<std::int32_t>& restrictions) const {
  for (std::int32_t r : restrictions) {
    if (is_edge_restricted_(eid, r)) return {{eid, position, position}, false, false, -1.0};
  }
  const double factor = get_edge_soft_restriction_penalty_factor_(eid);
  const std::vector<Range>* list = get_edge_barrier_ranges_(eid);
  if (list == nullptr || list->empty()) return {{eid, 0.0, 1.0}, true, true, factor};
  // Strict here and in the next test: a position exactly on a barrier's end counts as inside the
  // barrier.
  if (position < list->front().from_position) return {{eid, 0.0, list->front().from_position}, true, false, factor};
  if (position > list->back().to_position) return {{eid, list->back().to_position, 1.0}, false, true, factor};
  // The search cannot run off the list, because the position is now known to be at most the last
  // barrier's to_position.
  auto it = std::find_if(list->begin(), list->end(), [&](const Range& r) { return r.to_position >= position; });
  // For the first barrier the position is already at or past its start, so the 0.0 is never
  // returned; it only keeps std::prev off the start of the list.
  const double l = it == list->begin() ? 0.0 : std::prev(it)->to_position;
  const double g = it->from_position;
  if (position < g) return {{eid, l, g}, false, false, factor};
  return {{eid, position, position}, false, false, -1.0};
}

Transportation_network_view::Traversable_edge_range Transportation_network_view::get_traversable_edge_range(
    const Edge_position& p) const {
  static const char* const text = "Transportation_network_view::get_traversable_edge_range";
  check_eid_(Element_type::edge, p.eid, text);
  if (!view_sources_unit(p.position)) view_sources_invalid(text);
  // A single edge is tested against the full edge_prohibiting_ list, while the adjacency query
  // passes edge_residual_.
  return traversable_range_(p.eid, p.position, edge_prohibiting_);
}

// Inline in both queries: a call of its own took a sixth of a plain query.
__attribute__((always_inline)) inline std::int32_t Transportation_network_view::index_adjacencies_(std::int64_t junction, std::int64_t from_edge,
                                                            std::int64_t turn_edge, bool forward,
                                                            std::int32_t max_hierarchy,
                                                            const Index_adjacency*& records) const {
  static const char* const text = "Transportation_network_view::query_traversable_adjacencies";
  check_eid_(Element_type::junction, junction, text);
  // An edge of -1 means none was given, so it skips the check that real ids must pass.
  if (from_edge != -1) check_eid_(Element_type::edge, from_edge, text);
  if (turn_edge != -1) check_eid_(Element_type::edge, turn_edge, text);
  if (max_hierarchy <= 0) view_sources_invalid(text);
  // No edge is passed to the index as edge 0 with direction along. A real edge cannot be 0, since
  // 2 * 0 - 1 would be the very -1 that means none.
  auto physical = [&](std::int64_t eid) { return eid == -1 ? 0 : physical_edge_(eid); };
  auto along = [&](std::int64_t eid) { return eid == -1 || direction_of_(eid) == 0; };
  std::int32_t count = 0;
  bool turn_restricted = false;
  network_index_->query_adjacencies(static_cast<std::int32_t>(junction), physical(from_edge), along(from_edge),
                                    physical(turn_edge), along(turn_edge), forward, max_hierarchy, count, records,
                                    turn_restricted);
  return count;
}

std::int32_t Transportation_network_view::query_plain_adjacencies_(std::int64_t junction, std::int64_t from_edge,
                                                                  std::int64_t turn_edge, bool forward,
                                                                  std::int32_t max_hierarchy,
                                                                  const Index_adjacency*& records) const {
  // A result of -1 sends the caller to checked_traversable_adjacencies_; it differs from 0, a
  // valid answer with no movements. Nothing has been checked and records is untouched in that
  // case.
  if (!plain_adjacencies_) return -1;
  return index_adjacencies_(junction, from_edge, turn_edge, forward, max_hierarchy, records);
}

// Fills out with the movements from a junction and returns their number. When plain_adjacencies_
// holds, index records are converted one for one; otherwise each is tested against residual
// restrictions and barriers, so the result can be shorter than the index's count.
std::int32_t Transportation_network_view::checked_traversable_adjacencies_(std::int64_t junction,
                                                                         std::int64_t from_edge,
                                                                         std::int64_t turn_edge, bool forward,
                                                                         std::int32_t max_hierarchy,
                                                                         std::vector<Adjacency>& out) const {
  const Index_adjacency* records = nullptr;
  std::int32_t count = 0;
  try {
    count = index_adjacencies_(junction, from_edge, turn_edge, forward, max_hierarchy, records);
  } catch (...) {
    out.clear();  // a refused query leaves no movements
    throw;
  }
  if (plain_adjacencies_) {
    // Resized without clearing first: plain_adjacency writes every field,
    // so only movements beyond the list's old size are value-initialised
    // (initialising them all, then writing them, took a tenth of a query).
    out.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) plain_adjacency(records[i], out[static_cast<std::size_t>(i)]);
    return count;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const auto& a = records[i];
    // Builds the directed id, widening first so the doubling cannot overflow: edge 7 becomes 13
    // along and 14 against.
    const std::int64_t eid = a.along ? 2 * static_cast<std::int64_t>(a.edge) - 1 : 2 * static_cast<std::int64_t>(a.edge);
    // A forward query enters the edge at its start, a backward one at its end, so that is the
    // point that has to be open.
    const Traversable_edge_range r = traversable_range_(eid, forward ? 0.0 : 1.0, edge_residual_);
    // Exact equality works because a closed position comes back as both ends of the range. An edge
    // with a barrier further on stays, cut short at that barrier.
    if (r.range.from_position == r.range.to_position) continue;
    Adjacency adjacency;
    adjacency.edge = r.range;
    adjacency.junction = a.junction;
    adjacency.turn = a.turn;
    adjacency.hierarchy = a.hierarchy;
    // The far junction can be reached only if the open stretch covers the whole edge. Otherwise
    // the movement is kept with the junction fields at their defaults.
    if (!a.junction_restricted && r.from_end_reachable && r.to_end_reachable &&
        is_adjacent_junction_traversable_(a.junction)) {
      adjacency.junction_traversable = true;
      adjacency.junction_penalty_factor = get_junction_soft_restriction_penalty_factor_(a.junction);
    }
    // Turn ids start above 0; a movement without a turn gets -1.0 and no lookup.
    adjacency.turn_penalty_factor = a.turn > 0 ? get_turn_soft_restriction_penalty_factor_(a.turn) : -1.0;
    adjacency.edge_penalty_factor = r.penalty_factor;
    out.push_back(adjacency);
  }
  return static_cast<std::int32_t>(out.size());
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
