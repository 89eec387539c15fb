// The block-data reader of the geometry storage: a block's header (null,
// repeat, independence and single-part flags, the start point, the three
// number decoders) and then its records one by one, as grid-integer points
// delta-coded from the previous point. Reads a Bit_stream it does not own;
// one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geocoding/store/numlen_decompressor_dispatcher.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

// A point in record coordinates (grid integers).
struct Shape_point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A box in block coordinates (record coordinates plus the storage's offset).
struct Shape_bounds {
  std::int32_t xmin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymin = 0;
  std::int32_t ymax = 0;
};

// One decoded record. Invariants: point_counts.size() == parts; the sum of
// point_counts == points == this->xy.size(); xmax and ymax are exclusive
// (the largest point coordinate + 1); a null record has no parts and no
// points.
struct Shape_multipart {
  bool is_null = true;
  std::int64_t xmin = 0;
  std::int64_t xmax = 0;
  std::int64_t ymin = 0;
  std::int64_t ymax = 0;
  unsigned parts = 0;
  unsigned points = 0;
  std::vector<unsigned> point_counts;
  std::vector<Shape_point> xy;
};

class Shape_line_decompressor_dispatcher {
 public:
  // Requires: `stream` outlives the reader. Records with more than
  // `max_parts` parts or `max_points` points are refused (the storage's
  // header bounds them).
  Shape_line_decompressor_dispatcher(Bit_stream* stream, unsigned max_parts, unsigned max_points);

  // Reads the block header at the stream's position. Throws Geocode_exception
  // code 1 on a malformed decoder header.
  void start_processing();
  // Decodes the next record into `out`. Throws Geocode_exception code 1 when
  // its part or point counts exceed the bounds given at construction.
  void read_record(Shape_multipart& out);

 private:
  using Decoder = Numlen_decompressor_dispatcher<int, Compressor_version::version_1>;

  Bit_stream* stream_;
  unsigned max_parts_;
  unsigned max_points_;
  // Read by start_processing.
  bool may_be_null_ = false;
  bool all_null_ = false;
  bool may_repeat_ = false;
  bool independent_ = false;
  bool single_part_ = false;
  // Null when the block is all null, parts_ also when single_part_.
  std::unique_ptr<Decoder> coordinates_;
  std::unique_ptr<Decoder> parts_;
  std::unique_ptr<Decoder> points_;
  // The point the next record's first point is coded from.
  Shape_point previous_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
