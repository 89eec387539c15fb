// Topo_graph's parentage: a walk across the faces instead of the plane
// sweep. From the outer face, crossing an edge changes a face's value by
// what the edge carries: in the plain mode the bits of the geometries that
// own it come from the side their boundary runs along and the others stay;
// under the fill rules the edge adds its winding count or flips the parity.
// One pass over the half-edges labels every face. The sweep remains for
// what the walk cannot settle alike (isolated clusters, faces of no area,
// faces first met along an edge with the same face on both sides, values
// that disagree, a later piece the scan for the edge on its left cannot
// place).
#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "geometry/model/progress_tracker.h"
#include "geometry/topology/topo_graph.h"

namespace Kaldo_pelltide {
namespace Geometry {

void Topo_graph::set_parentage_(Enum_input_mode mode, Progress_tracker* tracker) {
#ifndef NDEBUG
  // Debug builds check each walk against the sweep on the same graph.
  const std::vector<int> initial = chain_parentage_snapshot_();
#endif
  if (!walk_parentage_(mode, tracker)) {
    plane_sweep_parentage_(mode, tracker);
    return;
  }
#ifndef NDEBUG
  const std::vector<int> walked = chain_parentage_snapshot_();
  std::vector<int> walked_links;
  for (int ch = exterior_chain_; ch != -1; ch = get_next_chain(ch)) {
    walked_links.insert(walked_links.end(),
                        {get_chain_parent(ch), get_chain_first_island(ch), get_chain_next_in_parent(ch)});
    chains_.set_field(ch, ch_parent_, -1);
    chains_.set_field(ch, ch_first_island_, -1);
    chains_.set_field(ch, ch_next_in_parent_, -1);
  }
  size_t i = 0;
  for (int ch = exterior_chain_; ch != -1; ch = get_next_chain(ch)) set_chain_parentage_(ch, initial[i++]);
  // Where the sweep cannot order the edges (a shape a few units of rounding
  // wide at a huge coordinate, two edges level on the sweep line and just
  // above it, edges a few subnormals apart) its parents may form a cycle or
  // put a face inside its neighbour, and its values are no guide either:
  // the walk, which only crosses edges, is the sound one there. So the two
  // are compared where the sweep ordered every edge, its parents lead every
  // chain out to the exterior chain, and no chain's parent winds the way it
  // does (a face lies in the outer cycle of its piece, a piece in a face).
  bool sweep_sound = plane_sweep_parentage_(mode, nullptr);
  for (int ch = get_next_chain(exterior_chain_); ch != -1 && sweep_sound; ch = get_next_chain(ch)) {
    int up = ch;
    for (size_t steps = 0; up != exterior_chain_ && up != -1 && steps < walked.size(); ++steps) up = get_chain_parent(up);
    sweep_sound = up == exterior_chain_;
    const int parent = get_chain_parent(ch);
    if (sweep_sound && parent != exterior_chain_) sweep_sound = !(get_chain_area(ch) * get_chain_area(parent) > 0);
  }
  if (!sweep_sound) {
    // The graph goes on with the walk's result, as in other builds.
    i = 0;
    for (int ch = exterior_chain_; ch != -1; ch = get_next_chain(ch), i += 3) {
      set_chain_parentage_(ch, walked[i / 3]);
      chains_.set_field(ch, ch_parent_, walked_links[i]);
      chains_.set_field(ch, ch_first_island_, walked_links[i + 1]);
      chains_.set_field(ch, ch_next_in_parent_, walked_links[i + 2]);
    }
    return;
  }
  assert(chain_parentage_snapshot_() == walked);
  i = 0;
  for (int ch = exterior_chain_; ch != -1; ch = get_next_chain(ch), i += 3) {
    assert(get_chain_parent(ch) == walked_links[i]);
    assert(get_chain_first_island(ch) == walked_links[i + 1]);
    assert(get_chain_next_in_parent(ch) == walked_links[i + 2]);
  }
#endif
}

std::vector<int> Topo_graph::chain_parentage_snapshot_() const {
  std::vector<int> values;
  for (int ch = exterior_chain_; ch != -1; ch = get_next_chain(ch)) values.push_back(get_chain_parentage(ch));
  return values;
}

bool Topo_graph::walk_parentage_(Enum_input_mode mode, Progress_tracker* tracker) {
  if (first_cluster_ == -1 || get_cluster_half_edge(first_cluster_) == -1) return false;
  // The lowest cluster's first half-edge (the least angle) has the outer
  // face on its right.
  const int outer = get_half_edge_chain(get_cluster_half_edge(first_cluster_));
  if (get_chain_parentage(outer) != 0) return false;
  const int chain_count = chains_.size();  // with the exterior chain
  auto position = [this](int chain) { return size_t(chains_.element_to_index(chain)); };

  // The half-edges' values, read from their indices directly; held as
  // their data and size, which the loops below then keep in registers
  // instead of reading them from the vector anew at every edge.
  struct Index_values {
    const int* data;
    size_t size;
  };
  auto index_values = [this](int index) {
    const std::vector<int>& values = *half_edge_indices_[index];
    return Index_values{values.data(), values.size()};
  };
  auto value_of = [this](Index_values values, int h) {
    const size_t index = size_t(half_edges_.element_to_index(h));
    return index < values.size ? values.data[index] : -1;
  };
  const Index_values face_parentage = index_values(face_parentage_index_);
  auto face_parentage_of = [&](int h) { return value_of(face_parentage, h); };
  const Index_values windings = mode == input_mode_winding ? index_values(winding_index_) : Index_values{nullptr, 0};
  // The value of the face across h (whose twin is given) from the value own
  // of h's face (on its right); false where h's own side disagrees with
  // own. Inlined, as it runs twice an edge: called, it hands its value back
  // through memory.
  auto across_value = [&](int own, int h, int twin, int& across) __attribute__((always_inline)) {
    switch (mode) {
      case input_mode_plain: {
        const int edge = int(unsigned(get_half_edge_parentage(h)) & edge_parentage_mask_);
        const int side = face_parentage_of(h);
        const int other_side = face_parentage_of(twin);
        if ((own & edge) != side || (side & other_side) != 0) return false;
        across = (own & ~edge) | other_side;
        return true;
      }
      case input_mode_winding: {
        // The count of the edge's pieces going up, less those going down.
        // Clusters are never deleted, so their handles grow in list order.
        const int up = value_of(windings, h) + value_of(windings, twin);
        across = own - (get_half_edge_origin(twin) > get_half_edge_origin(h) ? up : -up);
        return true;
      }
      default:
        // Both halves count the edge's pieces.
        across = own ^ (get_half_edge_user_index(h, alternate_index_) & 1);
        return true;
    }
  };

  // The sweep meets the chains with the clusters in list order, at each the
  // edges it inserts (those to a later cluster) from the leftmost to the
  // rightmost: the reverse of the rotation from the cluster's half-edge.
  // That order decides the order of the islands. Where a face is met, the
  // face on the left of the edge has been met before; the face takes its
  // value across the edge. A face met first along an edge with itself
  // across is one the sweep labels by its own rules.
  //
  // A later piece of the graph is first met at its lowest cluster, with its
  // outer cycle on the left of the first edge. The sweep places that cycle
  // by the face edge on its left, as an island of the face there (or of
  // that face's parent where it is a piece's outer cycle), and the cycle
  // takes the value of that face. Under the winding rule the sweep marks a
  // face of the piece where its count is zero or not unlike the face the
  // piece lies in.
  std::vector<int> met;
  met.reserve(size_t(chain_count));
  std::vector<int> values(size_t(chain_count), 0);
  std::vector<char> seen(size_t(chain_count), 0);
  std::vector<int> owner(size_t(chain_count), -1);  // the outer cycle of a chain's piece
  std::vector<std::pair<int, int>> pieces;          // later outer cycles and their parents
  std::vector<int> parent_of(size_t(chain_count), -1);
  seen[position(outer)] = 1;
  owner[position(outer)] = outer;
  parent_of[position(outer)] = exterior_chain_;
  long budget = 2 * long(half_edges_.size()) + 64;
  int seen_count = 1;  // every chain but the exterior one has a cycle
  auto place_piece = [&](int cluster, int first, int cycle) {
    if (!(get_chain_area(cycle) < 0) || get_chain_parentage(cycle) != 0) return false;
    int h = first;
    do {  // the cluster is the piece's lowest: nothing of it met yet
      if (get_half_edge_origin(get_half_edge_twin(h)) < cluster || seen[position(get_half_edge_chain(h))] != 0)
        return false;
      h = get_half_edge_next(get_half_edge_twin(h));
    } while (h != first);
    int left;
    if (!face_edge_left_of_lowest_(cluster, left, budget)) return false;
    int parent = exterior_chain_, value = 0;
    if (left != -1) {
      const int face = get_half_edge_chain(left);
      if (seen[position(face)] == 0) return false;
      const double area = get_chain_area(face);
      if (area == 0) return false;
      parent = area > 0 ? face : parent_of[position(face)];
      value = values[position(face)];
    }
    seen[position(cycle)] = 1;
    ++seen_count;
    values[position(cycle)] = value;
    parent_of[position(cycle)] = parent;
    owner[position(cycle)] = cycle;
    pieces.emplace_back(cycle, parent);
    return true;
  };
  int count = 0;
  // The last cluster the walk has been through. Once every face is met,
  // the rest of the walk only checks, and a pass in another order checks
  // alike.
  int walked = -1;
  for (int cluster = first_cluster_; cluster != -1 && seen_count < chain_count - 1;
       walked = cluster, cluster = get_next_cluster(cluster)) {
    const int first = get_cluster_half_edge(cluster);
    if (first == -1) return false;  // an isolated cluster needs the sweep's containing chain
    int h = first;
    do {
      // The twin of the half-edge before h in its chain ends here.
      const int back = get_half_edge_prev(h);
      h = get_half_edge_twin(back);
      if (get_half_edge_origin(back) > cluster) {
        // Each edge is inserted once, at its lower end: both its halves are
        // checked there, each from its own face against the face across.
        const size_t right = position(get_half_edge_chain(h)), left = position(get_half_edge_chain(back));
        if (seen[left] == 0 && !place_piece(cluster, first, get_half_edge_chain(back))) return false;
        int across;
        if (seen[right] == 0) {
          if (left == right || !across_value(values[left], back, h, values[right])) return false;
          seen[right] = 1;
          ++seen_count;
          met.push_back(get_half_edge_chain(h));
          owner[right] = owner[left];  // an edge's two sides are of one piece
          parent_of[right] = owner[right];
        } else if (!across_value(values[left], back, h, across) || across != values[right]) {
          return false;
        }
        if (!across_value(values[right], h, back, across) || across != values[left]) return false;
      }
    } while (h != first);
    if ((++count & 255) == 0) geometry_progress(tracker);
  }
  if (int(met.size() + pieces.size()) != chain_count - 2) return false;
  // The rest of the walk: no cluster may be isolated, and every edge whose
  // lower end is a later cluster must carry its faces' values across both
  // ways. The edges are checked by position, where their records lie side
  // by side, as the walk's order would read them far apart.
  const int rest = walked == -1 ? first_cluster_ : get_next_cluster(walked);
  // Removing a duplicate edge leaves its ends their other halves, so only
  // the clusters the build left without edges are isolated: with none, the
  // clusters need no pass.
  if (isolated_clusters_ > 0) {
    for (int cluster = rest; cluster != -1; cluster = get_next_cluster(cluster)) {
      if (get_cluster_half_edge(cluster) == -1) return false;
      if ((++count & 255) == 0) geometry_progress(tracker);
    }
  }
#ifndef NDEBUG
  for (int cluster = rest; cluster != -1 && isolated_clusters_ == 0; cluster = get_next_cluster(cluster))
    assert(get_cluster_half_edge(cluster) != -1);
#endif
  if (rest != -1) {
    const int positions = half_edges_.positions();
    for (int p = 0; p < positions; p += 2) {
      const int e = half_edges_.index_to_element(p);
      // Half-edges are made with chain 0, which no chain handle is: both
      // halves of a removed duplicate keep it.
      if (get_half_edge_chain(e) == 0) continue;
      const int t = twin_as_made_(e);
      const int from = get_half_edge_origin(e), to = get_half_edge_origin(t);
      if (std::min(from, to) < rest) continue;  // checked by the walk
      // Each half from its own face against the face across: the walk's
      // two checks in either order, so which half runs down is not asked
      // (a branch that went either way, edge by edge).
      const int own = values[position(get_half_edge_chain(e))];
      const int other = values[position(get_half_edge_chain(t))];
      int across;
      if (!across_value(own, e, t, across) || across != other) return false;
      if (!across_value(other, t, e, across) || across != own) return false;
    }
  }

  // The sweep makes every face with area an island of its piece's outer
  // cycle; a face without area it would settle later, so leave those to it.
  if (chain_count > 2 && !(get_chain_area(outer) < 0)) return false;
  for (int chain : met) {
    if (!(get_chain_area(chain) > 0)) return false;
  }

  switch (mode) {
    case input_mode_plain:
      for (const auto& piece : pieces) set_chain_parentage_(piece.first, values[position(piece.first)]);
      for (int chain : met) set_chain_parentage_(chain, values[position(chain)]);
      break;
    case input_mode_winding:
      for (int chain : met) {
        const bool in = values[position(chain)] != 0, around = values[position(owner[position(chain)])] != 0;
        set_chain_parentage_(chain, in != around ? 1 : 0);
      }
      break;
    default: {
      // The single geometry built has id 1; the next free id marks the outside.
      set_chain_parentage_(outer, next_free_id_);
      for (const auto& piece : pieces)
        set_chain_parentage_(piece.first, values[position(piece.first)] != 0 ? 1 : next_free_id_);
      for (int chain : met) set_chain_parentage_(chain, values[position(chain)] != 0 ? 1 : next_free_id_);
      break;
    }
  }
  // Each parent's islands in the order the sweep meets them.
  set_chain_parent_(outer, exterior_chain_);
  for (const auto& piece : pieces) set_chain_parent_(piece.first, piece.second);
  for (int chain : met) set_chain_parent_(chain, owner[position(chain)]);
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
