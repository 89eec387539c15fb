// Ruvalo::Landmarks_recognizer_factory: the landmarks recognizer of a style
// over a network: one guidance recognizer per maneuver landmark source and
// one passage recognizer per event landmark source of every network source,
// as far as the style has entries of those kinds. Stateless; any thread, on
// its own network and database connection.
#pragma once

#include <memory>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/recognition/landmarks_recognizer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Database;
class Transportation_network;
}  // namespace Geodatabase
namespace Ruvalo {

struct Route_settings;

class Landmarks_recognizer_factory {
 public:
  using Landmark_source = Geodatabase::Transportation_network_definition::Directions::Landmark_source;

  /// The new landmarks recognizer, owned by the caller (possibly with no
  /// item recognizers). A source is searched when its use-spatial-search
  /// flag is set, within its search tolerance (meters) when positive, else
  /// within the style entry's distance threshold (miles). A landmark feature
  /// class that the database does not hold leaves its source out and is
  /// listed in the recognizer's missing sources, so that directions go on
  /// without it; other geodatabase failures pass through.
  static std::unique_ptr<Landmarks_recognizer> create(const Directions_configuration::Style& style,
                                                      const Geodatabase::Transportation_network& network,
                                                      const Route_settings& settings);

 private:
  /// The style's first landmark entry of the type, or none.
  static const Directions_configuration::Landmark_recognizer* get_config_(
      const Directions_configuration::Style& style, Directions_configuration::Landmark_recognizer_type type);
  struct Build_;
  static void create_item_recognizers_(Build_& build);
  template <class Recognizer>
  static void append_recognizers_(Build_& build, int network_source,
                                  const Directions_configuration::Landmark_recognizer& entry,
                                  const std::vector<Landmark_source>& sources);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
