// Network_index::open: the network's base path, the schema file read with
// every count and length checked against the bytes left, the weight codecs
// and the historical codec, and the sixteen sections mapped in up to three
// attempts (everything, the hot part, nothing).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/exception.h"
#include "common/file_stream.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/network_index.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

constexpr int section_count_open_ = File_sections::section_count;
constexpr int file_count_open_ = File_sections::file_count;
// Legacy files list sections 0-5, then 6 and 7 together, then 10, 11, 12,
// 8, 9, 13, 14, 15.
constexpr int legacy_section_of_open_[15] = {0, 1, 2, 3, 4, 5, -1, 10, 11, 12, 8, 9, 13, 14, 15};
constexpr std::int32_t legacy_record_bytes_open_ = 1000;

// The schema file's contradictions (code 93), saying what was found.
[[noreturn]] void corrupt_open_(const std::string& found) { throw geodatabase_error(network_corrupt, found); }

// Fills out with exactly length bytes or throws, so the typed readers below never return a partly
// read value. The bytes land in the caller's variable as stored, which means numbers are taken in
// the machine's own byte order. The position is taken before the read because the message has to
// name where the item began.
void read_exact_open_(Common::Stream& s, void* out, int length, const char* where) {
  const long long at = s.position();
  if (s.read_data(out, length) != length) {
    throw geodatabase_error(network_unreadable, std::string(where) + ": the file ends at byte " +
                                                    std::to_string(s.length()) + ", " + std::to_string(length) +
                                                    " bytes wanted at byte " + std::to_string(at));
  }
}

std::uint8_t read_byte_(Common::Stream& s) {
  std::uint8_t v = 0;
  read_exact_open_(s, &v, 1, "Network_index::read_byte_");
  return v;
}

std::int32_t read_int32_(Common::Stream& s) {
  std::int32_t v = 0;
  read_exact_open_(s, &v, 4, "Network_index::read_int32_");
  return v;
}

double read_double_(Common::Stream& s) {
  double v = 0;
  read_exact_open_(s, &v, 8, "Network_index::read_double_");
  return v;
}

// A count of `width`-byte items: negative counts are corrupt, counts beyond
// the bytes left mean the file ends early; either way nothing is sized by
// it.
std::int32_t read_count_open_(Common::Stream& s, int width, const char* where) {
  // Kept from before the count is read, so both messages point at the count itself and not at the
  // items after it.
  const long long at = s.position();
  const std::int32_t count = read_int32_(s);
  if (count < 0) corrupt_open_("a negative count (" + std::to_string(count) + ") at byte " + std::to_string(at));
  // The product is formed in 64 bits: a count of 1,000,000,000 with a width of 8 would overflow 32
  // bits and could slip under the limit. Here width is the least an item can take, so passing this
  // test does not promise that larger items fit; their own reads still check.
  if (static_cast<long long>(count) * width > s.length() - s.position()) {
    throw geodatabase_error(network_unreadable, std::string(where) + ": the file ends at byte " +
                                                    std::to_string(s.length()) + ", before the " +
                                                    std::to_string(count) + " items of the count at byte " +
                                                    std::to_string(at));
  }
  return count;
}

// Reads a 4-byte length and then that many bytes, replacing whatever out held, so one buffer can
// serve many calls. A length of 0 leaves out empty and skips the read, since data() of an empty
// vector may be null.
void read_byte_vector_(Common::Stream& s, std::vector<std::uint8_t>& out) {
  const std::int32_t length = read_count_open_(s, 1, "Network_index::read_byte_vector_");
  out.assign(static_cast<std::size_t>(length), 0);
  if (length > 0) read_exact_open_(s, out.data(), length, "Network_index::read_byte_vector_");
}

void read_int32_vector_(Common::Stream& s, std::vector<std::int32_t>& out) {
  out.clear();
  const std::int32_t count = read_count_open_(s, 4, "Network_index::read_int32_");
  for (std::int32_t k = 0; k < count; ++k) out.push_back(read_int32_(s));
}

void read_pairs_open_(Common::Stream& s, Hierarchy_ranges& out) {
  out.clear();
  const std::int32_t count = read_count_open_(s, 8, "Network_index::read_int32_");
  for (std::int32_t k = 0; k < count; ++k) {
    // Read into a local first: the order in which function arguments are evaluated is not fixed,
    // so two reads inside one emplace_back call could swap the halves of the pair.
    const std::int32_t last = read_int32_(s);
    out.emplace_back(last, read_int32_(s));
  }
}

// The rows of the cost attributes made costs' (Weight_codec::hold_cost).
void hold_costs_open_(const std::vector<std::int32_t>& attributes, Schema& schema) {
  std::vector<Weight_codec>* const kinds[3] = {&schema.junction_codecs, &schema.edge_codecs, &schema.turn_codecs};
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<Weight_codec>& codecs = *kinds[kind];
    for (const std::int32_t a : attributes) {
      // Rows are counted in 64 bits, as doubling a large attribute number would overflow 32 bits.
      // A negative attribute gives negative rows, which the next line skips.
      for (std::int64_t row = 2 * static_cast<std::int64_t>(a); row <= 2 * static_cast<std::int64_t>(a) + 1; ++row) {
        if (row < 0 || static_cast<std::size_t>(row) >= codecs.size()) continue;
        if (!codecs[static_cast<std::size_t>(row)].hold_cost()) {
          corrupt_open_(std::string("the ") + element_kind_name(kind) + " weight row " + std::to_string(row) +
                        " holds costs, and its constant or value table holds a value below 0 other than -1");
        }
      }
    }
  }
}

}  // namespace

// Chooses a power-of-two step so that max_value divided by the step stays below 2^15. For
// max_value 100, frexp gives 0.78125 * 2^7, so the exponent is 7 - 15 = -8, the step is 1/256, and
// 100 becomes 25600, under 32768.
void Historical_profile_codec::initialize(double max_value, std::int32_t profile_limit) {
  // Written as !(max_value > 0.0) so that NaN is refused along with zero and negative values;
  // max_value <= 0.0 would let NaN through.
  if (!(max_value > 0.0) || profile_limit > 0x7fff) throw std::invalid_argument("Historical_profile_codec::initialize");
  historical_max_value = max_value;
  historical_profile_limit = profile_limit;
  int e = 0;
  std::frexp(max_value, &e);
  historical_exponent = e - 15;
  historical_scale = std::ldexp(1.0, e - 15);
}

// Replaces the extension with "tn" and appends the dataset name behind the same kind of separator
// the path already uses: "C:\data\city.gdb" with "streets" gives "C:\data\city.tn\streets". A path
// without a dot or without a separator is refused.
std::string Network_index::base_path(const std::string& geodatabase_path, const std::string& dataset_name) {
  const std::size_t dot = geodatabase_path.rfind('.');
  const std::size_t separator = geodatabase_path.find_last_of("\\/");
  if (dot == std::string::npos || separator == std::string::npos) {
    throw geodatabase_error(invalid_argument, "Network_index::base_path");
  }
  return geodatabase_path.substr(0, dot + 1) + "tn" + geodatabase_path[separator] + dataset_name;
}

// Runs in a fixed order: the schema file yields the counts, codecs and section sizes; the sizes
// place and map the sections; the last two checks then work on the opened sections together with
// the schema. Schema and sections are filled in place, so an exception can leave them partly
// filled.
void Network_index::open(const std::string& base_path, Schema& schema, File_sections& sections, Mapping mapping,
                         const std::vector<std::int32_t>& cost_attributes) {
  std::int64_t section_sizes[section_count_open_] = {};
  const std::string schema_file = base_path + File_sections::schema_suffix;
  read_network_file(schema_file, [&] {
    Common::File_stream stream(schema_file, Common::File_stream::mode_read);
    if (stream.length() < 0) {
      throw geodatabase_error(network_index_open_error, "Network_index::open: the file cannot be opened for reading");
    }
    read_schema_file_(stream, schema, section_sizes);
    hold_costs_open_(cost_attributes, schema);
    // A negative limit leaves the historical codec uninitialized. From 0 up, initialize applies
    // its own bounds to the limit and the maximum value.
    if (schema.historical_profile_limit >= 0) {
      schema.historical_codec.initialize(schema.historical_max_value, schema.historical_profile_limit);
    }
  });
  sections.set_base_path(base_path);
  open_file_sections_(base_path, schema, section_sizes, sections, mapping);
  check_adjacency_offsets_(schema, sections);
  check_source_data_(schema, sections);
}

// Reads the fields strictly in file order, since nothing in the file marks where one begins, then
// checks the results against each other. Versions 2 and 3 differ in the sparse handle fields and
// the source records; version 0 or below also has its own size list. On return section_sizes holds
// 16 sizes, none negative, that the later steps use for offsets.
void Network_index::read_schema_file_(Common::Stream& s, Schema& schema, std::int64_t section_sizes[16]) {
  schema.version = read_int32_(s);
  if (schema.version == 1 || schema.version > 3) {
    throw geodatabase_error(network_index_read_error,
                            "Network_index::read_schema_file_: schema version " + std::to_string(schema.version) +
                                ", this reader knows versions 2 and 3 (and 0 or below, the legacy layout)");
  }
  schema.junction_count = read_int32_(s);
  schema.edge_count = read_int32_(s);
  schema.turn_count = read_int32_(s);
  schema.max_valence = read_int32_(s);
  // Checked at once because the counts are multiplied into byte sizes below, where a negative one
  // would make a too-short section look long enough.
  if (schema.junction_count < 0 || schema.edge_count < 0 || schema.turn_count < 0 || schema.max_valence < 0) {
    corrupt_open_("negative counts: " + std::to_string(schema.junction_count) + " junctions, " +
                  std::to_string(schema.edge_count) + " edges, " + std::to_string(schema.turn_count) +
                  " turns, a valence of " + std::to_string(schema.max_valence));
  }
  read_pairs_open_(s, schema.junction_hierarchy_ranges);
  read_pairs_open_(s, schema.edge_hierarchy_ranges);
  // Each definition is a byte string of at least its 4-byte length.
  const std::int32_t definitions = read_count_open_(s, 12, "Network_index::read_int32_");
  // One count serves all three lists, for junctions, edges and turns in that order, which is why
  // the count above is checked at 12 bytes: three definitions of at least 4 bytes each.
  std::vector<Weight_def> lists[3];
  std::vector<std::uint8_t> bytes;
  for (auto& list : lists) {
    list.reserve(static_cast<std::size_t>(definitions));
    for (std::int32_t k = 0; k < definitions; ++k) {
      read_byte_vector_(s, bytes);
      list.emplace_back();
      list.back().decode(bytes.data(), bytes.size());
    }
  }
  schema.junction_record_size = Weight_codec::populate_weight_codecs(lists[0], schema.junction_codecs);
  schema.edge_record_size = Weight_codec::populate_weight_codecs(lists[1], schema.edge_codecs);
  schema.turn_record_size = Weight_codec::populate_weight_codecs(lists[2], schema.turn_codecs);
  read_int32_vector_(s, schema.junction_restriction_attributes);
  read_int32_vector_(s, schema.edge_restriction_attributes);
  read_int32_vector_(s, schema.turn_restriction_attributes);
  // Other versions have none of these fields, and the schema keeps the values it came in with.
  if (schema.version == 3) {
    schema.sparse_junction_count = read_int32_(s);
    schema.sparse_edge_count = read_int32_(s);
    schema.sparse_turn_count = read_int32_(s);
    schema.junction_handles_sparse = read_byte_(s) != 0;
    schema.edge_handles_sparse = read_byte_(s) != 0;
    schema.turn_handles_sparse = read_byte_(s) != 0;
  }
  const std::int32_t source_count = read_count_open_(s, 8, "Network_index::read_int32_");
  for (std::int32_t k = 0; k < source_count; ++k) {
    Source_def def;
    // A source takes 9 bytes in version 3 (a 1-byte kind and two 4-byte ids) and 8 bytes
    // otherwise, so the 8 used to check source_count is the smaller of the two.
    if (schema.version == 3) {
      def.kind = read_byte_(s);
      def.min_object_id = read_int32_(s);
    } else {
      def.kind = read_int32_(s);
      def.min_object_id = 0;
    }
    def.max_object_id = read_int32_(s);
    // Folds every other kind into 2, so kinds 0, 1 and 2 are the ones that reach the source list,
    // matching the three kinds whose highest handles are asked for below.
    if (def.kind != 0 && def.kind != 1) def.kind = 2;
    schema.sources.add_source(def);
  }
  schema.historical_profile_limit = read_int32_(s);
  schema.historical_max_value = read_double_(s);
  const std::int32_t size_count = read_int32_(s);
  if (schema.version >= 2) {
    // Sizes not read are not defined by the format, and more do not fit.
    if (size_count != section_count_open_) {
      corrupt_open_(std::to_string(size_count) + " section sizes listed, " + std::to_string(section_count_open_) +
                    " expected");
    }
    for (int k = 0; k < section_count_open_; ++k) section_sizes[k] = read_int32_(s);
    schema.max_adjacency_bytes = read_int32_(s);
    schema.max_edge_chain_bytes = read_int32_(s);
    schema.hot_adjacency_bytes = read_int32_(s);
    schema.hot_historical_bytes = read_int32_(s);
    schema.hot_edge_chain_bytes = read_int32_(s);
  } else {
    std::int64_t legacy[15];
    // Rounds each size up to a multiple of 8: 13 becomes 16, and 16 stays 16. The sum is done in
    // 64 bits so that adding 7 cannot overflow.
    for (auto& l : legacy) l = (static_cast<std::int64_t>(read_int32_(s)) + 7) / 8 * 8;
    for (int k = 0; k < 15; ++k) {
      // The table goes from place in the legacy list to section number: place 10 holds the size of
      // section 8. Place 6 is marked -1 and is split up below.
      if (legacy_section_of_open_[k] >= 0) section_sizes[legacy_section_of_open_[k]] = legacy[k];
    }
    if (legacy[6] != 0) {
      // Section 6 takes 4 bytes for each started group of 8 edges, and section 7 gets the rest.
      // With 20 edges and a joint size of 56, section 6 is 4 * 3 = 12 bytes and section 7 is 44,
      // which passes the later test for 2 * 20 = 40 bytes because up to 7 spare bytes are allowed.
      section_sizes[6] = 4 * ((static_cast<std::int64_t>(schema.edge_count) + 7) / 8);
      section_sizes[7] = legacy[6] - section_sizes[6];
    } else {
      section_sizes[6] = section_sizes[7] = 0;
    }
    // No largest record sizes are read in the legacy layout, so a fixed size stands in for both.
    schema.max_adjacency_bytes = legacy_record_bytes_open_;
    schema.max_edge_chain_bytes = legacy_record_bytes_open_;
  }
  for (int k = 0; k < section_count_open_; ++k) {
    // A negative size is treated as an absent section. This must come before the checks below,
    // which then decide whether the section may be absent; it also keeps the later file offsets
    // from running backwards.
    if (section_sizes[k] < 0) section_sizes[k] = 0;
  }
  // What the queries read without a further check must be there: a record
  // per element in each weight section, an offset per junction and edge,
  // and buffers no larger than their sections.
  const std::int64_t counts[3] = {schema.junction_count, schema.edge_count, schema.turn_count};
  const std::int32_t record_sizes[3] = {schema.junction_record_size, schema.edge_record_size,
                                        schema.turn_record_size};
  const auto section_text = [&](int k) {
    return std::string("the ") + File_sections::section_name(k) + " section (" + std::to_string(section_sizes[k]) +
           " bytes)";
  };
  for (int kind = 0; kind < 3; ++kind) {
    // Sections 2, 3 and 4 hold the junction, edge and turn weights, hence 2 + kind. The counts are
    // 64-bit, so the product does not overflow.
    if (counts[kind] * record_sizes[kind] > section_sizes[2 + kind]) {
      corrupt_open_(section_text(2 + kind) + " is shorter than the " + std::to_string(counts[kind]) + " records of " +
                    std::to_string(record_sizes[kind]) + " bytes its weight definitions and count give");
    }
  }
  // Junctions need one offset more than there are junctions: 5 junctions take 24 bytes. The edge
  // offsets checked next have no such extra entry.
  if (section_sizes[0] > 0 && section_sizes[1] < 4 * (counts[0] + 1)) {
    corrupt_open_(section_text(1) + " holds fewer than the " + std::to_string(counts[0] + 1) + " offsets of " +
                  std::to_string(counts[0]) + " junctions");
  }
  if (section_sizes[8] > 0 && section_sizes[9] < 4 * counts[1]) {
    corrupt_open_(section_text(9) + " holds fewer than the " + std::to_string(counts[1]) + " offsets of as many edges");
  }
  // Every adjacency record takes at least three bytes.
  if (schema.max_valence > section_sizes[0] / 3 + 1) {
    corrupt_open_("a largest valence of " + std::to_string(schema.max_valence) + ", more records than " +
                  section_text(0) + " can hold (3 bytes or more each)");
  }
  if (schema.max_adjacency_bytes < 0 || schema.max_edge_chain_bytes < 0) {
    corrupt_open_("a negative largest adjacency list (" + std::to_string(schema.max_adjacency_bytes) +
                  " bytes) or edge chain record (" + std::to_string(schema.max_edge_chain_bytes) + " bytes)");
  }
  // A section whose size the counts fix holds exactly that many values (up
  // to the rounding of legacy sizes to 8 bytes), and is there when the
  // readers need it: a damaged size would shift every section after it in
  // its file, or hide values the queries read.
  const auto fits = [&](int k, std::int64_t bytes, bool needed) {
    // An empty section passes if the readers can do without it or if the counts leave nothing to
    // store in it.
    if (section_sizes[k] == 0) return !needed || bytes <= 0;
    // The window runs from bytes up to bytes + 7. Three junction handles need 12 bytes and a
    // legacy file lists 16, which passes; 8 or 20 would not.
    return section_sizes[k] >= bytes && section_sizes[k] < bytes + 8;
  };
  const bool has_lists = section_sizes[adjacency_lists_section] > 0;
  const bool has_chains = section_sizes[chain_records_section] > 0;
  const bool has_historical = section_sizes[historical_records_section] > 0;
  // Needed as a separate flag because the byte formula for turn groups includes one extra entry:
  // with a sparse count of 0 it still gives 4 bytes, yet the section may then be absent.
  const bool turn_groups =
      schema.turn_handles_sparse ? schema.sparse_turn_count > 0 : schema.sources.get_highest_handle(2) >= 0;
  // Sparse tables take two 4-byte values per entry, so 10 entries make 80 bytes; dense ones take
  // one value for each handle from 0 to the highest, so a highest handle of 99 makes 400. A
  // negative sparse count returns -8, which puts the whole window of fits below 0, so a section
  // that holds bytes cannot match.
  const auto by_handle_bytes = [&](int kind, bool sparse, std::int32_t sparse_count, std::int64_t extra) {
    if (sparse) return sparse_count < 0 ? std::int64_t(-8) : 4 * (2 * static_cast<std::int64_t>(sparse_count) + extra);
    return 4 * (static_cast<std::int64_t>(schema.sources.get_highest_handle(kind)) + 1 + extra);
  };
  // (section, the bytes the counts give, whether the readers need it).
  const struct {
    int section;
    std::int64_t bytes;
    bool needed;
  } fixed[] = {
      {adjacency_offsets_section, 4 * (counts[0] + 1), has_lists},
      {junction_weights_section, counts[0] * record_sizes[0], true},
      {edge_weights_section, counts[1] * record_sizes[1], true},
      {turn_weights_section, counts[2] * record_sizes[2], true},
      {historical_bases_section, 4 * ((counts[1] + 7) / 8), has_historical},
      {historical_entries_section, 2 * counts[1], has_historical},
      {chain_offsets_section, 4 * counts[1], true},
      {junction_handles_section, 4 * counts[0], true},
      {turn_handles_section, 4 * counts[2], true},
      {junction_ids_section, by_handle_bytes(0, schema.junction_handles_sparse, schema.sparse_junction_count, 0), true},
      {edge_ids_section, by_handle_bytes(1, schema.edge_handles_sparse, schema.sparse_edge_count, 0), true},
      {turn_groups_section, by_handle_bytes(2, schema.turn_handles_sparse, schema.sparse_turn_count, 1), turn_groups},
  };
  for (const auto& f : fixed) {
    if (!fits(f.section, f.bytes, f.needed)) {
      corrupt_open_(section_text(f.section) + " is not the " + std::to_string(std::max<std::int64_t>(f.bytes, 0)) +
                    " bytes that the counts and sources give it");
    }
  }
  // The smallest record: 3 bytes of an adjacency record; a chain's handle,
  // codes byte, one edge id and two junction ids.
  if (has_lists && schema.max_adjacency_bytes < 3) {
    corrupt_open_("a largest adjacency list of " + std::to_string(schema.max_adjacency_bytes) +
                  " bytes, below a record's 3");
  }
  if (has_chains && schema.max_edge_chain_bytes < 8) {
    corrupt_open_("edge chain records read " + std::to_string(schema.max_edge_chain_bytes) +
                  " bytes at a time, below a record's 8");
  }
  // Every edge has its feature's chain record.
  if (!has_chains && counts[1] != 0) {
    corrupt_open_(std::to_string(counts[1]) + " edges, and no edge chain records for them");
  }
}

// Checks every section file before opening a section, then tries the mappings from largest to
// smallest. Full falls back to the hot part and then to none; any other mapping except none starts
// at the hot part. Each attempt opens the sections anew, with the same offsets and sizes, and
// differs in how many bytes of each are mapped.
void Network_index::open_file_sections_(const std::string& base_path, const Schema& schema,
                                        const std::int64_t section_sizes[16], File_sections& sections,
                                        Mapping mapping) {
  std::string paths[file_count_open_];
  std::int64_t file_sizes[file_count_open_] = {};
  // Summed in 64 bits so that a total beyond the 32-bit limit is seen below instead of wrapping
  // around.
  for (int k = 0; k < section_count_open_; ++k) file_sizes[File_sections::file_of_section(k)] += section_sizes[k];
  for (int f = 0; f < file_count_open_; ++f) {
    paths[f] = base_path + File_sections::file_suffix(f);
    Common::File_stream probe(paths[f], Common::File_stream::mode_read);
    if (probe.length() < 0) {
      throw_network_file_error(network_index_open_error, paths[f],
                               "Network_index::open_file_sections_: the file cannot be opened for reading");
    }
    // Offsets are 32-bit, and a file shorter than its sections is cut off,
    // or the schema that sizes them is wrong.
    if (file_sizes[f] > UINT32_MAX || probe.length() < file_sizes[f]) {
      throw_network_file_error(network_unreadable, paths[f],
                               "Network_index::open_file_sections_: the file is " + std::to_string(probe.length()) +
                                   " bytes, its sections sized by " + base_path + File_sections::schema_suffix +
                                   " take " + std::to_string(file_sizes[f]) +
                                   (file_sizes[f] > UINT32_MAX ? ", beyond 32-bit offsets" : ""));
    }
  }
  std::int64_t mapped[section_count_open_];
  if (mapping == Mapping::full) {
    // Sections 10 to 15 get a mapped size of 0 even in the full attempt.
    for (int k = 0; k < section_count_open_; ++k) mapped[k] = k >= 10 ? 0 : section_sizes[k];
    try {
      derive_file_sections_(paths, section_sizes, mapped, sections);
      return;
    } catch (const std::shared_ptr<Common::Exception>&) {
      // The attempt may have failed after some sections were opened, so these are closed before
      // the next one starts. Exceptions of other types are not caught and end the opening.
      sections.close();
    }
  }
  const auto& jr = schema.junction_hierarchy_ranges;
  const auto& er = schema.edge_hierarchy_ranges;
  // The hot part is bounded by the last but one hierarchy range, so both lists need at least two
  // entries; with fewer, the hot attempt is skipped.
  if (mapping != Mapping::none && jr.size() >= 2 && er.size() >= 2) {
    const std::int64_t j = jr[jr.size() - 2].first;
    const std::int64_t e = er[er.size() - 2].first;
    // Listed by section number, so the order must follow the sections. With j = 100 the adjacency
    // offsets take 4 * 100 + 4 = 404 bytes, one offset beyond the 100 junctions, and e scales the
    // per-edge sections in the same way. Section 6 is wanted whole, and the historical sizes apply
    // when section 5 is present.
    const std::int64_t wanted[section_count_open_] = {
        schema.hot_adjacency_bytes, 4 * j + 4, j * schema.junction_record_size, e * schema.edge_record_size, 0,
        section_sizes[5] > 0 ? schema.hot_historical_bytes : section_sizes[5], section_sizes[6],
        section_sizes[5] > 0 ? 2 * e : section_sizes[7], schema.hot_edge_chain_bytes, 4 * e, 0, 0, 0, 0, 0, 0};
    bool mappable = true;
    for (int k = 0; k < section_count_open_; ++k) {
      // A negative hot size (-1 in legacy files) cannot be mapped; nothing
      // past a section's end is mapped for it.
      mappable = mappable && wanted[k] >= 0;
      mapped[k] = std::min(wanted[k], section_sizes[k]);
    }
    if (mappable) {
      try {
        derive_file_sections_(paths, section_sizes, mapped, sections);
        return;
      } catch (const std::shared_ptr<Common::Exception>&) {
        sections.close();
      }
    }
  }
  for (auto& m : mapped) m = 0;
  // The last attempt stands outside any try block: if the sections cannot be opened even with
  // nothing mapped, the exception goes to the caller.
  derive_file_sections_(paths, section_sizes, mapped, sections);
}

// Places each section straight after the earlier ones of the same file, in section order. If a
// file holds sections of 400, 0 and 24 bytes, the first opens at 0, the empty one is not opened
// and the third opens at 400. The caller must have checked that each file's total fits 32 bits and
// that no size is negative, as the casts below rely on both.
void Network_index::derive_file_sections_(const std::string paths[5], const std::int64_t section_sizes[16],
                                          const std::int64_t mapped_sizes[16], File_sections& sections) {
  std::int64_t offsets[file_count_open_] = {};
  for (int k = 0; k < section_count_open_; ++k) {
    const int f = File_sections::file_of_section(k);
    if (section_sizes[k] > 0) {
      sections[k].open(paths[f], static_cast<std::uint32_t>(offsets[f]), static_cast<std::uint32_t>(section_sizes[k]),
                       static_cast<std::uint32_t>(mapped_sizes[k]));
    }
    // Advances by the full section size, not the mapped size, so the offsets come out the same in
    // every attempt.
    offsets[f] += section_sizes[k];
  }
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
