// Ruvalo::source_feature_in_index: what a network's index files hold of one
// of its source features, asked where a failure must tell a damaged file from
// a caller's feature (after a lookup failed, never on a search's path). On
// the thread that uses the view.
#pragma once

#include <cstddef>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// outside: the index files give the feature's source no such object id
/// (the view refuses the feature as an invalid argument, code 92);
/// without_element: within them, but no element is of the feature;
/// with_element: an element (a junction, an edge, a turn) is of it.
enum class Feature_in_index { outside, without_element, with_element };

/// Requires: a source index of the view's network. Other failures of the
/// view's lookups propagate.
inline Feature_in_index source_feature_in_index(const Geodatabase::Transportation_network_view& view,
                                                const Geodatabase::Transportation_network_view::Source_object& object) {
  using View = Geodatabase::Transportation_network_view;
  using Element_type = Geodatabase::Transportation_network_definition::Element_type;
  const auto& sources = view.get_network()->get_definition().get_sources();
  bool held = false;
  try {
    switch (sources.at(static_cast<std::size_t>(object.source_id)).element_type) {
      case Element_type::junction:
        held = view.get_junction_for_source_object(object) >= 0;
        break;
      case Element_type::edge:
        held = !view.get_edges_for_source_object(View::Source_object_range{object, 0.0, 1.0}, false).empty();
        break;
      case Element_type::turn:
        held = !view.get_turns_for_source_object(object).empty();
        break;
    }
  } catch (const Geodatabase::geodatabase_error& error) {
    if (error.get_error() != Geodatabase::exceptions_geodatabase::invalid_argument) throw;
    return Feature_in_index::outside;
  }
  return held ? Feature_in_index::with_element : Feature_in_index::without_element;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
