// Fuzzes the relationship items: after a selector byte the bytes are a
// relationship (every id's links walked, cloned and reset), a reverse
// relationship (every record's value of every field in each form) or a
// second-level dictionary (lookups with and without open components). A
// malformed item may fail only with the geocoding exception, the reverse
// relationship's "Invalid file" texts, a string column's "Invalid array
// format" and, from a browser, the out_of_range of a run without its values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/dictionary_l2.h"
#include "geocoding/store/relationship_impl.h"
#include "geocoding/store/relationship_reverse.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/memory_input_stream.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

const std::vector<unsigned> field_ids{3, 4, 5, 6};

void relationship_(const std::shared_ptr<gc::Bit_stream>& stream) {
  gc::Relationship_impl relationship;
  relationship.initialize(stream, field_ids);
  unsigned ids = relationship.num_ids() < 2000 ? relationship.num_ids() : 2000;
  for (unsigned id = 0; id < ids; ++id) {
    auto links = relationship.get_links(id);
    links->has_results();
    gc::Search_result_item item;
    try {
      for (unsigned k = 0; k < 100000 && links->next(&item); ++k) {
      }
    } catch (const std::out_of_range&) {
    }
    links->clone()->reset();
  }
  relationship.mc_set_adjustable_mem_limit(0);
}

void reverse_(const std::shared_ptr<gc::Bit_stream>& stream) {
  gc::Relationship_reverse_impl reverse;
  try {
    reverse.initialize(stream, field_ids);
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    if (what != "Invalid file" && what != "Invalid file format") throw;
    return;
  }
  unsigned records = reverse.num_records() < 2000 ? reverse.num_records() : 2000;
  for (unsigned r = 0; r < records; ++r) {
    for (unsigned f = 0; f < reverse.num_fields(); ++f) {
      unsigned narrow;
      unsigned long long wide;
      std::wstring text;
      reverse.get_value(r, f, &narrow);
      reverse.get_value(r, f, &wide);
      reverse.get_value(r, f, &text);
    }
  }
  reverse.mc_set_adjustable_mem_limit(1000);
}

void l2_(const std::shared_ptr<gc::Bit_stream>& stream, bool negative_cache) {
  gc::Dictionary_l2_impl l2;
  l2.initialize(stream, field_ids, negative_cache);
  const unsigned any = gc::Sparse_array::open_component;
  std::vector<unsigned> keys(l2.num_fields(), 0);
  for (unsigned round = 0; round < 64; ++round) {
    for (unsigned i = 0; i < keys.size(); ++i) keys[i] = (round >> i) & 1 ? any : round % (i + 3);
    unsigned value;
    std::vector<unsigned> values;
    if (keys.empty()) break;
    std::vector<unsigned> closed(keys);
    for (unsigned& k : closed) k = k == any ? 1 : k;
    l2.find(closed.data(), &value);
    l2.find(keys.data(), values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto stream = Kaldo_pelltide::Test_support::bit_stream_over(bytes);
  try {
    switch (data[0] % 4) {
      case 0:
        relationship_(stream);
        break;
      case 1:
        reverse_(stream);
        break;
      default:
        l2_(stream, data[0] % 4 == 3);
        break;
    }
  } catch (const gc::Geocode_exception&) {
  } catch (const std::invalid_argument& e) {
    // The string columns' decoder refuses strings its offsets cannot hold.
    if (std::string(e.what()) != "Invalid array format") throw;
  }
  return 0;
}
