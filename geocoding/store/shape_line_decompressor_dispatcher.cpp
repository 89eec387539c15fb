/*
 * Decodes a block of line shapes from a bit stream: start_processing reads the flags, start point
 * and decoder headers, then each read_record call consumes the next record. Both follow the
 * stream's exact order, so a skipped or extra read would misalign everything after it. Unless the
 * block is independent, previous_ carries the last point from one record to the next.
 */
#include "geocoding/store/shape_line_decompressor_dispatcher.h"

#include <algorithm>

#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Shape_line_decompressor_dispatcher::Shape_line_decompressor_dispatcher(Bit_stream* stream, unsigned max_parts,
                                                                       unsigned max_points)
    : stream_(stream), max_parts_(max_parts), max_points_(max_points) {}

void Shape_line_decompressor_dispatcher::start_processing() {
  may_be_null_ = stream_->read_bit();
  // The second bit is present only when the first is set, which the short circuit respects.
  all_null_ = may_be_null_ && stream_->read_bit();
  // Dropped before the early return, so an all-null block does not keep the former block's
  // decoders.
  coordinates_.reset();
  parts_.reset();
  points_.reset();
  if (all_null_) return;
  may_repeat_ = stream_->read_bit();
  independent_ = stream_->read_bit();
  single_part_ = stream_->read_bit();
  previous_.x = static_cast<std::int32_t>(stream_->read_uint32());
  previous_.y = static_cast<std::int32_t>(stream_->read_uint32());
  // The values are not used, but reading them moves the stream on to the first decoder's header.
  for (int i = 0; i < (single_part_ ? 2 : 4); ++i) stream_->read_group_number(5);
  coordinates_ = std::make_unique<Decoder>(stream_);
  coordinates_->start_processing();
  if (!single_part_) {
    parts_ = std::make_unique<Decoder>(stream_);
    parts_->start_processing();
  }
  points_ = std::make_unique<Decoder>(stream_);
  points_->start_processing();
}

void Shape_line_decompressor_dispatcher::read_record(Shape_multipart& out) {
  out.is_null = true;
  out.parts = 0;
  out.points = 0;
  out.point_counts.clear();
  out.xy.clear();
  out.xmin = out.xmax = out.ymin = out.ymax = 0;
  // An all-null block spends no bit per record. A null record leaves previous_ as it was.
  if (all_null_ || (may_be_null_ && stream_->read_bit())) return;
  out.is_null = false;
  unsigned parts = single_part_ ? 1u : static_cast<unsigned>(parts_->get_next_value());
  if (parts > max_parts_)
    throw Geocode_exception::damaged("a shape of " + std::to_string(parts) + " parts, above the storage's " +
                                     std::to_string(max_parts_));
  unsigned total = 0;
  for (unsigned p = 0; p < parts; ++p) {
    unsigned n = static_cast<unsigned>(points_->get_next_value());
    // total never exceeds max_points_, so the subtraction cannot wrap, while total + n could. With
    // a maximum of 100 and 90 points so far, n = 20 is refused because 20 > 10.
    if (n > max_points_ - total)
      throw Geocode_exception::damaged("a shape of more than the storage's " + std::to_string(max_points_) + " points");
    total += n;
    out.point_counts.push_back(n);
  }
  out.parts = parts;
  out.points = total;
  // Deltas wrap in 32 bits as the writer's do.
  auto step = [this](Shape_point from) {
    // Separate statements fix the order, x before y. From x = 10, a delta of -3 is added as
    // 4294967293 and wraps to 7.
    std::uint32_t dx = static_cast<std::uint32_t>(coordinates_->get_next_value());
    std::uint32_t dy = static_cast<std::uint32_t>(coordinates_->get_next_value());
    return Shape_point{static_cast<std::int32_t>(static_cast<std::uint32_t>(from.x) + dx),
                       static_cast<std::int32_t>(static_cast<std::uint32_t>(from.y) + dy)};
  };
  // The first point is coded even for a record without points; it then
  // still becomes the next record's previous point.
  Shape_point point = (may_repeat_ && stream_->read_bit()) ? previous_ : step(previous_);
  // Without points the box stays all zero; the minimum search below needs at least one element to
  // dereference.
  if (total > 0) {
    out.xy.reserve(total);
    out.xy.push_back(point);
    // Parts form one chain: a part's first point is coded from the last point of the part before
    // it.
    for (unsigned i = 1; i < total; ++i) {
      point = step(point);
      out.xy.push_back(point);
    }
    auto [xmin, xmax] = std::minmax_element(out.xy.begin(), out.xy.end(),
                                            [](Shape_point a, Shape_point b) { return a.x < b.x; });
    auto [ymin, ymax] = std::minmax_element(out.xy.begin(), out.xy.end(),
                                            [](Shape_point a, Shape_point b) { return a.y < b.y; });
    out.xmin = xmin->x;
    // Widened before adding, so a largest x of 2147483647 gives 2147483648 instead of overflowing.
    out.xmax = std::int64_t(xmax->x) + 1;
    out.ymin = ymin->y;
    out.ymax = std::int64_t(ymax->y) + 1;
  }
  // In an independent block each record starts from the header's point; otherwise records have to
  // be decoded in sequence.
  if (!independent_) previous_ = point;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
