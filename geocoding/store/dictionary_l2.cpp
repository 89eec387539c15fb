#include "geocoding/store/dictionary_l2.h"

#include <algorithm>
#include <stdexcept>

#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const field_position_text = "Field position is out of range";

}  // namespace

unsigned Dictionary_l2_impl::read_header_(Bit_stream& stream, const std::vector<unsigned>& field_ids,
                                          std::vector<unsigned>& out) {
  out.clear();
  stream.require_bits(96);
  stream.read_uint32();
  unsigned keys = stream.read_uint32();
  unsigned n = stream.read_uint32();
  stream.require_bits(32ll * n);
  out.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    unsigned position = stream.read_uint32();
    if (position >= field_ids.size())
      throw Geocode_exception::damaged("second-level dictionary of field " + std::to_string(position) + " of " +
                                       std::to_string(field_ids.size()));
    // A tuple has one key of each field: a field named twice is damage, and
    // would let the table's components, which size the negative cache, pass
    // what the data's fields can hold.
    if (std::find(out.begin(), out.end(), field_ids[position]) != out.end())
      throw Geocode_exception::damaged("second-level dictionary naming field " + std::to_string(position) + " twice");
    out.push_back(field_ids[position]);
  }
  return keys;
}

void Dictionary_l2_impl::get_fields(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids,
                                    std::vector<unsigned>& out) {
  read_header_(*stream, field_ids, out);
}

void Dictionary_l2_impl::initialize(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids,
                                    bool negative_cache) {
  key_count_ = read_header_(*stream, field_ids, fields_);
  // A lookup reads one key per table component from the caller's tuple of
  // one key per field.
  index_.initialize(stream, negative_cache, static_cast<unsigned>(fields_.size()));
}

unsigned Dictionary_l2_impl::get_field(unsigned i) {
  if (i >= fields_.size()) throw std::out_of_range(field_position_text);
  return fields_[i];
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
