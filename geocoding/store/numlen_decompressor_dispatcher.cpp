// The number decoder's header, for both value widths and versions.
#include "geocoding/store/numlen_decompressor_dispatcher.h"

#include <string>
#include <utility>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

void numlen_code_too_long(std::uint64_t length, unsigned width) {
  throw Geocode_exception::damaged("a number code of " + std::to_string(length) + " bits among " +
                                   std::to_string(width) + "-bit values");
}

template <typename T, Compressor_version V>
typename Numlen_decompressor_dispatcher<T, V>::Unsigned Numlen_decompressor_dispatcher<T, V>::read_header_number_() {
  if (width == 32) return static_cast<Unsigned>(stream_->read_group_number(5));
  return static_cast<Unsigned>(stream_->read_group_number64(5));
}

template <typename T, Compressor_version V>
void Numlen_decompressor_dispatcher<T, V>::start_processing() {
  // The state is built aside and installed in the last statement, so an exception halfway through
  // the header leaves the dispatcher's former state in place. A new state has previous = 0, which
  // makes the first value without a base relative to 0.
  auto state = std::make_unique<State>();
  state->repeat = stream_->read_bit();
  state->terminator_flag = stream_->read_bit();
  // A number is present in the stream only behind a set flag, so each read has to stay directly
  // after its flag or all later fields shift.
  if (state->terminator_flag) state->terminator = read_header_number_();
  state->base_flag = stream_->read_bit();
  if (state->base_flag) state->base = read_header_number_();
  state->multiplier_flag = stream_->read_bit();
  if (state->multiplier_flag) state->multiplier = read_header_number_();
  state->direct = stream_->read_bit();
  unsigned leaves;
  unsigned leaf_width;
  if (V == Compressor_version::version_0) {
    leaves = stream_->read_uint32();
    leaf_width = stream_->read_uint32();
  } else {
    leaves = stream_->read_group_number(5);
    leaf_width = stream_->read_group_number(5);
  }
  auto tree = std::make_unique<Decoding_tree>();
  tree->_init(stream_, leaves, leaf_width);
  std::unique_ptr<Data_table> table;
  // A direct header has no table, and the decoder then receives a null one.
  if (!state->direct) {
    unsigned count = stream_->read_group_number(5);
    bool integers = V == Compressor_version::version_0 ? stream_->read_bit() : true;
    table = std::make_unique<Data_table>();
    table->_init(stream_, count, integers);
  }
  state->decoder.initialize(std::move(tree), std::move(table));
  state_ = std::move(state);
}

template <typename T, Compressor_version V>
bool Numlen_decompressor_dispatcher<T, V>::values_may_be_empty() const {
  // Codes 0 to 7 have a length of 0 or 1, for which get_next_value reads no magnitude bits; code 8
  // has length 2 and reads one. A repeat flag costs at least one bit per value, which alone rules
  // out empty values.
  return !state_->repeat && state_->decoder.get_tree().get_leaf_count() == 1 &&
         (state_->decoder.get_leaf_code(0) >> 2) <= 1;
}

// The member definitions are in this source file, so the combinations other sources can link
// against are the ones instantiated here. A new version needs its two lines too.
template class Numlen_decompressor_dispatcher<int, Compressor_version::version_0>;
template class Numlen_decompressor_dispatcher<int, Compressor_version::version_1>;
template class Numlen_decompressor_dispatcher<long long, Compressor_version::version_0>;
template class Numlen_decompressor_dispatcher<long long, Compressor_version::version_1>;

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
