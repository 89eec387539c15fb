/*
 * Builds a street network on disk for routing tests: a generated grid model is adjusted to the
 * options, its features go into a new geodatabase, its index files are written, and a network
 * schema is opened over both. The order matters, as changes to the model must be in before
 * features and index are written from it, and the index must exist before the network is opened.
 * The remaining functions rebuild a definition with other attributes, find an edge on a row street
 * and make simple shapes.
 */
#include "tests/routing/route_test_network.h"

#include <algorithm>
#include <filesystem>

#include "geodatabase/network/network_index.h"
#include "geodatabase/network/transportation_network_view.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Route_test {

using Definition = Geodatabase::Transportation_network_definition;

namespace {

Definition::Attribute::Parameter route_test_parameter(const char* name, Definition::Parameter_usage_type usage,
                                                      double value) {
  Definition::Attribute::Parameter p;
  p.name = name;
  p.usage_type = usage;
  p.value = Definition::Attribute_value::of_float64(value);
  return p;
}

// The generator draws the restriction bits of the adjacency and turn records
// apart from the "Oneway" rows the view reads for a single element; a real
// network has one truth. The rows take the records' bits.
void align_oneway_rows(gen::Model& m) {
  // An attribute takes two adjacent rows, one per direction: attribute 3 has rows 6 and 7.
  const std::size_t row = 2 * static_cast<std::size_t>(oneway_attribute);
  // A row keeps a number and its stored form side by side, so the two are set together.
  auto set = [](gen::Row& r, std::size_t e, bool v) {
    r.values[e] = v ? 1.0 : 0.0;
    r.stored[e] = v ? 1u : 0u;
  };
  for (const gen::Junction& j : m.junctions) {
    for (const gen::Adjacency& a : j.adjacencies) {
      // Element ids count from 1 and row entries from 0, so edge 7 is entry 6.
      const std::size_t k = static_cast<std::size_t>(a.edge - 1);
      if (!a.junction_bits.empty()) {
        for (std::size_t d = 0; d < 2; ++d) set(m.junction_rows[row + d], static_cast<std::size_t>(a.junction - 1), a.junction_bits[0]);
      }
      // Entries without orientation are passed over for the edge rows; the others put the forward
      // bit in the first row and the backward bit in the second. backward_bits is read once
      // forward_bits is known not to be empty, so the two must be filled together.
      if (a.orientation && !a.forward_bits.empty()) {
        set(m.edge_rows[row], k, a.forward_bits[0]);
        set(m.edge_rows[row + 1], k, a.backward_bits[0]);
      }
    }
    for (const gen::Turn_record& t : j.turns) {
      if (t.bits.empty()) continue;
      for (std::size_t d = 0; d < 2; ++d) set(m.turn_rows[row + d], static_cast<std::size_t>(t.turn - 1), t.bits[0]);
    }
  }
}

}  // namespace

Test_network::Test_network(const Network_options& options) {
  gen::Options o;
  o.columns = options.columns;
  o.rows = options.rows;
  o.seed = options.seed;
  o.view_rows = true;
  o.every_storage_form = options.every_storage_form;
  o.street_groups = options.street_groups;
  o.gaps_as_pieces = options.gaps_as_pieces;
  model = gen::make_grid_network(o);
  // Comes before edit_model, so that a test's own changes to these rows stand.
  align_oneway_rows(model);
  if (!options.turn_costs) {
    for (std::size_t d = 0; d < 2; ++d) {
      for (double& v : model.turn_rows[2 * static_cast<std::size_t>(minutes_attribute) + d].values) v = 0.0;
    }
  }
  if (!options.multi_edge_turns) {
    // Five attributes with two rows each fill 0 to 9, so index 16 is the seventh row after them.
    // Another attribute would shift it.
    gen::Row& participation = model.edge_rows[2 * 5 + 6];  // after the attributes: the seventh system row
    for (std::size_t e = 0; e < participation.values.size(); ++e) participation.values[e] = participation.stored[e] = 0;
  }
  if (options.time_zone_id >= 0) {
    for (std::vector<gen::Row>* rows : {&model.junction_rows, &model.edge_rows, &model.turn_rows}) {
      for (std::size_t d = 0; d < 2; ++d) {
        gen::Row& r = (*rows)[2 * static_cast<std::size_t>(time_zone_attribute) + d];
        for (std::size_t e = 0; e < r.values.size(); ++e) {
          r.values[e] = options.time_zone_id;
          r.stored[e] = static_cast<std::uint32_t>(options.time_zone_id);
        }
      }
    }
  }
  // Sees the model after the options above and before anything is written, so its changes reach
  // both the features and the index.
  if (options.edit_model) options.edit_model(model);
  // Looked up after the edit, which may have rebuilt the sources. The edit must leave a source
  // named Crossings in place, as the result is dereferenced unchecked.
  gen::Source& crossings = *std::find_if(model.sources.begin(), model.sources.end(),
                                         [](const gen::Source& s) { return s.name == "Crossings"; });
  // The lone crossings take the ids after the highest in use: from 36, two of them get 37 and 38
  // and the maximum becomes 38. They are point features, with no junction added to the model here.
  const std::int32_t first_lone_crossing = crossings.max_object_id + 1;
  crossings.max_object_id += static_cast<std::int32_t>(options.lone_crossings.size());
  if (!options.hierarchy) {
    model.edge_hierarchy_ranges.clear();
    model.junction_hierarchy_ranges.clear();
  }
  const std::string folder = dir.file("net");
  std::filesystem::create_directories(folder);
  db = Geodatabase::Database::create_database(folder + "/city.geodatabase", Geodatabase::Create_option::fail_existing,
                                              4096);
  {
    // One transaction for every feature: large networks hold many.
    const auto transaction = db->create_transaction();
    transaction->start();
    gen::create_source_feature_classes(db, model);
    const auto table = db->open<Geodatabase::Table>(crossings.name);
    std::int32_t id = first_lone_crossing;
    for (const auto& [x, y] : options.lone_crossings) {
      table->insert({{"OBJECTID", static_cast<long long>(id++)},
                     {"SHAPE", Geodatabase::Row_value(std::make_shared<Geometry::Point>(x, y))}},
                    false);
    }
    if (!options.time_zones.empty()) gen::create_time_zone_table(db, "Zones", options.time_zones);
    transaction->commit();
  }
  Definition definition("Streets_ND");
  definition.set_spatial_reference_code(3857);  // the generator's shapes: web mercator meters
  for (const gen::Source& s : model.sources) {
    Definition::Source source;
    source.name = s.name;
    source.element_type = static_cast<Definition::Element_type>(s.kind);
    definition.add_source(source);
  }
  struct Plan {
    Definition::Attribute_type usage;
    Definition::Attribute_value_type type;
    Definition::Attribute_units units;
  };
  const Plan plans[] = {
      {Definition::Attribute_type::cost, Definition::Attribute_value_type::float64, Definition::Attribute_units::minutes},
      {Definition::Attribute_type::restriction, Definition::Attribute_value_type::boolean,
       Definition::Attribute_units::unknown},
      {Definition::Attribute_type::restriction, Definition::Attribute_value_type::boolean,
       Definition::Attribute_units::unknown},
      {Definition::Attribute_type::cost, Definition::Attribute_value_type::float64, Definition::Attribute_units::meters},
      {Definition::Attribute_type::descriptor, Definition::Attribute_value_type::int32,
       Definition::Attribute_units::unknown}};
  const std::vector<std::string> names = gen::attribute_names(model);
  for (std::size_t r = 0; r < names.size(); ++r) {
    Definition::Attribute a;
    a.name = names[r];
    // plans is matched to the names by position and has five entries, so the generator's
    // attributes must keep this order and not exceed that number.
    a.usage_type = plans[r].usage;
    a.data_type = plans[r].type;
    a.units = plans[r].units;
    // Descriptors and the no-trucks restriction stay off by default even when default_attributes
    // is set.
    a.use_by_default = options.default_attributes && plans[r].usage != Definition::Attribute_type::descriptor &&
                       static_cast<int>(r) != no_trucks_attribute;
    if (a.usage_type == Definition::Attribute_type::restriction) {
      const double usage = static_cast<int>(r) == oneway_attribute ? options.oneway_usage : -1.0;
      a.parameters.push_back(
          route_test_parameter("Restriction Usage", Definition::Parameter_usage_type::restriction, usage));
    }
    definition.add_attribute(a);
  }
  if (!options.time_zones.empty()) {
    // Zones is the table created above under the same condition, so the two names must agree.
    definition.set_time_zone_attribute_name(names[time_zone_attribute]);
    definition.set_time_zone_table_name("Zones");
  }
  if (options.edit_definition) options.edit_definition(definition);
  // The location derives from the database file and the network name, which has to be the one
  // given to the definition for the index to be found.
  const std::string base =
      Geodatabase::Memory_mapped_network_index::Network_index::base_path(db->get_file(), "Streets_ND");
  std::filesystem::create_directories(std::filesystem::path(base).parent_path());
  gen::write_network_index(model, base);
  if (options.edit_index_files) options.edit_index_files(base);
  network = Geodatabase::Details::Transportation_network_schema::create(db, definition);
}

Test_network::~Test_network() {
  // The network works on the database, so it is let go before the database is closed.
  network.reset();
  if (db) Geodatabase::Database::close(db);
}

// Builds a fresh definition around the given attributes and copies the other properties over; a
// property not copied below falls back to its default. definition is overwritten last, so it can
// be read until then.
void replace_attributes(Definition& definition, const std::vector<Definition::Attribute>& attributes) {
  Definition replaced(definition.get_name());
  replaced.set_spatial_reference_code(definition.get_spatial_reference_code());
  for (const Definition::Source& s : definition.get_sources()) replaced.add_source(s);
  for (const Definition::Attribute& a : attributes) replaced.add_attribute(a);
  replaced.set_directions(definition.get_directions());
  replaced.set_time_zone_attribute_name(definition.get_time_zone_attribute_name());
  replaced.set_time_zone_table_name(definition.get_time_zone_table_name());
  definition = replaced;
}

std::int64_t row_street_edge(const Geodatabase::Transportation_network_view& view, const Test_network& net, double x,
                             bool along) {
  using View = Geodatabase::Transportation_network_view;
  // The row street spans 100 per gap between columns: with 6 columns it is 500 long, so x = 250
  // asks for position 0.5. At least two columns are needed.
  const double length = 100.0 * (net.model.options.columns - 1);
  for (const View::Edge_position& e :
       view.get_edges_for_source_object(View::Source_object_position{{0, 1}, x / length}, false)) {
    if ((view.get_edge_direction(e.eid) == View::Edge_direction::along_digitized) == along) return e.eid;
  }
  return -1;
}

std::shared_ptr<Geometry::Polyline> test_line(double x0, double y0, double x1, double y1) {
  auto l = std::make_shared<Geometry::Polyline>();
  l->start_path(x0, y0);
  l->line_to(x1, y1);
  return l;
}

// With x0 < x1 and y0 < y1 the ring runs clockwise, up the left side first. The fourth side is not
// drawn but left to the polygon to close.
std::shared_ptr<Geometry::Polygon> test_box(double x0, double y0, double x1, double y1) {
  auto p = std::make_shared<Geometry::Polygon>();
  p->start_path(x0, y0);
  p->line_to(x0, y1);
  p->line_to(x1, y1);
  p->line_to(x1, y0);
  return p;
}

}  // namespace Route_test
}  // namespace Kaldo_pelltide
