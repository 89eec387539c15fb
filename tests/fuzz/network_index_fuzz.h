// The body of the network index fuzz targets: the input replaces one of the
// six index files of a small generated network (the others stay as the
// generator wrote them), which is then opened fully mapped and unmapped and
// asked every kind of query over its elements. Refusals are the
// geodatabase's errors, each naming the file at fault (a Network_file_error)
// unless it is an invalid argument (92); anything else escaping, an error
// that names no file, a memory fault or a hang is a finding. The including
// file defines PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX, the file's suffix.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/network_index.h"
#include "tests/fuzz/fuzz_scratch_folder.h"
#include "tests/geodatabase/data_gen/network_generator.h"

namespace {

namespace mmni = Kaldo_pelltide::Geodatabase::Memory_mapped_network_index;

// Generates the network on the first call only and returns the path prefix its index files share;
// appending a suffix gives one file. Later inputs reuse the folder, so just the file under test
// changes between them.
const std::string& network_base_() {
  static const std::string base = [] {
    const std::string dir = Kaldo_pelltide::Fuzz::make_scratch_folder("network_index");
    Kaldo_pelltide::Network_index_gen::Options options;
    options.columns = 5;
    options.rows = 4;
    const std::string path = dir + "/Streets_ND";
    Kaldo_pelltide::Network_index_gen::write_network_index(Kaldo_pelltide::Network_index_gen::make_grid_network(options),
                                                           path);
    return path;
  }();
  return base;
}

// One query; its refusals are expected.
template <class Query>
void guarded_(Query&& query) {
  namespace gdb = Kaldo_pelltide::Geodatabase;
  try {
    query();
  } catch (const gdb::geodatabase_error& e) {
    // The pointer form of dynamic_cast gives null instead of throwing, so an error of another
    // class reaches the abort unless its code is invalid_argument. Exceptions not derived from
    // geodatabase_error are not caught here and end the process.
    if (e.get_error() != gdb::invalid_argument && dynamic_cast<const gdb::Network_file_error*>(&e) == nullptr) {
      std::fprintf(stderr, "a refusal that names no file: %s\n", e.what());
      std::abort();
    }
  }
}

// Walks junctions, weights, source ids, edges and source lookups in turn. Answers are mostly
// dropped, as the point is that each query either returns or refuses properly. Most queries have a
// guard of their own, so one refusal does not stop the rest.
void exercise_(mmni::Network_index& index, const mmni::Schema& schema) {
  // Caps the ids tried for each kind of element, so a schema with a huge count cannot make the
  // loops run for very long. With 20 junctions ids 1 to 20 are asked, with a million only 1 to 48.
  constexpr std::int32_t most = 48;
  std::vector<std::int32_t> missing[3];
  // Called without a guard here, so a refusal leaves this function and is judged by the caller's
  // guard, ending the pass for that mapping.
  index.set_in_use_restrictions({1, 4}, {1, 6}, {1, 7}, missing[0], missing[1], missing[2]);
  for (std::int32_t j = 1; j <= std::min(schema.junction_count, most); ++j) {
    guarded_([&] {
      std::int32_t count = 0;
      const mmni::Network_index::Fast_adjacency* out = nullptr;
      bool restricted = false;
      index.query_adjacencies(j, 0, false, 0, false, true, 9, count, out, restricted);
      // The adjacencies are copied because the nested queries below write to the same out and
      // count. Looping over out directly would carry on with the inner query's result.
      std::vector<mmni::Network_index::Fast_adjacency> first(out, out + count);
      for (const auto& a : first) {
        for (bool forward : {true, false}) {
          // A guard of its own lets the remaining adjacencies be tried after one of them is
          // refused.
          guarded_([&] {
            index.query_adjacencies(j, a.edge, !a.along, a.edge, a.along, forward, 2, count, out, restricted);
          });
        }
      }
    });
  }
  const std::int32_t counts[3] = {schema.junction_count, schema.edge_count, schema.turn_count};
  // Indexed by kind like counts above: 0 for junctions, 1 for edges, 2 for turns. Each codec
  // stands for one weight row.
  const std::size_t rows[3] = {schema.junction_codecs.size(), schema.edge_codecs.size(), schema.turn_codecs.size()};
  for (int kind = 0; kind < 3; ++kind) {
    for (std::size_t row = 0; row < rows[kind]; ++row) {
      const std::int32_t r = static_cast<std::int32_t>(row);
      index.is_constant_false_weight_value(kind, r);
      for (std::int32_t id = 1; id <= std::min(counts[kind], most); ++id) {
        guarded_([&] {
          // All four value types are asked of each row, whatever its codec holds. They share one
          // guard, so a refusal skips the reads after it for this id only.
          if (kind == 0) {
            index.get_junction_boolean_weight_value(id, r);
            index.get_junction_integer_weight_value(id, r);
            index.get_junction_float_weight_value(id, r);
            index.get_junction_double_weight_value(id, r);
          } else if (kind == 1) {
            index.get_edge_boolean_weight_value(id, r);
            index.get_edge_integer_weight_value(id, r);
            index.get_edge_float_weight_value(id, r);
            index.get_edge_double_weight_value(id, r);
          } else {
            index.get_turn_boolean_weight_value(id, r);
            index.get_turn_integer_weight_value(id, r);
            index.get_turn_float_weight_value(id, r);
            index.get_turn_double_weight_value(id, r);
          }
        });
      }
    }
  }
  std::int32_t source = 0, oid = 0;
  for (std::int32_t j = 1; j <= std::min(schema.junction_count, most); ++j) {
    guarded_([&] { index.get_junction_source_oid(j, source, oid); });
  }
  for (std::int32_t t = 1; t <= std::min(schema.turn_count, most); ++t) {
    guarded_([&] { index.get_turn_source_oid(t, source, oid); });
  }
  std::vector<std::int32_t> children;
  std::vector<double> positions;
  for (std::int32_t e = 1; e <= std::min(schema.edge_count, most); ++e) {
    guarded_([&] { index.get_edge_source_oid(e, source, oid); });
    guarded_([&] { index.get_hyperedge_children(e, children, positions); });
    for (bool along : {true, false}) {
      guarded_([&] {
        double base = 0;
        std::int32_t profile = 0;
        index.get_historical_profile(e, along, 3, base, profile);
      });
    }
  }
  std::vector<mmni::Network_index::Edge_info> infos;
  const auto& sources = schema.sources.get_sources();
  // At most eight sources are visited, which bounds the work as the cap on ids does.
  for (std::size_t s = 0; s < std::min<std::size_t>(sources.size(), 8); ++s) {
    const std::int32_t first = sources[s].min_object_id;
    const std::int32_t last = std::min(sources[s].max_object_id, first + 24);
    for (std::int32_t o = first; o <= last; ++o) {
      const std::int32_t si = static_cast<std::int32_t>(s);
      // Each source is asked for junctions, turns and edges alike, so lookups of the wrong kind
      // for a source are exercised too.
      guarded_([&] { index.get_eid_for_junction_source_oid(si, o); });
      guarded_([&] { index.get_eids_for_turn_source_oid(si, o); });
      guarded_([&] { index.get_edge_infos_for_source_oid(si, o, true, infos); });
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& base = network_base_();
  const std::string path = base + PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX;
  // Opening with "wb" cuts the file to nothing first, so no bytes of an earlier, longer input
  // remain behind a shorter one.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  // An empty input skips the write and leaves an empty file, which is a case of its own for the
  // reader.
  if (size > 0) std::fwrite(data, 1, size, f);
  // Closing flushes the buffered bytes; the index must not be opened before this.
  std::fclose(f);
  for (auto mapping : {mmni::Network_index::Mapping::full, mmni::Network_index::Mapping::none}) {
    // The guard sits inside the loop, so a refusal when fully mapped still lets the unmapped pass
    // run on the same bytes.
    guarded_([&] {
      mmni::Schema schema;
      mmni::File_sections sections;
      mmni::Network_index::open(base, schema, sections, mapping);
      // Built from what open filled in, and declared last so that it is destroyed before the
      // schema and sections it was made from.
      mmni::Network_index index(schema, sections);
      exercise_(index, schema);
    });
  }
  return 0;
}
