// Traversal_result: the adjacency queries at the junction where a record
// ends, answered from the unrestricted adjacency view and cached for one
// record at a time (the directions ask many questions about one junction in
// a row). One thread at a time.
#include <limits>
#include <stdexcept>

#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Fills the cache for the record; the other queries here go through this call first. adjacencies_
// and adjacency_outgoing_ run in parallel, outgoing entries ahead of incoming ones: with three
// outgoing and two incoming edges the count is 5, and adjacent 3 and 4 are the incoming ones. A
// record whose junction_eid is -1 gets a count of 0.
int Traversal_result::get_adjacent_edge_count(int record) const {
  if (record == adjacency_record_index_) return static_cast<int>(adjacencies_.size());
  adjacencies_.clear();
  adjacency_outgoing_.clear();
  const Traversal_result_record& r = records.at(static_cast<std::size_t>(record));
  if (r.junction_eid != -1) {
    const std::int64_t own = r.edge.eid;
    // The last record has no next edge, so its incoming pass asks with -1.
    const std::int64_t next = static_cast<std::size_t>(record) + 1 < records.size()
                                  ? records[static_cast<std::size_t>(record) + 1].edge.eid
                                  : -1;
    std::vector<View::Adjacency> found;
    // Outgoing after the record's own edge, then incoming before the next
    // record's edge; an edge that starts no turns is looked at without one.
    for (int pass = 0; pass < 2; ++pass) {
      std::int64_t edge = pass == 0 ? own : next;
      if (edge > 0 &&
          adjacency_view_->get_turn_participation_type(edge) != View::Turn_participation_type::starts_turns) {
        edge = -1;
      } else if (edge <= 0) {
        edge = -1;
      }
      // Both passes share this buffer, so it must be emptied or the outgoing edges could be added
      // a second time as incoming.
      found.clear();
      adjacency_view_->query_traversable_adjacencies(r.junction_eid, edge, edge, pass == 0,
                                                     std::numeric_limits<std::int32_t>::max(), found);
      adjacencies_.insert(adjacencies_.end(), found.begin(), found.end());
      adjacency_outgoing_.insert(adjacency_outgoing_.end(), found.size(), pass == 0);
    }
  }
  adjacency_record_index_ = record;
  return static_cast<int>(adjacencies_.size());
}

// The reference points into the cache and is valid until another record is asked about. An
// adjacent outside the count, a negative one included, makes at() throw std::out_of_range.
const Traversal_result::View::Adjacency& Traversal_result::adjacency_(int record, int adjacent) const {
  get_adjacent_edge_count(record);
  return adjacencies_.at(static_cast<std::size_t>(adjacent));
}

Traversal_result::View::Edge_range Traversal_result::get_adjacent_edge_element_info(int record, int adjacent) const {
  return adjacency_(record, adjacent).edge;
}

Traversal_result::View::Source_object_range Traversal_result::get_adjacent_edge_source_range_info(int record,
                                                                                                  int adjacent) const {
  return network_view->get_source_object_for_edge(adjacency_(record, adjacent).edge);
}

Traversal_result::View::Source_object Traversal_result::get_adjacent_edge_source_info(int record, int adjacent) const {
  // Passing the bare eid selects the overload without positions; the query above passes the whole
  // edge range and gets a range back.
  return network_view->get_source_object_for_edge(adjacency_(record, adjacent).edge.eid);
}

bool Traversal_result::get_is_adjacent_edge_element_outgoing(int record, int adjacent) const {
  // Called for its effect: the flags belong to whichever record was queried last.
  get_adjacent_edge_count(record);
  return adjacency_outgoing_.at(static_cast<std::size_t>(adjacent));
}

bool Traversal_result::get_is_adjacent_edge_element_restricted(int record, int adjacent,
                                                               int restriction_attribute) const {
  using Definition = Geodatabase::Transportation_network_definition;
  // The answer is true when the edge carries the restriction or, failing that, when the
  // adjacency's turn does. The turn is not read at all for a restricted edge.
  const View::Adjacency& a = adjacency_(record, adjacent);
  const Definition::Attribute_value edge =
      network_view->get_attribute_value(Definition::Element_type::edge, a.edge.eid, restriction_attribute);
  if (edge.type != Definition::Attribute_value_type::boolean) {
    throw std::runtime_error("Invalid restriction attribute index.");
  }
  if (edge.value.boolean) return true;
  // A turn of -1 means the adjacency involves no turn, so the edge's answer stands.
  if (a.turn == -1) return false;
  const Definition::Attribute_value turn =
      network_view->get_attribute_value(Definition::Element_type::turn, a.turn, restriction_attribute);
  if (turn.type != Definition::Attribute_value_type::boolean) {
    throw std::runtime_error("Invalid restriction attribute index.");
  }
  return turn.value.boolean;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
