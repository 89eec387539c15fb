// Memory_mapped_network_index::Network_index: opens a network dataset's six
// index files (Network_index::open) and answers what route solving asks of
// them: the traversable adjacencies of a junction under U-turn policies,
// restriction bits and turns, stored attribute values, element-to-feature
// mappings both ways, edge chains, hyperedge children, hierarchy values and
// historical traffic profiles. Each view owns one Network_index over the
// network's shared Schema and File_sections; one thread at a time uses it,
// and its answers stay valid until its next query.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/huge_page_allocator.h"
#include "geodatabase/network/adjacency_decoders.h"
#include "geodatabase/network/edge_chain_decoder.h"
#include "geodatabase/network/file_sections.h"
#include "geodatabase/network/network_index_schema.h"

namespace Kaldo_pelltide {
namespace Common {
class Stream;
}
namespace Geodatabase {
namespace Memory_mapped_network_index {

class Network_index {
 public:
  /// When the arrival group is removed from the adjacencies, by the number
  /// G of groups at the junction: 0 always, 1 when G >= 2, 2 when G <= 2, 3
  /// (the default) when G = 2, any other value never.
  using Backtrack_policy = std::int32_t;
  static constexpr Backtrack_policy default_backtrack_policy = 3;

  /// One traversable adjacency.
  struct Fast_adjacency {
    std::int32_t edge = -1;
    std::int32_t junction = -1;   // the edge's other end
    std::int32_t turn = -1;       // the turn that applies from the given turn edge, -1 for none
    std::int32_t hierarchy = -1;  // the edge's hierarchy value
    bool along = true;            // the record's orientation equals the search direction
    bool junction_restricted = false;
  };

  /// One edge of a source feature, positions 0 to 1 along the feature.
  struct Edge_info {
    std::int32_t edge = 0;
    std::int32_t from_junction = 0;
    std::int32_t to_junction = 0;
    double from_position = 0.0;
    double to_position = 0.0;
  };

  /// How much open maps at first: everything that fits (falling back to
  /// the hot part, then to nothing when mapping fails), only the hot part,
  /// or nothing (every read through the streams).
  enum class Mapping { full, hot, none };

  /// The base path of a dataset: the geodatabase path with what follows its
  /// last "." replaced by "tn", then the last separator ("\\" or "/") it
  /// holds, then the dataset name. Requires: a path with a "." and a
  /// separator (else geodatabase_error 92 "Network_index::base_path").
  static std::string base_path(const std::string& geodatabase_path, const std::string& dataset_name);

  /// Reads base_path + "_schema" into `schema` (codecs and record sizes
  /// included), initialises the historical codec and opens the sixteen
  /// sections of the five data files into `sections`. Every failure is a
  /// Network_file_error naming the file at fault, its detail what is wrong
  /// there, after the reporting function's name where that name is the
  /// failure's text: 97 for a file that cannot be opened
  /// ("Network_index::open: the file cannot be opened for reading",
  /// "Network_index::open_file_sections_: ...",
  /// "Network_index::File_section::open: ..."), 98 for a schema version 1
  /// or above 3 ("Network_index::read_schema_file_: schema version 4, this
  /// reader knows versions 2 and 3 ..."), 94 for a schema file that ends
  /// early ("Network_index::read_int32_: the file ends at byte ...") or a
  /// data file shorter than its sections, 93 for counts, sizes, limits or
  /// adjacency offsets that contradict each other ("the edge weights
  /// section (120 bytes) is shorter than ...") and for codec or source
  /// parameters the codecs refuse (what they found, their name after it:
  /// "... (Weight_def::decode_type)"). The rows of the attributes
  /// `cost_attributes` (2a and 2a + 1 of every element kind) hold costs:
  /// nothing below 0 but no_weight_value (a constant or value table that
  /// holds such a value is refused as the schema file's). A failure leaves
  /// both partly filled. Requires: a new Schema and closed sections.
  static void open(const std::string& base_path, Schema& schema, File_sections& sections,
                   Mapping mapping = Mapping::full, const std::vector<std::int32_t>& cost_attributes = {});

  /// Reserves every working buffer to the schema's maxima and fetches the
  /// decoded adjacency lists of the sections. The first reader makes them,
  /// decoding every list once (also where they stay in place): a list that
  /// does not decode, or an edge not listed once at each of its ends with
  /// the same far junctions and opposite orientations, throws 93 naming the
  /// adjacency file, and lists that agree with each other but not with a
  /// base edge's chain record, 93 naming the edge chain file, each saying
  /// which junction or edge ("edge 12 is not listed at both of its ends").
  /// Requires: the schema and sections of a successful open, outliving this
  /// object.
  Network_index(const Schema& schema, const File_sections& sections);
  Network_index(const Network_index&) = delete;
  Network_index& operator=(const Network_index&) = delete;

  /// The restriction attribute indexes in use per element kind; each
  /// missing list receives those the index does not store as bits.
  void set_in_use_restrictions(const std::vector<std::int32_t>& junction_in_use,
                               const std::vector<std::int32_t>& edge_in_use,
                               const std::vector<std::int32_t>& turn_in_use,
                               std::vector<std::int32_t>& junction_missing, std::vector<std::int32_t>& edge_missing,
                               std::vector<std::int32_t>& turn_missing);
  void set_backtrack_policy(Backtrack_policy policy) { backtrack_policy_ = policy; }
  /// Whether the queries read the network's decoded copy (the default: its
  /// adjacency lists and double weight rows, made on first use when they
  /// decode whole and fit its form) or every record in place. The answers
  /// are the same.
  void use_decoded_copy(bool use);

  /// The traversable adjacencies of `junction`: arriving by `from_edge` in
  /// `from_direction` (0: none), entering from `turn_edge` in
  /// `turn_direction` (0: turns not read), in a forward or backward
  /// search, leaving out edges above `max_hierarchy`. `adjacencies_out`
  /// points into this object's own array (null for none); nothing is
  /// allocated. Failures: 92 "Network_index::decode_adjacencies" for a
  /// junction or arrival edge id out of range, or an arrival edge the list
  /// holds in the other direction only; 93 naming the adjacency file, with
  /// what it holds, for an arrival edge the list does not hold at all (it
  /// comes from the record of the junction the search left), an arrival or
  /// turn-entry record met twice ("Network_index::decode_adjacencies: an
  /// adjacency list holds the arrival edge 7 twice ..."), ids and offsets
  /// the index cannot hold and malformed records.
  void query_adjacencies(std::int32_t junction, std::int32_t from_edge, bool from_direction, std::int32_t turn_edge,
                         bool turn_direction, bool forward, std::int32_t max_hierarchy, std::int32_t& count_out,
                         const Fast_adjacency*& adjacencies_out, bool& turn_restricted_out) {
    // Neither arrival nor turns on the decoded copy: one inline pass over
    // the junction's records (a call of its own, and the general selection
    // behind it, cost such a query of a few records half its time).
    if (from_edge <= 0 && turn_edge <= 0) {
      Fast_adjacency* const out = adjacencies_.data();
      std::int32_t count = 0;
      if (query_plain_decoded_adjacencies(
              junction, forward, max_hierarchy, [](std::uint32_t) {},
              [out](std::int32_t slot, const Fast_adjacency& a) { out[slot] = a; }, count)) {
        turn_restricted_out = false;
        count_out = count;
        adjacencies_out = count > 0 ? out : nullptr;
        return;
      }
    }
    // Through locals of this call, so that the caller's own stay out of
    // memory (in its loop over the answer, for one).
    std::int32_t count = 0;
    const Fast_adjacency* adjacencies = nullptr;
    bool turn_restricted = false;
    selected_adjacencies_(junction, from_edge, from_direction, turn_edge, turn_direction, forward, max_hierarchy,
                          count, adjacencies, turn_restricted);
    count_out = count;
    adjacencies_out = adjacencies;
    turn_restricted_out = turn_restricted;
  }
  /// query_adjacencies without arrival or turns, when it reads the decoded
  /// copy (else false, nothing done), for a caller that writes the
  /// adjacencies in a form of its own: `slots(n)` first with the number n
  /// of the junction's records, then `write(slot, adjacency)` for each
  /// record in order, slots from 0, where the one a record the query
  /// leaves out had is given to the next again (no branch on the data).
  /// The kept ones fill slots 0 to count_out - 1.
  template <class Slots, class Write>
  bool query_plain_decoded_adjacencies(std::int32_t junction, bool forward, std::int32_t max_hierarchy,
                                       Slots&& slots, Write&& write, std::int32_t& count_out) {
    if (decoded_adjacencies_ == nullptr ||
        static_cast<std::uint32_t>(junction) - 1u >= static_cast<std::uint32_t>(schema_.junction_count)) {
      return false;
    }
    removed_arrival_group_ = false;
    const std::size_t j = static_cast<std::size_t>(junction);
    const std::uint32_t* const offsets = decoded_adjacencies_->record_offsets.data();
    const Decoded_adjacency* const records = decoded_adjacencies_->records.data() + offsets[j - 1];
    const std::uint32_t n = offsets[j] - offsets[j - 1];
    const std::uint32_t block_mask = forward ? first_block_mask_ : second_block_mask_;
    slots(n);
    const auto adjacency = [this, forward](const Decoded_adjacency& r) {
      Fast_adjacency a;
      a.edge = r.edge;
      a.junction = r.junction;
      a.turn = -1;
      a.hierarchy = r.hierarchy;
      a.along = decoded_orientation(r.bits) == forward;
      a.junction_restricted = (r.bits & junction_mask_) != 0;
      return a;
    };
    // With no edge restriction bit in use and no record above the limit,
    // every record is kept: a copy without the tests (a fifth of a query).
    if ((first_block_mask_ | block_mask) == 0 && max_hierarchy >= decoded_adjacencies_->max_hierarchy) {
      for (std::uint32_t i = 0; i < n; ++i) write(static_cast<std::int32_t>(i), adjacency(records[i]));
      count_out = static_cast<std::int32_t>(n);
      return true;
    }
    std::int32_t count = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const Decoded_adjacency& r = records[i];
      write(count, adjacency(r));
      count += (r.hierarchy <= max_hierarchy) & !decoded_edge_restricted(r.bits, first_block_mask_, block_mask);
    }
    count_out = count;
    return true;
  }
  /// Asks for the memory of the junction's adjacency records in the
  /// decoded copy ahead of a query: with `records` the first records (their
  /// offsets are read), else the offsets. A hint only: nothing is decoded,
  /// and an id out of range or a reader without the copy asks for nothing.
  void prefetch_adjacencies(std::int32_t junction, bool records) const;
  /// Whether the last query_adjacencies took an arrival group out (the
  /// U-turn policy at a junction of that many groups): without that, and
  /// with no turns read, every arrival's answer at the junction is a part
  /// of that answer.
  bool removed_arrival_group() const { return removed_arrival_group_; }

  // Stored attribute values of (element id, row): one offset computation
  // and at most two byte reads, or a constant without any. A getter is
  // called for rows of its own data type; an element id or row out of
  // range throws geodatabase_error 92 "Network_index::get_weight_value".
  // A value the row's codec does not admit (Weight_codec::admits: not
  // finite, outside an integer row's range, a cost below 0) throws 93
  // naming the weight file, the element, the row, the value and what the
  // row holds; a double row read from the decoded copy was checked whole
  // when the copy was made, and any of its values refuses every read of
  // the row.
  bool get_junction_boolean_weight_value(std::int32_t junction, std::int32_t row) {
    return boolean_value_(0, junction, row);
  }
  bool get_edge_boolean_weight_value(std::int32_t edge, std::int32_t row) { return boolean_value_(1, edge, row); }
  bool get_turn_boolean_weight_value(std::int32_t turn, std::int32_t row) { return boolean_value_(2, turn, row); }
  std::int32_t get_junction_integer_weight_value(std::int32_t junction, std::int32_t row) {
    return integer_value_(0, junction, row);
  }
  std::int32_t get_edge_integer_weight_value(std::int32_t edge, std::int32_t row) {
    return integer_value_(1, edge, row);
  }
  std::int32_t get_turn_integer_weight_value(std::int32_t turn, std::int32_t row) {
    return integer_value_(2, turn, row);
  }
  float get_junction_float_weight_value(std::int32_t junction, std::int32_t row) {
    return float_value_(0, junction, row);
  }
  float get_edge_float_weight_value(std::int32_t edge, std::int32_t row) { return float_value_(1, edge, row); }
  float get_turn_float_weight_value(std::int32_t turn, std::int32_t row) { return float_value_(2, turn, row); }
  double get_junction_double_weight_value(std::int32_t junction, std::int32_t row) {
    return double_value_(0, junction, row);
  }
  double get_edge_double_weight_value(std::int32_t edge, std::int32_t row) { return double_value_(1, edge, row); }
  /// Asks for the memory of an element's decoded value in a weight row
  /// (kind 0 junction, 1 edge, 2 turn) ahead of its read: a hint, which
  /// decodes, reads and checks nothing.
  void prefetch_weight_value(int kind, std::int32_t element, std::int32_t row) const {
    const Weight_kind_& k = weight_kinds_[kind];
    const std::uint32_t index = static_cast<std::uint32_t>(element - 1);
    if (k.decoded == nullptr || index >= k.count || static_cast<std::uint32_t>(row) >= k.rows) return;
    const Decoded_row_& d = k.decoded[row];
    if (d.values != nullptr) {
      __builtin_prefetch(d.values + static_cast<std::size_t>(index) * decoded_stride_(kind));
    } else if (d.bytes != nullptr) {
      __builtin_prefetch(d.bytes + index);
    }
  }
  double get_turn_double_weight_value(std::int32_t turn, std::int32_t row) { return double_value_(2, turn, row); }
  /// The decoded values of edge rows `row` and `row` + 1 (an even row: an
  /// attribute along and against the digitized direction) interleaved,
  /// value 2 (edge - 1) + d of direction d, as get_edge_double_weight_value
  /// reads them; null when the queries read in place or the rows have no
  /// decoded copy. Requires: 0 <= row < the edge rows, row even.
  const double* get_decoded_edge_row_pair(std::int32_t row) { return fetch_double_row_(1, row); }
  /// Whether the row of the element type (0 junction, 1 edge, 2 turn) is the
  /// constant false; reads no record.
  bool is_constant_false_weight_value(std::int32_t element_type, std::int32_t row) const;

  /// The hierarchy value of the first edge range reaching `edge`, -1 for
  /// none; the last range's value, -1 without ranges.
  std::int32_t get_edge_hierarchy_value(std::int32_t edge) const;
  std::int32_t get_max_edge_hierarchy_value() const;

  // Source index and object id of an element's feature, both -1 when it has
  // none. An id out of range throws 92 with the operation's name.
  void get_junction_source_oid(std::int32_t junction, std::int32_t& source_out, std::int32_t& object_id_out);
  void get_edge_source_oid(std::int32_t edge, std::int32_t& source_out, std::int32_t& object_id_out);
  void get_turn_source_oid(std::int32_t turn, std::int32_t& source_out, std::int32_t& object_id_out);

  // Elements of a source feature. A source index or object id out of
  // range, or a source of another kind, throws 92 with the operation's
  // name ("Network_index::get_eid_for_junction_source_oid" ...). An element
  // the source data gives that is out of range, or whose own record names
  // another feature, throws 93 naming the file at fault.
  /// The junction id, -1 for none.
  std::int32_t get_eid_for_junction_source_oid(std::int32_t source, std::int32_t object_id);
  /// The turn ids (this object's buffer, valid until the next such query).
  const std::vector<std::int32_t>& get_eids_for_turn_source_oid(std::int32_t source, std::int32_t object_id);
  /// The feature's edges along its chain, hyperedges after the base edges
  /// when asked.
  void get_edge_infos_for_source_oid(std::int32_t source, std::int32_t object_id, bool include_hyperedges,
                                     std::vector<Edge_info>& infos_out);
  /// The base elements of a hyperedge (-1 for a null one) and the positions
  /// of the junctions between them. 92 "Network_index::get_hyperedge_children"
  /// for an edge id out of range, 93 naming the edge chain file when the
  /// edge's own chain does not hold it. Chains whose edge or junction ids
  /// are out of range throw 93 there too, in every chain query.
  void get_hyperedge_children(std::int32_t edge, std::vector<std::int32_t>& children_out,
                              std::vector<double>& positions_out);

  /// The historical base travel time (seconds) and profile of an edge
  /// direction on a day (0 to 6): the largest double and -1 when the
  /// direction has no record.
  void get_historical_profile(std::int32_t edge, bool along, std::int32_t day, double& base_out,
                              std::int32_t& profile_out);

  /// Throws geodatabase_error 93, a Network_file_error naming the file of
  /// section `section` (0 to 15) with the detail `found`, what the index
  /// holds there that contradicts itself. For the view too, whose internal
  /// operations take ids the index produced.
  [[noreturn]] void refuse_section_content(int section, const std::string& found) const;

 private:
  static void read_schema_file_(Common::Stream& stream, Schema& schema, std::int64_t section_sizes[16]);
  static void open_file_sections_(const std::string& base_path, const Schema& schema,
                                  const std::int64_t section_sizes[16], File_sections& sections, Mapping mapping);
  static void derive_file_sections_(const std::string paths[5], const std::int64_t section_sizes[16],
                                    const std::int64_t mapped_sizes[16], File_sections& sections);
  // The sections against each other (network_index_open_checks.cpp): 93
  // naming the file at fault.
  static void check_adjacency_offsets_(const Schema& schema, const File_sections& sections);
  static void check_source_data_(const Schema& schema, const File_sections& sections);

  void initialize_codecs_();
  // The general query, out of line.
  void selected_adjacencies_(std::int32_t junction, std::int32_t from_edge, bool from_direction,
                             std::int32_t turn_edge, bool turn_direction, bool forward, std::int32_t max_hierarchy,
                             std::int32_t& count_out, const Fast_adjacency*& adjacencies_out,
                             bool& turn_restricted_out);
  void decode_adjacencies_(const std::uint8_t* bytes, const std::uint8_t* end, std::int32_t from_edge,
                           bool from_direction, std::int32_t turn_edge, bool turn_direction, bool forward,
                           std::int32_t max_hierarchy, std::int32_t& count_out, bool& turn_restricted_out);
  void copied_adjacencies_(std::int32_t junction, std::int32_t from_edge, bool from_direction,
                           std::int32_t turn_edge, bool turn_direction, bool forward, std::int32_t max_hierarchy,
                           std::int32_t& count_out, bool& turn_restricted_out);
  // What both forms share, over the junction's records (In_place_records_
  // or Copied_records_, network_index.cpp): the arrival group, turns (each
  // one given by for_each_turn to its callback), hierarchy and restrictions
  // applied, the kept ones in adjacencies_.
  template <class Records, class For_each_turn>
  void select_adjacencies_(const Records& records, std::int32_t from_edge, bool from_direction,
                           std::int32_t turn_edge, bool turn_direction, bool forward, std::int32_t max_hierarchy,
                           For_each_turn&& for_each_turn, std::int32_t& count_out, bool& turn_restricted_out);
  // The decoded lists, checked against each other and against the
  // chains' edge ends (Decoded_copy::set_chain_edge_ends); null when they
  // stay in place.
  std::unique_ptr<Decoded_adjacencies> make_decoded_adjacencies_(
      const Common::Huge_page_vector<std::int32_t>& chain_edge_ends);
  void fetch_decoded_adjacencies_();
  void update_decoded_masks_();
  // A row of the decoded copy as this reader fetched it: the values (null
  // when it has none) by (element id - 1) * decoded_stride_(kind), or a
  // boolean row's bytes by element id - 1.
  struct Decoded_row_ {
    const double* values = nullptr;
    const std::uint8_t* bytes = nullptr;  // a boolean row's
    bool asked = false;
  };
  // Edge rows are paired (fetch_double_row_).
  static constexpr std::size_t decoded_stride_(int kind) { return kind == 1 ? 2 : 1; }
  // One element kind's weights, set in the constructor: its codecs, rows,
  // element count, record size, how many leading records are mapped, and
  // its decoded rows.
  struct Weight_kind_ {
    const Weight_codec* codecs = nullptr;
    std::uint32_t rows = 0;
    std::uint32_t count = 0;
    std::uint32_t record_size = 0;
    const std::uint8_t* mapped = nullptr;
    std::uint32_t mapped_records = 0;
    const Decoded_row_* decoded = nullptr;
  };
  // The codec of (element, row); 92 for either out of range.
  const Weight_codec& weight_codec_(int kind, std::int32_t element, std::int32_t row) const {
    const Weight_kind_& k = weight_kinds_[kind];
    if (static_cast<std::uint32_t>(element - 1) >= k.count || static_cast<std::uint32_t>(row) >= k.rows) {
      refuse_weight_();
    }
    return k.codecs[row];
  }
  // The element's record: in place when mapped (one multiplication), else
  // copied through the section's stream.
  const std::uint8_t* weight_record_(int kind, std::int32_t element) {
    const Weight_kind_& k = weight_kinds_[kind];
    const std::uint32_t index = static_cast<std::uint32_t>(element - 1);
    if (index < k.mapped_records) return k.mapped + static_cast<std::size_t>(index) * k.record_size;
    return streamed_weight_record_(kind, index);
  }
  const std::uint8_t* streamed_weight_record_(int kind, std::uint32_t index);
  [[noreturn]] static void refuse_weight_();
  template <class T>
  static T read_le_(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // A table value at a record's index; 93 for an index past the table.
  template <class T>
  T table_value_(const std::vector<T>& table, std::uint32_t index) const {
    if (index >= table.size()) refuse_weight_index_(index, table.size());
    return table[index];
  }
  [[noreturn]] void refuse_weight_index_(std::uint32_t index, std::size_t values) const;
  // `v` of the element when the codec (one of its kind's) admits it, else 93
  // naming the weight file, the element, the row and the value.
  template <class T>
  T admitted_(const Weight_codec& c, int kind, std::int32_t element, T v) const {
    if (!c.admits(static_cast<double>(v))) {
      refuse_weight_value_(kind, element, static_cast<std::int32_t>(&c - weight_kinds_[kind].codecs),
                           static_cast<double>(v));
    }
    return v;
  }
  [[noreturn]] void refuse_weight_value_(int kind, std::int32_t element, std::int32_t row, double value) const;
  // An adjacency list that contradicts itself, as a query finds it: 93
  // naming the adjacency file, with the edge (or turn) concerned.
  enum class List_fault_ { arrival_twice, entry_twice, arrival_after_groups, turn_past_list };
  [[noreturn]] void refuse_list_(List_fault_ fault, std::int32_t edge) const;
  // An arrival edge no record of the junction's list matches: 92 out of
  // range or `listed` in the other direction, else 93 naming the adjacency
  // file.
  [[noreturn]] void refuse_arrival_(std::int32_t from_edge, bool listed) const;
  bool boolean_value_(int kind, std::int32_t element, std::int32_t row) {
    const Weight_kind_& k = weight_kinds_[kind];
    const std::uint32_t index = static_cast<std::uint32_t>(element - 1);
    if (index < k.count && static_cast<std::uint32_t>(row) < k.rows) {
      const Decoded_row_& d = k.decoded[row];
      if (d.bytes != nullptr) return d.bytes[index] != 0;
    }
    return undecoded_boolean_value_(kind, element, row);
  }
  // The rest out of line, so that the read above inlines into its callers.
  bool undecoded_boolean_value_(int kind, std::int32_t element, std::int32_t row);
  const std::uint8_t* fetch_boolean_row_(int kind, std::int32_t row);
  std::int32_t integer_value_(int kind, std::int32_t element, std::int32_t row) {
    const Weight_codec& c = weight_codec_(kind, element, row);
    switch (c.type) {
      case codec_constant_integer:
        return c.constant.integer;
      case codec_integer_byte:
        return admitted_(c, kind, element, weight_record_(kind, element)[c.offset]);
      case codec_integer_int32:
        return admitted_(c, kind, element, read_le_<std::int32_t>(weight_record_(kind, element) + c.offset));
      case codec_integer_table:
        return table_value_(c.int_values, c.read_index(weight_record_(kind, element)));
      default:
        return 0;
    }
  }
  float float_value_(int kind, std::int32_t element, std::int32_t row) {
    const Weight_codec& c = weight_codec_(kind, element, row);
    switch (c.type) {
      case codec_constant_float:
        return c.constant.single;
      case codec_float_float32:
        return admitted_(c, kind, element, read_le_<float>(weight_record_(kind, element) + c.offset));
      case codec_float_table:
        return table_value_(c.float_values, c.read_index(weight_record_(kind, element)));
      default:
        return 0.0f;
    }
  }
  double double_value_(int kind, std::int32_t element, std::int32_t row) {
    // The decoded row first: one check of each id and one read.
    const Weight_kind_& k = weight_kinds_[kind];
    const std::uint32_t index = static_cast<std::uint32_t>(element - 1);
    if (index < k.count && static_cast<std::uint32_t>(row) < k.rows) {
      const Decoded_row_& d = k.decoded[row];
      if (d.values != nullptr) return d.values[static_cast<std::size_t>(index) * decoded_stride_(kind)];
    }
    return undecoded_double_value_(kind, element, row);
  }
  double undecoded_double_value_(int kind, std::int32_t element, std::int32_t row);
  // The decoded row from the shared copy, null when the copy is not used or
  // has none. Edge rows come in pairs (2r along, 2r + 1 against), their
  // values interleaved by directed edge as the searches read them.
  const double* fetch_double_row_(int kind, std::int32_t row);
  // A row's value read from its record, refused unless its codec admits it.
  double stored_double_value_(const Weight_codec& c, int kind, std::int32_t element) {
    return admitted_(c, kind, element, unchecked_double_value_(c, kind, element));
  }
  double unchecked_double_value_(const Weight_codec& c, int kind, std::int32_t element) {
    switch (c.type) {
      case codec_constant_double:
        return c.constant.real;
      case codec_double_float64:
        return read_le_<double>(weight_record_(kind, element) + c.offset);
      case codec_double_table:
        return table_value_(c.double_values, c.read_index(weight_record_(kind, element)));
      case codec_double_floating_code:
        return decode_floating_code(read_le_<std::uint16_t>(weight_record_(kind, element) + c.offset), c.scale);
      case codec_double_linear_code:
        return read_le_<std::uint16_t>(weight_record_(kind, element) + c.offset) * c.range_scale + c.range_offset;
      default:
        return 0.0;
    }
  }
  void source_oid_of_handle_(int kind, std::int32_t handle, std::int32_t& source_out, std::int32_t& object_id_out) const;
  std::int32_t handle_for_source_oid_(int kind, std::int32_t source, std::int32_t object_id, const char* operation) const;
  std::int32_t find_sparse_source_obj_handle_(int section, std::int32_t count, std::int32_t handle);
  // Value `index` of source data section `section` (10 to 15): from the
  // decoded copy once it holds the section (read whole through the stream
  // on this reader's first use), else through the stream; the same values
  // and errors either way.
  std::int32_t source_value_(int section, std::uint32_t index) {
    const Source_section_& c = source_sections_[section - first_source_section_];
    if (c.values != nullptr && index < c.count) return c.values[index];
    return unfetched_source_value_(section, index);
  }
  std::int32_t unfetched_source_value_(int section, std::uint32_t index);
  static constexpr int first_source_section_ = 10;
  struct Source_section_ {
    const std::int32_t* values = nullptr;
    std::uint32_t count = 0;
    bool asked = false;
  };
  // Decodes the chain record of an edge into the chain working set; the
  // feature handle the record begins with.
  std::int32_t decode_edge_chain_(std::int32_t edge);
  double chain_position_(std::int32_t k) const;
  void initialize_edge_chain_decoding_();
  /// 0 a base edge, 1 a hyperedge, 2 the end (outputs -1).
  int decode_next_edge_in_chain_(std::int32_t& edge_out, std::int32_t& from_out, std::int32_t& to_out);

  // Shared, read-only.
  const Schema& schema_;
  const File_sections& sections_;
  // This object's decoders and scratch state.
  Jtopo_rec_list_decoder adjacency_decoder_;
  Jturn_rec_decoder turn_decoder_;
  std::vector<std::uint8_t> weight_buffers_[3];
  std::vector<std::uint8_t> historical_buffer_;
  std::vector<std::uint8_t> adjacency_buffer_;
  std::vector<std::uint8_t> edge_chain_buffer_;
  std::vector<std::int32_t> turn_ids_;
  std::vector<std::uint8_t> turn_id_bytes_;
  // Adjacency working set, each reserved to max_valence.
  std::vector<Jtopo_read_rec> records_;
  std::vector<char> excluded_;
  std::vector<std::int32_t> turns_;
  std::vector<std::int32_t> hierarchies_;
  std::vector<Fast_adjacency> adjacencies_;
  // Edge chain working set.
  std::vector<Edge_chain_base::Bracket_element> chain_elements_;
  std::vector<std::int32_t> chain_junctions_;
  const std::uint8_t* chain_positions_ = nullptr;  // n - 2 float32, in edge_chain_buffer_ or the mapping
  std::size_t chain_cursor_ = 0;
  std::deque<Edge_chain_base::Bracket_element> bracket_queue_;
  Backtrack_policy backtrack_policy_ = default_backtrack_policy;
  bool removed_arrival_group_ = false;
  Weight_kind_ weight_kinds_[3];
  // The decoded copy's parts as this reader fetched them (null: in place),
  // and the read contexts as masks over its bit areas.
  bool use_decoded_copy_ = true;
  bool decoded_adjacencies_asked_ = false;
  const Decoded_adjacencies* decoded_adjacencies_ = nullptr;
  std::vector<Decoded_row_> decoded_rows_[3];
  Source_section_ source_sections_[6];
  std::uint32_t junction_mask_ = 0, first_block_mask_ = 0, second_block_mask_ = 0, turn_mask_ = 0;
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
