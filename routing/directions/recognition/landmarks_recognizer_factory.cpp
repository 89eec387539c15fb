// Ruvalo::Landmarks_recognizer_factory. Landmark tables are opened by the
// names the network definition gives, through the catalog, never as SQL text.
#include "routing/directions/recognition/landmarks_recognizer_factory.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/directions/core/attribute_units_converter.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

using Landmark_type_ = Directions_configuration::Landmark_recognizer_type;
using Units_ = Geodatabase::Transportation_network_definition::Attribute_units;

// What one create call gathers.
struct Landmarks_recognizer_factory::Build_ {
  // The two references are the arguments of create, so a Build_ must not outlive that call.
  const Directions_configuration::Style& style;
  const Geodatabase::Transportation_network& network;
  std::shared_ptr<Geodatabase::Database> database;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference;
  std::vector<std::shared_ptr<Landmarks_item_recognizer>> recognizers;
  std::vector<Landmarks_recognizer::Missing_source> missing;
};

// The pointer returned points into style.landmarks and stays good only while that list is
// unchanged. When a style has two entries of one type, the earlier one decides and the later one
// is ignored.
const Directions_configuration::Landmark_recognizer* Landmarks_recognizer_factory::get_config_(
    const Directions_configuration::Style& style, Landmark_type_ type) {
  for (const Directions_configuration::Landmark_recognizer& entry : style.landmarks) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

// Guidance and passage sources take the same path here; Recognizer needs only a constructor from a
// Landmarks_context and the entry's string id. New recognizers are added behind those already in
// the build, so the order of calls is the order in the result.
template <class Recognizer>
void Landmarks_recognizer_factory::append_recognizers_(Build_& build, int network_source,
                                                       const Directions_configuration::Landmark_recognizer& entry,
                                                       const std::vector<Landmark_source>& sources) {
  // Converted once for all sources, because the tolerances it stands in for are in meters: an
  // entry of 0.25 miles gives about 402 meters.
  const double threshold = Attribute_units_converter(Units_::miles, entry.distance_threshold).to(Units_::meters);
  for (const Landmark_source& source : sources) {
    // Tested before the table is opened, so a source that is not searched is neither opened nor
    // listed as missing.
    if (!source.use_spatial_search) continue;
    Landmarks_context context;
    // A tolerance of 50 is used as it is; 0 or a negative one falls back to the entry's threshold.
    context.search_distance = source.search_tolerance > 0 ? source.search_tolerance : threshold;
    try {
      context.table = build.database->open<Geodatabase::Table>(source.feature_class_name);
    } catch (const Geodatabase::geodatabase_error& error) {
      // A network naming a landmark class its geodatabase lacks still gets
      // directions, without that class's landmarks.
      if (error.get_error() != Geodatabase::item_not_found) throw;
      // One entry per source, so a class named by two sources is listed twice, each time with the
      // index of its network source.
      build.missing.push_back({network_source, source.feature_class_name});
      continue;
    }
    context.feature_class_name = source.feature_class_name;
    context.label_field_name = source.label_field_name;
    context.level_field_name = source.level_field_name;
    // The object id and shape fields are found by their value type in the table itself, while the
    // label and level fields come by name from the source.
    const Geodatabase::Table_definition& definition = context.table->describe();
    context.object_id_field_name = definition.get_field_name(Geodatabase::Value_type::object_id);
    context.shape_field_name = definition.get_field_name(Geodatabase::Value_type::geometry);
    context.spatial_reference = build.spatial_reference;
    build.recognizers.push_back(std::make_shared<Recognizer>(std::move(context), entry.string_id));
  }
}

// Goes through the network sources in order, guidance before passage within each. A null entry
// means the style does not have that kind, and its sources are passed over.
void Landmarks_recognizer_factory::create_item_recognizers_(Build_& build) {
  const Directions_configuration::Landmark_recognizer* guidance = get_config_(build.style, Landmark_type_::guidance);
  const Directions_configuration::Landmark_recognizer* passage = get_config_(build.style, Landmark_type_::passage);
  const auto& directions = build.network.get_definition().get_directions().source_directions;
  for (std::size_t s = 0; s < directions.size(); ++s) {
    // The position in source_directions is the network source number that a missing class is
    // reported under.
    const int index = static_cast<int>(s);
    if (guidance) {
      append_recognizers_<Guidance_landmarks_recognizer>(build, index, *guidance,
                                                         directions[s].landmark_maneuver_sources);
    }
    if (passage) {
      append_recognizers_<Passage_landmarks_recognizer>(build, index, *passage, directions[s].landmark_event_sources);
    }
  }
}

std::unique_ptr<Landmarks_recognizer> Landmarks_recognizer_factory::create(
    const Directions_configuration::Style& style, const Geodatabase::Transportation_network& network,
    const Route_settings& settings) {
  // The database and the spatial reference start out null and are filled in below, before
  // create_item_recognizers_ uses them.
  Build_ build{style, network, nullptr, nullptr, {}, {}};
  // A style with neither kind of entry gets its empty recognizer here, before the network is asked
  // for its database or a spatial reference is created.
  if (!get_config_(style, Landmark_type_::guidance) && !get_config_(style, Landmark_type_::passage)) {
    return std::make_unique<Landmarks_recognizer>(std::move(build.recognizers));
  }
  build.database = network.get_database();
  // Record shapes and landmark points are in the network's coordinates, so
  // the geodetic measures take the network's reference; the output
  // reference (into which only the results are projected) stands in when
  // the network names none.
  const int code = network.get_definition().get_spatial_reference_code();
  // One reference is made for the whole call and shared by every context.
  build.spatial_reference = code > 0 ? Geometry::Spatial_reference::create(code) : settings.output_spatial_reference;
  create_item_recognizers_(build);
  return std::make_unique<Landmarks_recognizer>(std::move(build.recognizers), std::move(build.missing));
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
