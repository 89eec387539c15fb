// Network index files read back against the generator's model: generated
// grid networks (schema versions 3 dense and sparse, 2 and legacy, every
// section mapped, only the hot part, or nothing) beside a geodatabase whose
// source feature classes and network definition the engine made; every
// adjacency under every U-turn policy, turn and restriction, every weight,
// source mapping both ways, edge chain, hyperedge and historical profile;
// then refused and damaged files.
#include "geodatabase/network/network_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

namespace gen = Network_index_gen;
using Memory_mapped_network_index::File_sections;
using Memory_mapped_network_index::Network_index;
using Memory_mapped_network_index::Schema;
using Geodatabase_test::error_code_of;
using Mapping = Network_index::Mapping;

// Restriction attributes in use: the second stored junction attribute, the
// first stored edge attribute plus one the index lacks, the second turn
// attribute.
const std::vector<std::int32_t> junction_in_use_index = {4};
// Attribute 9 is not in the index. It must come back in the list of missing attributes and must
// not disturb the use of attribute 1.
const std::vector<std::int32_t> edge_in_use_index = {1, 9};
const std::vector<std::int32_t> turn_in_use_index = {7};
// Where the attributes named above stand in the restriction bits of a model record. The reader is
// given the ids and the model is read by these positions, so both have to change together.
constexpr std::size_t junction_bit_index = 1, edge_bit_index = 0, turn_bit_index = 1;

// One adjacency as the model predicts it, with the turn at -1 where no turn leads to the record.
// It is compared with the reader's struct field by field.
struct Expected_adjacency {
  std::int32_t edge, junction, turn, hierarchy;
  bool along, junction_restricted;
  bool operator==(const Network_index::Fast_adjacency& a) const {
    return edge == a.edge && junction == a.junction && turn == a.turn && hierarchy == a.hierarchy &&
           along == a.along && junction_restricted == a.junction_restricted;
  }
};

// The adjacencies the query must give, from the model by the query's rules;
// whether a turn was restricted and whether the arrival group came out.
std::vector<Expected_adjacency> expected_adjacencies(const gen::Model& m, std::int32_t junction,
                                                     std::int32_t from_edge, bool from_direction,
                                                     std::int32_t turn_edge, bool turn_direction, bool forward,
                                                     std::int32_t max_hierarchy, int policy, bool& restricted,
                                                     bool& removed_group) {
  // Junctions and edges are numbered from 1 and the model's vectors from 0, hence the - 1 here and
  // at each lookup of an edge.
  const gen::Junction& j = m.junctions[static_cast<std::size_t>(junction - 1)];
  const std::size_t n = j.adjacencies.size();
  std::vector<bool> excluded(n);
  std::vector<std::int32_t> turns(n, -1);
  // A forward search that arrives along an edge's own direction (d true) stands at the edge's far
  // end, where the record has the orientation false. That is why the two must differ going forward
  // and be equal going backward.
  auto matches = [&](const gen::Adjacency& a, bool d) { return forward ? a.orientation != d : a.orientation == d; };
  int arrival = -1, entry = -1, groups = 0, group_start = 0, first = -1, last = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const gen::Adjacency& a = j.adjacencies[i];
    const auto& bits = forward ? a.forward_bits : a.backward_bits;
    // The hierarchy limit is inclusive, and the restriction bit is the one for the direction of
    // the search. Excluded records stay in the arrays, because turns and groups name records by
    // their position in the full list.
    excluded[i] = m.edges[static_cast<std::size_t>(a.edge - 1)].hierarchy > max_hierarchy || bits[edge_bit_index];
    if (from_edge > 0 && a.edge == from_edge && matches(a, from_direction)) arrival = static_cast<int>(i);
    if (turn_edge > 0 && a.edge == turn_edge && matches(a, turn_direction)) entry = static_cast<int>(i);
    if (a.group_end) {
      // Groups are runs of records, closed by group_end. The first group to close with the arrival
      // record inside is the arrival group; once first is set, later groups leave it alone. With
      // no arrival record, arrival is -1 and no group matches.
      if (arrival >= group_start && first < 0) {
        first = group_start;
        last = static_cast<int>(i);
      }
      group_start = static_cast<int>(i) + 1;
      ++groups;
    }
  }
  // With one group, a dead end, policies 0 and 2 remove it and 1 and 3 keep it, which allows
  // turning back. With two groups 0 to 3 all remove the arrival group; with three or more just 0
  // and 1 do. Policy 4 never removes. The count includes groups whose records are excluded.
  const bool removes = policy == 0 || (policy == 1 && groups >= 2) || (policy == 2 && groups <= 2) ||
                       (policy == 3 && groups == 2);
  removed_group = from_edge > 0 && removes;
  // Needs an arrival record, or first and last would still be -1 and index outside the vector. The
  // caller sorts out queries without one before it asks for the expected result.
  if (removed_group) {
    for (int i = first; i <= last; ++i) excluded[static_cast<std::size_t>(i)] = true;
  }
  restricted = false;
  if (turn_edge > 0) {
    for (const gen::Turn_record& t : j.turns) {
      std::int64_t target = -1;
      // A local turn names both its records by position, x to y, and a backward search follows it
      // from y to x. A turn that is not local names by x the edge it is entered from, which need
      // not be in this junction's list, and by y the position of its target; direction_1 tells
      // which way of searching it is for.
      if (t.local) {
        if (entry >= 0 && static_cast<int>(forward ? t.x : t.y) == entry) target = forward ? t.y : t.x;
      } else if (t.direction_1 != forward && static_cast<std::int32_t>(t.x) == turn_edge &&
                 t.direction_2 == turn_direction) {
        target = t.y;
      }
      if (target < 0) continue;
      // A restricted turn takes its target out and sets the flag, even if the target was already
      // excluded for another reason. An unrestricted one just puts its number on the target.
      if (t.bits[turn_bit_index]) {
        restricted = true;
        excluded[static_cast<std::size_t>(target)] = true;
      } else {
        turns[static_cast<std::size_t>(target)] = t.turn;
      }
    }
  }
  std::vector<Expected_adjacency> out;
  for (std::size_t i = 0; i < n; ++i) {
    if (excluded[i]) continue;
    const gen::Adjacency& a = j.adjacencies[i];
    // The order is that of the stored list, since the results are compared position by position.
    // Going backward the travel direction is the opposite of the record's orientation. A
    // restricted junction is reported in the record and does not exclude it.
    out.push_back({a.edge, a.junction, turns[i], m.edges[static_cast<std::size_t>(a.edge - 1)].hierarchy,
                   a.orientation == forward, static_cast<bool>(a.junction_bits[junction_bit_index])});
  }
  return out;
}

// A geodatabase with the network's source feature classes and definition,
// and the network's index files beside it.
class Network_index_files : public ::testing::Test {
 protected:
  // `edit` changes the model before its files are written.
  void make(const gen::Options& options, const std::function<void(gen::Model&)>& edit = {}) {
    // A test may call this several times; the earlier database is closed before db_ is given the
    // next one.
    if (db_) Database::close(db_);
    model_ = gen::make_grid_network(options);
    // The edit comes before the feature classes, the definition and the index files are made, so
    // the three agree about the changed model.
    if (edit) edit(model_);
    // Each network in a folder of its own.
    const std::string folder = dir_.file("case" + std::to_string(cases_++));
    std::filesystem::create_directories(folder);
    db_ = Database::create_database(folder + "/city.geodatabase", Create_option::fail_existing, 4096);
    gen::create_source_feature_classes(db_, model_);
    Transportation_network_definition definition(dataset_);
    for (const gen::Source& s : model_.sources) {
      Transportation_network_definition::Source source;
      source.name = s.name;
      source.element_type = static_cast<Transportation_network_definition::Element_type>(s.kind);
      definition.add_source(source);
    }
    for (const std::string& name : gen::attribute_names(model_)) {
      Transportation_network_definition::Attribute a;
      a.name = name;
      definition.add_attribute(a);
    }
    db_->get_catalog_dataset_()->create_item({Item_type::network_dataset, dataset_}, definition, nullptr);
    // The path comes from the reader's own function, so the files are written where Network_index
    // will look for them. It needs the database's file name and so has to follow create_database.
    base_path_ = Network_index::base_path(db_->get_file(), dataset_);
    std::filesystem::create_directories(std::filesystem::path(base_path_).parent_path());
    gen::write_network_index(model_, base_path_);
  }
  void TearDown() override {
    if (db_) Database::close(db_);
  }
  // The definition as the catalog gives it back.
  Transportation_network_definition stored_definition() const {
    // Read back through the catalog and not kept from make(), so that a test sees what was really
    // stored.
    Transportation_network_definition d;
    db_->get_catalog_dataset_()->get_item_definition({Item_type::network_dataset, dataset_}).get_item_definition(d);
    return d;
  }
  std::string file(const char* suffix) const { return base_path_ + suffix; }
  std::vector<char> bytes_of(const char* suffix) const {
    std::ifstream in(file(suffix), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  void put(const char* suffix, const std::vector<char>& bytes) const {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next open reads it. The old contents are cut off first, which matters when a
    // shorter file is written.
    std::ofstream(file(suffix), std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Gives the error code of opening the files, or -1 when they open. Any text asked for is then
  // empty.
  int open_code(std::string* text = nullptr) {
    Schema schema;
    File_sections sections;
    return error_code_of([&] { Network_index::open(base_path_, schema, sections); }, text);
  }
  // Opened with these cost attributes, then element `id`'s value of a row
  // of `kind` read by its data type, through the decoded copy or in place.
  int read_code(const std::vector<std::int32_t>& costs, int kind, std::int32_t row, std::int32_t id, bool decoded,
                std::string* text) {
    Schema schema;
    File_sections sections;
    return error_code_of(
        [&] {
          // The cost attributes have to be known at open, because tables and constants are checked
          // there, before any element is read. The choice between copy and in place follows once
          // the reader exists and before its first weight is read.
          Network_index::open(base_path_, schema, sections, Mapping::full, costs);
          Network_index index(schema, sections);
          index.use_decoded_copy(decoded);
          const std::vector<gen::Row>& rows = kind == 0 ? model_.junction_rows : kind == 1 ? model_.edge_rows
                                                                                           : model_.turn_rows;
          // The data type is taken from the model, which the tests leave as make() built it even
          // when they write an altered copy to disk. Each type has its own getter.
          switch (rows[static_cast<std::size_t>(row)].data_type) {
            case 2:
              kind == 1 ? index.get_edge_integer_weight_value(id, row) : index.get_junction_integer_weight_value(id, row);
              break;
            case 3:
              kind == 1 ? index.get_edge_float_weight_value(id, row) : index.get_junction_float_weight_value(id, row);
              break;
            default:
              kind == 1 ? index.get_edge_double_weight_value(id, row) : index.get_junction_double_weight_value(id, row);
          }
        },
        text);
  }

  // Every query against the model, through the decoded copy or with every
  // record read in place.
  void check_everything(Mapping mapping, bool every_policy, bool decoded);

  Geodatabase_test::Temp_directory dir_;
  int cases_ = 0;
  std::string dataset_ = "Streets_ND";
  // The model as make() wrote it. Tests that damage the files work on a copy, so this one stays
  // the reference.
  gen::Model model_;
  std::shared_ptr<Database> db_;
  // Folder and dataset name without a suffix; file() appends one such as _schema to get a real
  // file.
  std::string base_path_;
};

// Opens the files once and compares each kind of query with the model. make() must have run
// before. A failing ASSERT leaves just this function, so the caller has to look at
// HasFatalFailure() itself.
void Network_index_files::check_everything(Mapping mapping, bool every_policy, bool decoded) {
  Schema schema;
  File_sections sections;
  Network_index::open(base_path_, schema, sections, mapping);
  const gen::Model& m = model_;
  ASSERT_EQ(schema.junction_count, static_cast<std::int32_t>(m.junctions.size()));
  ASSERT_EQ(schema.edge_count, static_cast<std::int32_t>(m.edges.size()));
  ASSERT_EQ(schema.turn_count, m.turn_count);
  // Without mapping, none of the 16 sections may be mapped, and yet the same queries have to give
  // the same answers further down.
  if (mapping == Mapping::none) {
    for (int k = 0; k < 16; ++k) EXPECT_EQ(sections[k].get_mapped_size(), 0u) << k;
  } else {
    EXPECT_GT(sections[0].get_mapped_size(), 0u);
    EXPECT_EQ(sections[10].get_mapped_size(), 0u);  // the source data file is never mapped
  }
  Network_index index(schema, sections);
  index.use_decoded_copy(decoded);
  std::vector<std::int32_t> junction_missing, edge_missing, turn_missing;
  // Unknown attributes are no error: they come back in the last three lists, here just the edge
  // attribute 9.
  index.set_in_use_restrictions(junction_in_use_index, edge_in_use_index, turn_in_use_index, junction_missing,
                                edge_missing, turn_missing);
  EXPECT_EQ(edge_missing, std::vector<std::int32_t>{9});
  EXPECT_TRUE(junction_missing.empty() && turn_missing.empty());
  EXPECT_EQ(index.get_max_edge_hierarchy_value(), 3);

  // Adjacencies: plain, arriving by each record, entering from each record.
  const std::vector<int> policies = every_policy ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{3};
  int compared = 0, turned = 0, restricted_turns = 0;
  for (std::int32_t j = 1; j <= schema.junction_count; ++j) {
    const gen::Junction& junction = m.junctions[static_cast<std::size_t>(j - 1)];
    struct Query {
      std::int32_t from_edge;
      bool from_direction;
      std::int32_t turn_edge;
      bool turn_direction;
    };
    // The first query has neither arrival nor entry. Each record then adds both directions of its
    // edge: as arrival, as the start of a turn, and as both at once. Trying both directions also
    // brings up arrivals that have no matching record.
    std::vector<Query> queries = {{0, false, 0, false}};
    for (const gen::Adjacency& a : junction.adjacencies) {
      for (bool d : {false, true}) {
        queries.push_back({a.edge, d, 0, false});
        queries.push_back({0, false, a.edge, d});
        queries.push_back({a.edge, d, a.edge, d});
      }
    }
    for (const gen::Turn_record& t : junction.turns) {
      // A turn that is not local may be entered from an edge that is not in this junction's list,
      // so the loop over the records would miss it.
      if (!t.local) queries.push_back({0, false, static_cast<std::int32_t>(t.x), t.direction_2});
    }
    for (int policy : policies) {
      index.set_backtrack_policy(policy);
      for (bool forward : {true, false}) {
        // 3 is the highest hierarchy in these networks and leaves every edge in; 2 drops the edges
        // of hierarchy 3.
        for (std::int32_t max_hierarchy : {3, 2}) {
          for (const Query& q : queries) {
            // An arrival must match a record: in a forward search the arrival
            // direction is the opposite of the record's orientation.
            bool expected_restricted = false, expected_removed = false;
            const bool arrival_exists =
                q.from_edge == 0 ||
                std::any_of(junction.adjacencies.begin(), junction.adjacencies.end(), [&](const gen::Adjacency& a) {
                  return a.edge == q.from_edge && (forward ? a.orientation != q.from_direction
                                                           : a.orientation == q.from_direction);
                });
            // Starts at -1, which is no possible count, so a query that failed to set it would be
            // noticed.
            std::int32_t count = -1;
            const Network_index::Fast_adjacency* out = nullptr;
            bool restricted = false;
            if (!arrival_exists) {
              // The junction's edge in the other direction: the caller's.
              EXPECT_EQ(error_code_of([&] {
                          index.query_adjacencies(j, q.from_edge, q.from_direction, q.turn_edge, q.turn_direction,
                                                  forward, max_hierarchy, count, out, restricted);
                        }),
                        92);
              continue;
            }
            index.query_adjacencies(j, q.from_edge, q.from_direction, q.turn_edge, q.turn_direction, forward,
                                    max_hierarchy, count, out, restricted);
            const auto expected = expected_adjacencies(m, j, q.from_edge, q.from_direction, q.turn_edge,
                                                       q.turn_direction, forward, max_hierarchy, policy,
                                                       expected_restricted, expected_removed);
            // An ASSERT, because the loop below reads out[k] up to count and must not run past the
            // expected list.
            ASSERT_EQ(count, static_cast<std::int32_t>(expected.size())) << "junction " << j;
            EXPECT_EQ(out == nullptr, count == 0);
            EXPECT_EQ(restricted, expected_restricted) << "junction " << j;
            // The answer belongs to the query made last, so it is read before the next one.
            EXPECT_EQ(index.removed_arrival_group(), expected_removed) << "junction " << j;
            for (std::int32_t k = 0; k < count; ++k) {
              EXPECT_TRUE(expected[static_cast<std::size_t>(k)] == out[k]) << "junction " << j << " record " << k;
              turned += out[k].turn > 0;
            }
            restricted_turns += restricted;
            ++compared;
          }
        }
      }
    }
  }
  // Without these the comparisons could pass on a network that has no turns or no restricted ones.
  // They make sure that the generated data reached those paths.
  EXPECT_GT(turned, 0);
  EXPECT_GT(restricted_turns, 0);
  EXPECT_GT(compared, 1000);

  // Weights of every row of every kind.
  const std::vector<gen::Row>* kinds[3] = {&m.junction_rows, &m.edge_rows, &m.turn_rows};
  for (int kind = 0; kind < 3; ++kind) {
    const auto& rows = *kinds[kind];
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(rows.size()); ++row) {
      const gen::Row& r = rows[static_cast<std::size_t>(row)];
      // True for one storage form alone, the constant boolean whose low flag is not set. Such a
      // row is false for each element without a look at any record.
      EXPECT_EQ(index.is_constant_false_weight_value(kind, row),
                r.storage == gen::Storage::constant_boolean && !r.low_flag);
      for (std::int32_t id = 1; id <= static_cast<std::int32_t>(r.values.size()); ++id) {
        const double want = r.values[static_cast<std::size_t>(id - 1)];
        double got = 0;
        // The value is widened to double whatever its type, which loses nothing for a boolean, an
        // int32 or a float. A row with another data type has no getter and is passed over.
        switch (r.data_type) {
          case 1:
            got = kind == 0   ? index.get_junction_boolean_weight_value(id, row)
                  : kind == 1 ? index.get_edge_boolean_weight_value(id, row)
                              : index.get_turn_boolean_weight_value(id, row);
            break;
          case 2:
            got = kind == 0   ? index.get_junction_integer_weight_value(id, row)
                  : kind == 1 ? index.get_edge_integer_weight_value(id, row)
                              : index.get_turn_integer_weight_value(id, row);
            break;
          case 3:
            got = kind == 0   ? index.get_junction_float_weight_value(id, row)
                  : kind == 1 ? index.get_edge_float_weight_value(id, row)
                              : index.get_turn_float_weight_value(id, row);
            break;
          case 4:
            got = kind == 0   ? index.get_junction_double_weight_value(id, row)
                  : kind == 1 ? index.get_edge_double_weight_value(id, row)
                              : index.get_turn_double_weight_value(id, row);
            break;
          default:
            continue;
        }
        // Compared without a tolerance: the model's values are expected to be exactly what the
        // stored codes and tables decode to.
        ASSERT_EQ(got, want) << "kind " << kind << " row " << row << " element " << id;
      }
    }
  }
  // The first element past the last one, and a row that does not exist: both are the caller's
  // error, code 92.
  EXPECT_EQ(error_code_of([&] { index.get_edge_double_weight_value(schema.edge_count + 1, 0); }), 92);
  EXPECT_EQ(error_code_of([&] { index.get_junction_double_weight_value(1, 99); }), 92);

  // Elements to features and back.
  for (std::int32_t j = 1; j <= schema.junction_count; ++j) {
    const gen::Junction& junction = m.junctions[static_cast<std::size_t>(j - 1)];
    std::int32_t source = 0, oid = 0;
    index.get_junction_source_oid(j, source, oid);
    EXPECT_EQ(source, junction.source);
    EXPECT_EQ(oid, junction.object_id);
    // A junction without a source feature gives -1 and has nothing that could be looked up in the
    // other direction.
    if (junction.source >= 0) {
      EXPECT_EQ(index.get_eid_for_junction_source_oid(source, oid), j);
    }
  }
  const gen::Source& crossings = m.sources[2];
  // Goes through the whole range of object ids, not just those in use. An id in the range that no
  // junction has gives -1, not an error.
  for (std::int32_t oid = crossings.min_object_id; oid <= crossings.max_object_id; ++oid) {
    const auto it = std::find_if(m.junctions.begin(), m.junctions.end(),
                                 [&](const gen::Junction& x) { return x.source == 2 && x.object_id == oid; });
    EXPECT_EQ(index.get_eid_for_junction_source_oid(2, oid),
              it == m.junctions.end() ? -1 : static_cast<std::int32_t>(it - m.junctions.begin() + 1));
  }
  for (std::int32_t e = 1; e <= schema.edge_count; ++e) {
    const gen::Chain& chain = m.chains[static_cast<std::size_t>(m.edges[static_cast<std::size_t>(e - 1)].chain)];
    std::int32_t source = 0, oid = 0;
    index.get_edge_source_oid(e, source, oid);
    EXPECT_EQ(source, chain.source);
    EXPECT_EQ(oid, chain.object_id);
  }
  for (std::int32_t t = 1; t <= m.turn_count; ++t) {
    std::int32_t source = 0, oid = 0;
    index.get_turn_source_oid(t, source, oid);
    // A negative handle stands for a turn without a feature and reads as source -1. The other
    // turns come from source 4, the turn source.
    const std::int32_t handle = m.turn_handles[static_cast<std::size_t>(t - 1)];
    EXPECT_EQ(source, handle < 0 ? -1 : 4);
  }
  // One turn feature can stand for several turns. The list is compared in its order, and then each
  // turn is followed back to its feature.
  for (const gen::Turn_feature& f : m.turn_features) {
    EXPECT_EQ(index.get_eids_for_turn_source_oid(f.source, f.object_id), f.turns);
    for (std::int32_t t : f.turns) {
      std::int32_t source = 0, oid = 0;
      index.get_turn_source_oid(t, source, oid);
      EXPECT_EQ(oid, f.object_id);
    }
  }

  // Edge chains: the base edges with their positions, then the hyperedge.
  std::vector<Network_index::Edge_info> infos;
  int hyperedges = 0;
  for (const gen::Chain& c : m.chains) {
    for (bool with_hyperedges : {false, true}) {
      index.get_edge_infos_for_source_oid(c.source, c.object_id, with_hyperedges, infos);
      std::vector<Network_index::Edge_info> want;
      auto position = [&](std::size_t k) {
        // Only the junctions between the two ends have a stored position; the ends are 0 and 1 by
        // definition. With four junctions, positions[0] belongs to junction 1 and positions[1] to
        // junction 2.
        return k == 0 ? 0.0 : k + 1 == c.junctions.size() ? 1.0 : static_cast<double>(c.positions[k - 1]);
      };
      for (std::size_t k = 0; k < c.base.size(); ++k) {
        // A 0 in base marks a stretch without a base edge. It gives no entry, but k still moves
        // on, so the junctions and positions of later edges stay right.
        if (c.base[k] != 0) {
          want.push_back({c.base[k], c.junctions[k], c.junctions[k + 1], position(k), position(k + 1)});
        }
      }
      if (with_hyperedges && c.hyperedge != 0) {
        // Element k lies between the junctions k and k + 1, so the hyperedge ends at the junction
        // after its last element. Covering the elements 1 to 2 it runs from junctions[1] to
        // junctions[3]. It comes after the base edges.
        const auto a = static_cast<std::size_t>(c.hyper_first), b = static_cast<std::size_t>(c.hyper_last) + 1;
        want.push_back({c.hyperedge, c.junctions[a], c.junctions[b], position(a), position(b)});
      }
      ASSERT_EQ(infos.size(), want.size()) << "feature " << c.source << "/" << c.object_id;
      for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(infos[k].edge, want[k].edge);
        EXPECT_EQ(infos[k].from_junction, want[k].from_junction);
        EXPECT_EQ(infos[k].to_junction, want[k].to_junction);
        EXPECT_EQ(infos[k].from_position, want[k].from_position);
        EXPECT_EQ(infos[k].to_position, want[k].to_position);
      }
    }
    if (c.hyperedge == 0) continue;
    ++hyperedges;
    std::vector<std::int32_t> children;
    std::vector<double> positions;
    index.get_hyperedge_children(c.hyperedge, children, positions);
    std::vector<std::int32_t> want_children(c.base.begin() + c.hyper_first, c.base.begin() + c.hyper_last + 1);
    // Among the children an absent base edge keeps its place as -1, where the edge infos above
    // leave it out. The number of children has to match the positions.
    for (auto& child : want_children) child = child == 0 ? -1 : child;
    EXPECT_EQ(children, want_children);
    // n children have n + 1 positions, since both ends of the hyperedge are given.
    ASSERT_EQ(positions.size(), want_children.size() + 1);
    EXPECT_EQ(positions.front(), c.hyper_first == 0 ? 0.0 : c.positions[static_cast<std::size_t>(c.hyper_first - 1)]);
  }
  EXPECT_GT(hyperedges, 0);
  const std::int32_t base_edge = m.chains[0].base[0];
  std::vector<std::int32_t> children;
  std::vector<double> positions;
  index.get_hyperedge_children(base_edge, children, positions);  // a base edge is found too: its own two ends
  EXPECT_EQ(positions, (std::vector<double>{0.0, m.chains[0].positions[0]}));

  // Historical profiles.
  for (std::int32_t e = 1; e <= schema.edge_count; ++e) {
    for (bool along : {true, false}) {
      for (std::int32_t day : {0, 3, 6}) {
        double base = 0;
        std::int32_t profile = 0;
        index.get_historical_profile(e, along, day, base, profile);
        // The model keeps two entries for each edge, the one along it first: edge 3 has the
        // entries 4 and 5. An absent one reads as the largest double and profile -1, which tells
        // no data from a real travel time without an error.
        if (m.historical.empty() || !m.historical[2 * static_cast<std::size_t>(e - 1) + (along ? 0 : 1)].present) {
          EXPECT_EQ(base, std::numeric_limits<double>::max());
          EXPECT_EQ(profile, -1);
          continue;
        }
        const gen::Historical& h = m.historical[2 * static_cast<std::size_t>(e - 1) + (along ? 0 : 1)];
        EXPECT_EQ(base, m.historical_seconds(h.base_code));
        // A single entry stores one profile that serves every day; otherwise the day picks one of
        // the list.
        EXPECT_EQ(profile, h.single ? h.profiles[0] : h.profiles[day]);
      }
    }
  }
}

TEST_F(Network_index_files, read_back_every_version_and_mapping) {
  struct Case {
    const char* what;
    int version;
    bool sparse;
    bool historical;
    Mapping mapping;
    bool every_policy;
  };
  // Versions 0 and -2 both read as the legacy layout. The cases spread sparse storage, historical
  // data and the three mappings over the versions instead of trying every combination; the first
  // alone runs the five U-turn policies, the costly part.
  const Case cases[] = {
      {"version 3, dense, mapped", 3, false, true, Mapping::full, true},
      {"version 3, sparse, streamed", 3, true, true, Mapping::none, false},
      {"version 3, sparse, hot", 3, true, false, Mapping::hot, false},
      {"version 2, mapped", 2, false, true, Mapping::full, false},
      {"version 2, hot", 2, false, true, Mapping::hot, false},
      {"legacy, mapped", 0, false, true, Mapping::full, false},
      {"legacy, streamed", -2, false, false, Mapping::none, false},
  };
  unsigned seed = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gen::Options options;
    options.version = c.version;
    options.sparse_junctions = options.sparse_edges = options.sparse_turns = c.sparse;
    options.historical = c.historical;
    // Each case gets another seed and so another network, yet the same one in every run, so a
    // failure can be repeated.
    options.seed = seed++;
    make(options);
    for (bool decoded : {true, false}) {
      SCOPED_TRACE(decoded ? "decoded copy" : "in place");
      check_everything(c.mapping, c.every_policy, decoded);
      // An ASSERT that fails in check_everything does not end the test by itself; without this
      // line the remaining cases would run on after it.
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(Network_index_files, definition_and_feature_classes_come_from_the_geodatabase) {
  make(gen::Options());
  const std::string path = db_->get_file();
  // The database's extension gives way to .tn, a folder that holds the index files under the
  // dataset's name.
  EXPECT_EQ(base_path_, path.substr(0, path.rfind('.')) + ".tn/" + dataset_);
  const Transportation_network_definition d = stored_definition();
  ASSERT_EQ(d.get_source_count(), static_cast<int>(model_.sources.size()));
  Schema schema;
  File_sections sections;
  Network_index::open(base_path_, schema, sections);
  // The index numbers the sources as the definition lists them, by kind.
  for (int k = 0; k < d.get_source_count(); ++k) {
    // The two lists are built from separate places, the catalog and the schema file, and a
    // source's position is its number in both. If the orders differed, an element would be led to
    // the wrong feature class.
    EXPECT_EQ(static_cast<int>(d.get_sources()[static_cast<std::size_t>(k)].element_type),
              schema.sources.get_sources()[static_cast<std::size_t>(k)].kind);
    EXPECT_EQ(d.find_source(model_.sources[static_cast<std::size_t>(k)].name), k);
  }
  EXPECT_EQ(db_->open<Table>("Streets")->get_row_count(), model_.sources[0].max_object_id);
  // The edge rows come in pairs for each attribute: attribute a has the rows 2a and 2a + 1.
  EXPECT_EQ(d.get_attribute_count(), static_cast<int>(model_.edge_rows.size() / 2));
}

TEST(Network_index_base_path, keeps_the_separator_of_the_path) {
  EXPECT_EQ(Network_index::base_path("/data/city.geodatabase", "Streets_ND"), "/data/city.tn/Streets_ND");
  EXPECT_EQ(Network_index::base_path("C:\\data\\city.geodatabase", "Streets_ND"), "C:\\data\\city.tn\\Streets_ND");
  // The last dot may stand in a folder's name, and what follows it is dropped as well, so
  // /data/v1.2/city becomes /data/v1.tn.
  EXPECT_EQ(Network_index::base_path("/data/v1.2/city", "N"), "/data/v1.tn/N");  // the last dot, wherever it is
  EXPECT_EQ(error_code_of([] { Network_index::base_path("city", "N"); }), 92);
}

// Each case writes a whole network with one thing changed and compares both the code and the full
// message. A code of -1 marks a case that must still open.
TEST_F(Network_index_files, refused_files) {
  struct Case {
    const char* what;
    gen::Options options;
    int code;
    const char* text;  // after the schema file's path
    std::function<void(gen::Model&)> edit = {};
  };
  auto with = [](auto change) {
    gen::Options o;
    change(o);
    return o;
  };
  // The reading function's name first, as a read's failure has it, then what
  // it found.
  const char* const historical =
      "Historical_profile_codec::initialize: historical traffic parameters out of range (a largest travel time not "
      "above 0, or a profile limit above 32767)";
  // The limits are tried just outside what is accepted: 15 and 17 sections around 16, and 0x8000,
  // one above the largest profile limit of 32767. The limit 0 is accepted, unlike a largest travel
  // time of 0.
  const Case cases[] = {
      {"version 1", with([](gen::Options& o) { o.version = 1; }), 98,
       "Network_index::read_schema_file_: schema version 1, this reader knows versions 2 and 3 (and 0 or below, the "
       "legacy layout)"},
      {"version 4", with([](gen::Options& o) { o.version = 4; }), 98,
       "Network_index::read_schema_file_: schema version 4, this reader knows versions 2 and 3 (and 0 or below, the "
       "legacy layout)"},
      {"fifteen section sizes", with([](gen::Options& o) { o.section_size_count = 15; }), 93,
       "15 section sizes listed, 16 expected"},
      {"seventeen section sizes", with([](gen::Options& o) { o.section_size_count = 17; }), 93,
       "17 section sizes listed, 16 expected"},
      {"historical maximum 0", with([](gen::Options& o) { o.historical_max_value = 0; }), 93, historical},
      {"historical limit above 0x7fff", with([](gen::Options& o) { o.historical_profile_limit = 0x8000; }), 93,
       historical},
      {"historical limit 0", with([](gen::Options& o) { o.historical_profile_limit = 0; }), -1, ""},
      {"an edge weight row of data type 5", gen::Options(), 93,
       "Weight_def::decode_type: a weight definition of a data type above 4",
       [](gen::Model& m) { m.edge_rows[0].data_type = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(c.options, c.edit);
    std::string text;
    EXPECT_EQ(open_code(&text), c.code);
    // Exact text, the schema file's path first. An accepted case has to leave the text empty,
    // which also clears what an earlier case had put there.
    EXPECT_EQ(text, c.code < 0 ? "" : file("_schema") + ": " + c.text);
  }
  // An unknown version reads as its code's message, the table's.
  make(with([](gen::Options& o) { o.version = 4; }));
  Schema schema;
  File_sections sections;
  try {
    Network_index::open(base_path_, schema, sections);
    ADD_FAILURE() << "version 4 opened";
  } catch (const geodatabase_error& e) {
    // rfind with position 0 finds a match just at the start, so this is a test of the prefix.
    // what() carries the general message of the code, while the details about the version are in
    // the text checked above.
    EXPECT_EQ(std::string(e.what()).rfind("Unknown geodatabase error", 0), 0u) << e.what();
  }
}

TEST_F(Network_index_files, missing_and_damaged_files) {
  make(gen::Options());
  // Kept in memory so that one file at a time can be damaged and put back. They are from this
  // first network and are later written over the files of the second, which works because the same
  // options produce the same bytes.
  const std::vector<char> schema = bytes_of("_schema");
  const std::vector<char> weights = bytes_of("_weight_values");
  std::string text;

  // The schema is read first and is still there, so the missing file is noticed when the sections
  // are opened. Once the schema is gone too, the error comes from the earlier step and names that
  // file instead.
  std::filesystem::remove(file("_edge_chains"));
  EXPECT_EQ(open_code(&text), 97);
  EXPECT_EQ(text, file("_edge_chains") + ": Network_index::open_file_sections_: the file cannot be opened for reading");
  std::filesystem::remove(file("_schema"));
  EXPECT_EQ(open_code(&text), 97);
  EXPECT_EQ(text, file("_schema") + ": Network_index::open: the file cannot be opened for reading");
  make(gen::Options());

  // The schema cut anywhere fails as a read, never reads past its end.
  for (std::size_t cut : {std::size_t(2), std::size_t(21), schema.size() / 2, schema.size() - 1}) {
    put("_schema", std::vector<char>(schema.begin(), schema.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(open_code(&text), 94) << cut;
    EXPECT_EQ(text.rfind(file("_schema") + ": Network_index::read_", 0), 0u) << text;
    EXPECT_NE(text.find(": the file ends at byte " + std::to_string(cut) + ", "), std::string::npos) << text;
  }
  put("_schema", schema);
  // A data file shorter than its sections.
  put("_weight_values", std::vector<char>(weights.begin(), weights.end() - 1));
  // One byte too few is noticed at open, by comparing the file's size with the sum of its sections
  // and before any weight is read.
  EXPECT_EQ(open_code(&text), 94);
  EXPECT_EQ(text, file("_weight_values") + ": Network_index::open_file_sections_: the file is " +
                      std::to_string(weights.size() - 1) + " bytes, its sections sized by " + file("_schema") +
                      " take " + std::to_string(weights.size()));
  put("_weight_values", weights);
  // A junction count beyond what the weight and offset sections hold.
  std::vector<char> more = schema;
  // The junction count starts at byte 4 with its low byte. Going through unsigned char keeps the
  // addition free of trouble with a signed char. One junction more no longer fits the section
  // sizes, which are left as they were.
  more[4] = static_cast<char>(static_cast<unsigned char>(more[4]) + 1);
  put("_schema", more);
  EXPECT_EQ(open_code(&text), 93);
  EXPECT_EQ(text.rfind(file("_schema") + ": the junction weights section (", 0), 0u) << text;
  put("_schema", schema);
  // With the intact schema back the files open again, so the errors above came from the damage
  // alone.
  EXPECT_EQ(open_code(), -1);
}

TEST_F(Network_index_files, weights_their_rows_cannot_hold_are_refused) {
  // Rows by the generator's storage forms: 0 float64 (costs here: none
  // below 0), 1 floating code (attribute 0 both), 5 byte (3 to 250), 6
  // int32 (-100000 to 100000), 9 int32 of a 513-value table (-50 to 3534),
  // 11 float32, 13 float32 of a wide table, 16 float64 of a wide table.
  struct Case {
    const char* what;
    int kind;
    std::int32_t row;
    double value;  // of the element's record
    std::vector<std::int32_t> costs;
    bool refused;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The values stand right at the bounds, such as 250 and 251 for a byte of 3 to 250, or 3535
  // against a table that ends at 3534. For the floating code the value is the stored code itself:
  // 0xFFFF, no value, which a cost may have.
  const Case cases[] = {
      {"float64 NaN", 1, 0, nan, {}, true},
      {"float64 infinity", 0, 0, inf, {}, true},
      {"float64 -infinity", 1, 0, -inf, {}, true},
      {"float64 below 0, no cost", 1, 0, -5.0, {}, false},
      {"float64 below 0, a cost", 1, 0, -5.0, {0}, true},
      {"float64 largest, a cost", 1, 0, std::numeric_limits<double>::max(), {0}, false},
      {"float64 no value, a cost", 1, 0, -1.0, {0}, false},
      {"floating code no value, a cost", 1, 1, 0xFFFF, {0}, false},
      {"byte below its minimum", 1, 5, 2, {}, true},
      {"byte above its maximum", 1, 5, 251, {}, true},
      {"byte at its maximum", 1, 5, 250, {}, false},
      {"int32 above its maximum", 1, 6, 100001, {}, true},
      {"int32 below its minimum", 0, 6, -100001, {}, true},
      {"int32 beyond its wide table", 1, 9, 3535, {}, true},
      {"float32 NaN", 1, 11, nan, {}, true},
      {"float32 infinity", 0, 11, inf, {}, true},
      {"float32 of a wide table NaN", 1, 13, nan, {}, true},
      {"float64 of a wide table infinity", 1, 16, inf, {}, true},
  };
  // The index is written again for each case, so a small network keeps the test quick.
  gen::Options small;
  small.columns = 5;
  small.rows = 4;
  // Row 0 belongs to attribute 0, which some cases open as a cost. Its generated values are made
  // positive so that the one value a case plants is the only reason for a refusal.
  make(small, [](gen::Model& m) {
    for (std::vector<gen::Row>* rows : {&m.junction_rows, &m.edge_rows, &m.turn_rows}) {
      for (double& v : (*rows)[0].values) v = std::fabs(v);
    }
  });
  const gen::Model intact = model_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gen::Model m = intact;
    gen::Row& r = (c.kind == 0 ? m.junction_rows : m.edge_rows)[static_cast<std::size_t>(c.row)];
    // Always the first element, number 1, so the error message is known beforehand. The value goes
    // into values, for rows that store numbers themselves, and into stored, for those that store a
    // byte or a code.
    r.values[0] = c.value;
    r.stored[0] = static_cast<std::uint32_t>(std::max(0.0, c.value));  // bytes and 16-bit codes
    gen::write_network_index(m, base_path_);
    for (bool decoded : {true, false}) {
      SCOPED_TRACE(decoded ? "decoded copy" : "in place");
      // A double row's copy is checked whole: another element's read
      // refuses it too.
      const bool whole = decoded && model_.edge_rows[static_cast<std::size_t>(c.row)].data_type == 4;
      std::string text;
      // For a decoded row of doubles element 2 is read, although element 1 is the damaged one, to
      // show that building the copy checks the whole row. The other reads ask for element 1
      // itself.
      EXPECT_EQ(read_code(c.costs, c.kind, c.row, whole ? 2 : 1, decoded, &text), c.refused ? 93 : -1);
      // The element damaged (the first), its row and its value.
      const std::string kind = c.kind == 0 ? "junction" : "edge";
      // The message is compared up to the value, whose printed form is left open. For an accepted
      // value the prefix is empty, and the code alone decides.
      EXPECT_EQ(text.rfind(c.refused ? file("_weight_values") + ": the " + kind + " weight of " + kind + " 1 in row " +
                                           std::to_string(c.row) + " is "
                                     : "",
                           0),
                0u)
          << text;
    }
  }

  // A cost's value table below 0 (row 15, a double table, attribute 7):
  // the schema's.
  gen::Model m = intact;
  // The table is changed for junctions, edges and turns alike, and the values are worked out again
  // from the stored indexes, so that the model still agrees with itself.
  for (std::vector<gen::Row>* rows : {&m.junction_rows, &m.edge_rows, &m.turn_rows}) {
    gen::Row& r = (*rows)[15];
    r.double_table[0] = -3.0;
    for (std::size_t e = 0; e < r.values.size(); ++e) r.values[e] = r.double_table[r.stored[e]];
  }
  gen::write_network_index(m, base_path_);
  std::string text;
  // A table with -3 is fine as long as the row holds no costs. Naming attribute 7 as a cost gets
  // the same file refused, and the message speaks of the junction row even though an edge value
  // was asked for, since it is the row refused first.
  EXPECT_EQ(read_code({}, 1, 15, 1, true, &text), -1);
  EXPECT_EQ(read_code({7}, 1, 15, 1, true, &text), 93);
  EXPECT_EQ(text, file("_schema") +
                      ": the junction weight row 15 holds costs, and its constant or value table holds a value "
                      "below 0 other than -1");
}

TEST_F(Network_index_files, adjacency_lists_that_disagree_are_refused) {
  // Each edge is listed at both its ends, as its chain joins them; one
  // record changed contradicts the other, a chain's junction both.
  struct Case {
    const char* what;
    std::function<void(gen::Model&)> edit;
    const char* file;
    const char* found;  // after the file
  };
  // Junction 7 is the first of the second grid row, and its first record is edge 26, which leads
  // to junction 1. The expected messages rely on these numbers, so the grid size set below has to
  // stay.
  const auto first_record = [](gen::Model& m) -> gen::Adjacency& { return m.junctions[6].adjacencies[0]; };
  const char* const joins_itself =
      "edge 26 is listed at junction 7 as joining junctions 7 and 7, its other record as joining 1 and 7";
  // The remainders keep the changed ids inside the network: junction 1 becomes 2 and edge 26
  // becomes 27. The records are thus valid taken one by one, and just the comparison of an edge's
  // two ends can show the damage.
  const Case cases[] = {
      {"a far junction", [&](gen::Model& m) { first_record(m).junction = first_record(m).junction % 30 + 1; },
       "_adjacencies",
       "edge 26 is listed at junction 7 as joining junctions 2 and 7, its other record as joining 1 and 7"},
      {"the far junction the junction itself", [&](gen::Model& m) { first_record(m).junction = 7; }, "_adjacencies",
       joins_itself},
      {"an edge", [&](gen::Model& m) { first_record(m).edge = first_record(m).edge % 40 + 1; }, "_adjacencies",
       "edge 27 is listed at junction 7 as joining junctions 7 and 13, its other record as joining 1 and 7"},
      {"an orientation", [&](gen::Model& m) { first_record(m).orientation = !first_record(m).orientation; },
       "_adjacencies", "edge 26 is listed a second time at its from end, at junction 7"},
      {"a record left out",
       [&](gen::Model& m) {
         auto& list = m.junctions[6].adjacencies;
         list.erase(list.begin());
         // The last record of a list has to close a group, so the flag is set again after the
         // change to the list.
         list.back().group_end = true;
         m.junctions[6].turns.clear();  // they name records by position
       },
       "_adjacencies", "edge 26 is not listed at both of its ends"},
      {"a chain's junction", [](gen::Model& m) { m.chains[0].junctions[1] = 30; }, "_edge_chains",
       "the adjacency records of edge 1 agree with each other, not with its edge chain record"},
      {"a far junction, restriction bits beyond 4 bytes (the lists stay in place)",
       [&](gen::Model& m) {
         m.edge_restriction_attributes.resize(14, 0);
         // The twelve added attributes get the ids 20 to 31, and their bits are set to false in
         // each record. They make the records wider without restricting anything.
         for (std::size_t k = 2; k < 14; ++k) m.edge_restriction_attributes[k] = static_cast<std::int32_t>(18 + k);
         for (gen::Junction& j : m.junctions) {
           for (gen::Adjacency& a : j.adjacencies) {
             a.forward_bits.resize(14, false);
             a.backward_bits.resize(14, false);
           }
         }
         first_record(m).junction = 7;
       },
       "_adjacencies", joins_itself},
  };
  // The first reader decodes the lists, also for readers that keep them
  // in place.
  const auto reader_code = [&](Mapping mapping, std::string* text) {
    Schema schema;
    File_sections sections;
    // The code covers opening and building the reader in one, so it cannot tell which of the two
    // refused. The separate open_code() below settles that.
    return error_code_of(
        [&] {
          Network_index::open(base_path_, schema, sections, mapping);
          Network_index index(schema, sections);
        },
        text);
  };
  gen::Options options;
  options.columns = 6;
  options.rows = 5;
  make(options);
  // The untouched network has to pass first; otherwise the refusals below would prove nothing.
  ASSERT_EQ(reader_code(Mapping::full, nullptr), -1);
  const gen::Model intact = model_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gen::Model m = intact;
    c.edit(m);
    gen::write_network_index(m, base_path_);
    // Opening alone does not compare the lists, so it succeeds. The disagreement shows when a
    // reader is built.
    EXPECT_EQ(open_code(), -1);
    // Mapped or not, the same damage has to give the same code and the same words.
    for (Mapping mapping : {Mapping::full, Mapping::none}) {
      std::string text;
      EXPECT_EQ(reader_code(mapping, &text), 93);
      EXPECT_EQ(text, file(c.file) + ": " + c.found);
    }
  }
}

// Separates two kinds of refusal: 92 when the caller passed an id or argument that cannot be, 93
// when the files themselves are at odds with the query.
TEST_F(Network_index_files, queries_refuse_ids_out_of_range) {
  make(gen::Options());
  Schema schema;
  File_sections sections;
  Network_index::open(base_path_, schema, sections);
  Network_index index(schema, sections);
  std::int32_t count = 0, source = 0, oid = 0;
  const Network_index::Fast_adjacency* out = nullptr;
  bool restricted = false;
  std::string text;
  // Ids start at 1, so 0 and one past the last are the nearest wrong ones on either side.
  for (std::int32_t j : {0, schema.junction_count + 1}) {
    EXPECT_EQ(error_code_of([&] { index.query_adjacencies(j, 0, false, 0, false, true, 9, count, out, restricted); },
                            &text),
              92);
  }
  // An arrival edge that is none of the network's is the caller's; one of
  // the network's that the junction's list does not hold, the list's.
  const std::int32_t listed = model_.junctions[0].adjacencies[0].edge;
  std::int32_t unlisted = 1;
  // Finds the lowest edge number that the list of junction 1 does not hold. It is an edge of the
  // network, so the query gets past the range check and fails at the list.
  while (std::any_of(model_.junctions[0].adjacencies.begin(), model_.junctions[0].adjacencies.end(),
                     [&](const gen::Adjacency& a) { return a.edge == unlisted; })) {
    ++unlisted;
  }
  ASSERT_NE(listed, unlisted);
  for (bool forward : {true, false}) {
    EXPECT_EQ(error_code_of([&] {
                index.query_adjacencies(1, schema.edge_count + 1, false, 0, false, forward, 9, count, out, restricted);
              }),
              92);
    // The error names the adjacency file and the edge, unlike the wrong direction of a listed
    // edge, which check_everything expects as the caller's error 92.
    EXPECT_EQ(error_code_of([&] { index.query_adjacencies(1, unlisted, false, 0, false, forward, 9, count, out, restricted); },
                            &text),
              93);
    EXPECT_EQ(text, file("_adjacencies") + ": an adjacency list does not hold edge " + std::to_string(unlisted) +
                        ", whose record at its other end leads to it");
  }
  EXPECT_EQ(error_code_of([&] { index.get_eid_for_junction_source_oid(1, 1); }, &text), 92);  // an edge source
  EXPECT_EQ(text, "Network_index::get_eid_for_junction_source_oid");
  EXPECT_EQ(error_code_of([&] { index.get_eid_for_junction_source_oid(9, 1); }, &text), 92);
  // Source 4 is a turn source, so here the object id is at fault and not the kind of source. The
  // text names the function that was called.
  EXPECT_EQ(error_code_of([&] { index.get_eids_for_turn_source_oid(4, 100000); }, &text), 92);
  EXPECT_EQ(text, "Network_index::get_eids_for_turn_source_oid");
  std::vector<Network_index::Edge_info> infos;
  EXPECT_EQ(error_code_of([&] { index.get_edge_infos_for_source_oid(3, 1, true, infos); }, &text), 92);
  EXPECT_EQ(text, "Network_index::get_edge_infos_for_source_oid");
  EXPECT_EQ(error_code_of([&] { index.get_junction_source_oid(0, source, oid); }), 92);
  double base = 0;
  // Days run from 0 to 6, and 7 is the first one refused.
  EXPECT_EQ(error_code_of([&] { index.get_historical_profile(1, true, 7, base, oid); }), 92);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
