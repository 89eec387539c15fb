// The number decoder of the container's compression: a header (repeat,
// terminator, base and multiplier flags, a prefix-code tree and optional code
// table), then one value per prefix code. A code c gives the magnitude's bit
// length d = c / 4, the sign (bit 1) and the low bit (bit 0); d - 1 further
// bits complete the magnitude; the delta is added to the base or to the
// previous value, in W-bit two's-complement arithmetic (W = 32 for int, 64
// for long long). Reads a Bit_stream it does not own; one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/tree_decoder.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// How the decoder header codes its tree size (version 0: two raw 32-bit
// words; 1: group-coded numbers) and its table (0: integer or bit-string
// table as a bit says; 1: always integers).
enum class Compressor_version { version_0 = 0, version_1 = 1 };

// Throws Geocode_exception code 1 for a code of bit length `length` among
// values of `width` bits (kept out of line: the decoding loop stays small).
[[noreturn]] void numlen_code_too_long(std::uint64_t length, unsigned width);

template <typename T, Compressor_version V>
class Numlen_decompressor_dispatcher {
  static_assert(std::is_same<T, int>::value || std::is_same<T, long long>::value, "int or long long values");

 public:
  using Unsigned = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  static constexpr unsigned width = 8 * sizeof(T);

  // Requires: `stream` outlives the dispatcher.
  explicit Numlen_decompressor_dispatcher(Bit_stream* stream) : stream_(stream) {}

  // Reads the decoder header and builds the state. Throws Geocode_exception
  // code 1 on a malformed header (see Decoding_tree, Data_table and
  // Tree_decoder).
  void start_processing();

  // The next value; `is_terminator`, when not null, tells whether the header
  // named a terminator and this value equals it. Throws Geocode_exception
  // code 1 on a code whose bit length is the value width or more. Requires:
  // start_processing was called.
  T get_next_value(bool* is_terminator = nullptr) {
    State& state = *state_;
    Unsigned value;
    if (state.repeat && stream_->read_bit()) {
      value = state.previous;
    } else {
      std::uint64_t code = state.decoder.find_code(stream_);
      std::uint64_t length = code >> 2;
      if (length >= width) numlen_code_too_long(length, width);
      Unsigned magnitude = Unsigned(1) << ((length + width - 1) % width);
      if (length >= 2) magnitude += static_cast<Unsigned>(stream_->read_value(static_cast<unsigned>(length - 1)));
      Unsigned delta = static_cast<Unsigned>(((code & 2) != 0 ? ~magnitude : magnitude) << 1) |
                       static_cast<Unsigned>(code & 1);
      value = static_cast<Unsigned>((state.base_flag ? state.base : state.previous) + delta);
      state.previous = value;
    }
    if (state.multiplier_flag) value = static_cast<Unsigned>(value * state.multiplier);
    if (is_terminator != nullptr) *is_terminator = state.terminator_flag && value == state.terminator;
    return static_cast<T>(value);
  }

  // Whether a value may take no bits of the stream (no repeat flag, one leaf
  // whose code reads no magnitude bits): then a count of values is not
  // bounded by the stream's length. Requires: start_processing was called.
  bool values_may_be_empty() const;

 private:
  struct State {
    bool repeat = false;
    bool terminator_flag = false;
    Unsigned terminator = 0;
    bool base_flag = false;
    Unsigned base = 0;
    bool multiplier_flag = false;
    Unsigned multiplier = 0;
    bool direct = false;
    Tree_decoder decoder;
    Unsigned previous = 0;
  };

  Unsigned read_header_number_();

  // Null until start_processing.
  std::unique_ptr<State> state_;
  Bit_stream* stream_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
