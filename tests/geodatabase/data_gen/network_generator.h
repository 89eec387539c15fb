// Test networks for the network index readers: a junction grid with street
// features along its rows and columns (some with a hyperedge, some with a
// segment missing from the network, stored over the gap or as two pieces), a ferry source, junction sources with
// and without features, local and entry-edge turns, restriction bits,
// hierarchy ranges, weight rows of every storage form, and historical
// traffic; written as the six index files from the record layouts alone
// (it shares no code with the readers):
//   "_schema"              version 3, 2 or legacy (0) schema layout
//   "_adjacencies"         adjacency and turn records, adjacency offsets
//   "_weight_values"       junction, edge and turn weight records
//   "_historical_traffic"  historical records, group bases, entry bytes
//   "_edge_chains"         edge chain records, edge chain offsets
//   "_source_data"         handles, ids by handle (dense or sparse), turn groups
// The model is what the files must read back as. One thread per model.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {
class Database;
}
namespace Network_index_gen {

struct Options {
  int version = 3;  // 3, 2 or 0 (legacy); other numbers are written as given
  int columns = 12;
  int rows = 10;
  bool sparse_junctions = false;  // version 3 only
  bool sparse_edges = false;
  bool sparse_turns = false;
  bool historical = true;
  double historical_max_value = 3600.0;
  std::int32_t historical_profile_limit = 200;
  int section_size_count = 16;     // versions 2 and 3: how many section sizes are written
  bool every_storage_form = true;  // false: one cost attribute only (float64 rows), for size
  // The rows a network view reads instead: the attributes of view_attributes
  // (float64, bits, constant false, float64, int32 time-zone ids 0..2),
  // then the eight system rows (junction x and y, from and to azimuths
  // 0..255, partial edge, hyperedge, turn participation, turn interior).
  bool view_rows = false;
  unsigned seed = 1;
  // Adjacency groups as streets have them: every record a group of its own,
  // so the U-turn policy counts each edge that meets a junction. false:
  // group ends at random (about two records in five), for the policy's
  // tests. The random draws are the same either way, and so is the rest of
  // the model.
  bool street_groups = false;
  // A street with a gap stored as the pieces it has, as a real dataset
  // holds it: a feature each (the piece before the gap under an object id
  // after the others', the one after it keeping the street's), and no
  // hyperedge over the gap. false: one feature over the gap, its chain a
  // null base element there.
  bool gaps_as_pieces = false;
};

/// How one weight row is stored.
enum class Storage {
  none,
  constant_boolean,
  bit,
  constant_integer,
  byte,
  int32,
  integer_table,
  integer_wide_table,  // more than 512 values: stored as int32
  constant_float,
  float32,
  float_table,
  float_wide_table,  // stored as float32
  constant_double,
  float64,
  double_table,
  double_wide_table,  // stored as float64
  floating_code,
  linear_code,
};

/// One row of one element kind: its table as written in the schema and the
/// value of every element (booleans 0/1; floats as floats).
struct Row {
  Storage storage = Storage::none;
  int data_type = 0;  // 0 none, 1 boolean, 2 integer, 3 float, 4 double
  int encoding = 0;
  bool low_flag = false;
  bool high_flag = false;
  std::vector<std::int32_t> int_table;
  std::vector<float> float_table;
  std::vector<double> double_table;
  std::vector<double> values;             // per element, index id - 1
  std::vector<std::uint32_t> stored;      // per element: the bit, byte, index or 16-bit code written
};

struct Source {
  std::string name;
  int kind = 0;  // 0 junction, 1 edge, 2 turn
  std::int32_t min_object_id = 0;
  std::int32_t max_object_id = -1;
};

/// One adjacency record of a junction's list.
struct Adjacency {
  std::int32_t edge = 0;
  std::int32_t junction = 0;     // the far end
  bool orientation = false;      // the edge is digitized away from this junction
  bool group_end = false;
  std::vector<bool> junction_bits;  // per junction restriction attribute: the far junction
  std::vector<bool> forward_bits;   // per edge restriction attribute: travel from here to the far end
  std::vector<bool> backward_bits;  // travel from the far end to here
};

/// One turn record stored after a junction's adjacency records.
struct Turn_record {
  std::int32_t turn = 0;
  bool local = true;
  std::uint32_t x = 0;  // local: entry record position; else the entry edge id
  std::uint32_t y = 0;  // the exit record position
  bool direction_1 = false;
  bool direction_2 = false;
  std::vector<bool> bits;  // per turn restriction attribute
};

struct Junction {
  std::int32_t source = -1;  // -1: no feature
  std::int32_t object_id = -1;
  double x = 0, y = 0;
  std::vector<Adjacency> adjacencies;
  std::vector<Turn_record> turns;
};

struct Edge {
  std::int32_t from = 0, to = 0;  // junction ids, in digitized direction
  std::int32_t chain = -1;        // index into the chains
  std::int32_t hierarchy = -1;
  bool hyperedge = false;
};

/// A source feature's chain: its base elements (0 for a segment the network
/// lacks), junctions, positions and at most one hyperedge over base
/// elements hyper_first..hyper_last.
struct Chain {
  std::int32_t source = 0;
  std::int32_t object_id = 0;
  std::int32_t handle = 0;
  std::vector<std::int32_t> base;
  std::vector<std::int32_t> junctions;
  std::vector<float> positions;  // of junctions 1 .. n - 2
  std::int32_t hyper_first = -1, hyper_last = -1, hyperedge = 0;
  bool inline_count = false;  // the junction count written in the codes' last byte
};

struct Turn_feature {
  std::int32_t source = 0;
  std::int32_t object_id = 0;
  std::vector<std::int32_t> turns;
};

/// A historical record of one edge direction; none when `present` is false.
struct Historical {
  bool present = false;
  std::uint16_t base_code = 0;
  bool single = false;
  std::uint16_t profiles[7] = {};  // single: profiles[0]
};

/// An attribute field of one source's feature class (junction or edge
/// source) with the values of its features by object id; a feature without
/// a value holds null.
struct Feature_field {
  std::int32_t source = 0;
  std::string name;
  bool integer = false;  // int32, else text
  std::map<std::int32_t, std::string> texts;
  std::map<std::int32_t, std::int32_t> integers;
};

struct Model {
  Options options;
  std::vector<Source> sources;
  std::vector<Junction> junctions;
  std::vector<Edge> edges;
  std::vector<Chain> chains;
  std::vector<Turn_feature> turn_features;
  std::vector<std::int32_t> turn_handles;  // per turn, -1 for none
  std::vector<std::pair<std::int32_t, std::int32_t>> junction_hierarchy_ranges, edge_hierarchy_ranges;
  std::vector<std::int32_t> junction_restriction_attributes, edge_restriction_attributes,
      turn_restriction_attributes;
  std::vector<Row> junction_rows, edge_rows, turn_rows;  // 2 x attributes each
  std::int32_t turn_count = 0;
  std::int32_t historical_profile_limit = -1;
  double historical_max_value = -1.0;
  std::vector<Historical> historical;  // 2 per edge: along, against
  std::int32_t max_valence = 0;
  std::vector<Feature_field> feature_fields;  // none from make_grid_network

  /// The value a 16-bit floating code stands for with the historical
  /// exponent, or -1 for 0xFFFF.
  double historical_seconds(std::uint16_t code) const;
  /// The handle kind + dense number of (source, object id).
  std::int32_t handle_of(std::int32_t source, std::int32_t object_id) const;
};

/// The attributes of Options::view_rows, in row order (attribute r at rows
/// 2r along and 2r + 1 against).
extern const char* const view_attributes[5];
constexpr int view_time_zone_attribute = 4;

/// A grid network of columns x rows junctions.
Model make_grid_network(const Options& options);

/// Writes the six files at base_path + suffix.
void write_network_index(const Model& model, const std::string& base_path);

/// Overwrites up to `length` bytes of the file at `offset` with zeros (a
/// damaged index file); nothing past its end.
void zero_file_bytes(const std::string& path, std::size_t offset, std::size_t length);

/// The attribute names of the rows (one per two rows), for a definition.
std::vector<std::string> attribute_names(const Model& model);

/// Creates the sources' feature classes in the database through the
/// engine's geodatabase API (points for junction sources, polylines for
/// edge sources, a table for turn sources), each row at its object id, with
/// the model's feature fields of each source after the shape.
void create_source_feature_classes(const std::shared_ptr<Geodatabase::Database>& database, const Model& model);

/// A time-zone table: field "MSTIMEZONE" (text), row k (object id k) of
/// zone name names[k - 1]; an empty name is stored as null.
void create_time_zone_table(const std::shared_ptr<Geodatabase::Database>& database, const std::string& name,
                            const std::vector<std::string>& names);

/// A historical profiles table: a text field "NAME", then one float64
/// field per slice name, then a text field "NOTE"; profile p (object id
/// p) holds factors[p - 1] (NaN is stored as null).
void create_profiles_table(const std::shared_ptr<Geodatabase::Database>& database, const std::string& name,
                           const std::vector<std::string>& slice_fields,
                           const std::vector<std::vector<double>>& factors);

/// One sign of a signpost feature class (written as a plain table of the
/// fields a sign carries): its object id, "ExitName", per branch i the
/// "Branch<i>" and "Branch<i>Dir" texts and per destination i "Toward<i>";
/// a missing optional text is stored as null.
struct Signpost_sign {
  long long id = 0;
  std::optional<std::string> exit_name;
  std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> branches;
  std::vector<std::optional<std::string>> towards;
};
/// One row of a signpost streets table: the sign, its position in the
/// sign's sequence, the edge feature (table id, object id) and the part of
/// it the sign's path covers.
struct Signpost_street {
  long long sign = 0;
  long long sequence = 0;
  long long edge_fcid = 0;
  long long edge_fid = 0;
  double from_position = 0.0;
  double to_position = 1.0;
};
/// The signs table (branch_fields pairs of branch fields, toward_fields
/// destination fields, whatever each sign holds) and the streets table
/// ("SignpostID", "Sequence", "EdgeFCID", "EdgeFID", "EdgeFrmPos",
/// "EdgeToPos"), rows in the order given.
void create_signpost_tables(const std::shared_ptr<Geodatabase::Database>& database, const std::string& signs_name,
                            const std::string& streets_name, int branch_fields, int toward_fields,
                            const std::vector<Signpost_sign>& signs, const std::vector<Signpost_street>& streets);

/// One landmark of a landmark feature class: a point with a label and a
/// level (floor), each stored as null when absent.
struct Landmark {
  long long id = 0;
  double x = 0, y = 0;
  std::optional<std::string> label;
  std::optional<int> level;
};
/// A point feature class (web mercator) of landmarks: "OBJECTID", "SHAPE",
/// a text field `label_field` and, unless `level_field` is empty, an int32
/// field `level_field`, with a spatial index; rows in the order given.
void create_landmark_feature_class(const std::shared_ptr<Geodatabase::Database>& database, const std::string& name,
                                   const std::string& label_field, const std::string& level_field,
                                   const std::vector<Landmark>& landmarks);

/// The value a 16-bit floating code of an attribute row stands for.
double floating_code_value(std::uint16_t code, double max_value);

}  // namespace Network_index_gen
}  // namespace Kaldo_pelltide
