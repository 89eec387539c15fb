#include "geocoding/store/geometry_storage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const invalid_version_text = "Invalid file version";
const char* const index_out_of_range_text = "Geometry index is out of range";
// A spatial reference text this long, braced like it, is a class identifier
// that stands for "unknown".
const char* const unknown_reference_id = "{B286C06B-0879-11D2-AACA-00C04FA33C20}";
constexpr std::uint32_t storage_version = 0x10000;
constexpr unsigned grid_cached_blocks = 200;
constexpr unsigned max_cache_slots = 10;
constexpr unsigned geometry_storage_fixed_bytes = 336;

[[noreturn]] void geometry_storage_bad_format_(const std::string& what) {
  throw Geocode_exception::damaged("geometry storage: " + what);
}

// Truncation towards zero, clamped to the 32-bit range; NaN (a storage whose
// origin or resolution is no number) gives 0.
std::int32_t to_int32_(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::int32_t clamp_int32_(std::int64_t v) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(
      std::max<std::int64_t>(v, std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t clamp_uint32_(std::uint64_t v) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
}

bool meets_(const Shape_bounds& a, const Shape_bounds& b) {
  return a.xmax >= b.xmin && a.xmin <= b.xmax && a.ymax >= b.ymin && a.ymin <= b.ymax;
}

// The stream holds `bits` more bits from byte `position` on.
void require_at_(Bit_stream& stream, std::uint32_t position, std::uint64_t bits) {
  if (stream.get_length() >= 0 && (position > stream.get_length() ||
                                   bits > std::uint64_t(stream.get_length() - position) * 8u))
    geometry_storage_bad_format_(std::to_string(bits) + " bits at byte " + std::to_string(position) + " of " +
                                 std::to_string(stream.get_length()));
  stream.set_position(position);
}

}  // namespace

Geometry_storage_impl::Geometry_storage_impl() = default;
Geometry_storage_impl::~Geometry_storage_impl() = default;

Memory_consumer* Geometry_storage_impl::_mc_get_child_consumer() { return grid_.get(); }

void Geometry_storage_impl::initialize(const std::shared_ptr<Bit_stream>& stream,
                                       const std::vector<unsigned>& field_ids) {
  std::uint64_t own = geometry_storage_fixed_bytes;
  stream_ = stream;
  Bit_stream& in = *stream_;
  in.set_position(0);
  std::uint32_t header = in.read_uint32();
  // The fixed part of the header, without the text and the z and m words.
  require_at_(in, header, 32u * 19 + 64u * 8);
  if (in.read_uint32() != storage_version) throw std::runtime_error(invalid_version_text);
  std::uint32_t flags = in.read_uint32();
  polygons_ = (flags & 1u) != 0;
  has_z_ = (flags & 2u) != 0;
  has_m_ = (flags & 4u) != 0;
  has_zm_ = has_z_ || has_m_;
  in.read_uint32();
  in.read_uint32();
  block_table_position_ = in.read_uint32();
  bounds_table_position_ = in.read_uint32();
  grid_position_ = in.read_uint32();
  std::uint32_t field_position = in.read_uint32();
  if (field_position >= field_ids.size())
    geometry_storage_bad_format_("field " + std::to_string(field_position) + " of " + std::to_string(field_ids.size()));
  field_ = field_ids[field_position];

  std::string text = read_unit_text(in);
  const std::string unknown = unknown_reference_id;
  if (text.empty() ||
      (text.size() == unknown.size() && text.front() == unknown.front() && text.back() == unknown.back())) {
    spatial_reference_ = Geometry::Spatial_reference::create_local();
  } else {
    spatial_reference_ = Geometry::Spatial_reference::create(text);
  }

  for (int i = 0; i < 5; ++i) in.read_float64();
  in.read_uint32();
  in.read_uint32();  // records per block: recomputed from the block table
  max_block_bytes_ = in.read_uint32();
  count_ = in.read_uint32();
  max_parts_ = in.read_uint32();
  max_points_ = in.read_uint32();
  if (max_parts_ > max_unbounded_count || max_points_ > max_unbounded_count)
    geometry_storage_bad_format_("shapes of up to " + std::to_string(max_parts_) + " parts and " +
                                 std::to_string(max_points_) + " points");
  xy_resolution_ = in.read_float64();
  x_origin_ = in.read_float64();
  y_origin_ = in.read_float64();
  if (has_zm_) {
    z_resolution_ = in.read_float64();
    z_origin_ = in.read_float64();
    m_resolution_ = in.read_float64();
    m_origin_ = in.read_float64();
  }
  x_offset_ = static_cast<std::int32_t>(in.read_uint32());
  y_offset_ = static_cast<std::int32_t>(in.read_uint32());
  std::uint32_t grid_y_max = in.read_uint32();
  std::uint32_t grid_x_max = in.read_uint32();
  std::uint32_t blocks = in.read_uint32();

  envelope_ = std::make_shared<Geometry::Envelope>();
  envelope_->set_coords(
      x_origin_ - double(x_offset_) * xy_resolution_, y_origin_ - double(y_offset_) * xy_resolution_,
      double(static_cast<std::int32_t>(grid_x_max - static_cast<std::uint32_t>(x_offset_))) * xy_resolution_ +
          x_origin_,
      double(static_cast<std::int32_t>(grid_y_max - static_cast<std::uint32_t>(y_offset_))) * xy_resolution_ +
          y_origin_);

  unsigned words = has_zm_ ? 3 : 2;
  require_at_(in, block_table_position_, 32ull * words * blocks);
  record_ends_.resize(blocks);
  xy_positions_.resize(blocks);
  if (has_zm_) zm_positions_.resize(blocks);
  own += (4ull + 4 + 16 + (has_zm_ ? 4 : 0)) * blocks;
  max_block_records_ = 0;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    record_ends_[b] = in.read_uint32();
    xy_positions_[b] = in.read_uint32();
    if (has_zm_) zm_positions_[b] = in.read_uint32();
    std::uint32_t first = block_first_record_(b);
    // The block search needs ends that never decrease and end at the count.
    if (record_ends_[b] < first) geometry_storage_bad_format_("block " + std::to_string(b) + " ends before it starts");
    max_block_records_ = std::max(max_block_records_, record_ends_[b] - first);
  }
  if ((blocks == 0 ? 0u : record_ends_.back()) != count_)
    geometry_storage_bad_format_(std::to_string(blocks) + " blocks that do not end at its " + std::to_string(count_) +
                                 " records");

  unsigned slots = std::min(blocks, max_cache_slots);
  xy_slots_.clear();
  zm_slots_.clear();
  xy_slots_.resize(slots);
  if (has_zm_) zm_slots_.resize(slots);
  slot_of_block_.assign(blocks, -1);
  next_slot_ = 0;
  own += (std::uint64_t(max_block_bytes_) + 4ull * max_block_records_ + 4) * slots * (has_zm_ ? 2 : 1);

  require_at_(in, bounds_table_position_, 128ull * blocks);
  block_bounds_.resize(blocks);
  for (Shape_bounds& bounds : block_bounds_) {
    bounds.xmin = static_cast<std::int32_t>(in.read_uint32());
    bounds.xmax = static_cast<std::int32_t>(in.read_uint32());
    bounds.ymin = static_cast<std::int32_t>(in.read_uint32());
    bounds.ymax = static_cast<std::int32_t>(in.read_uint32());
  }

  // The point query's scratch grows with the records it reads: the maxima
  // of the header, up to 2^24 points, say what the item may hold, not what
  // it does.
  own += 4ull * (max_parts_ + 1u) + 8ull * (max_points_ + 1u);
  own_bytes_ = clamp_uint32_(own);

  grid_ = std::make_unique<Compressed_storage_uint32>();
  grid_->initialize(stream_, grid_position_, grid_cached_blocks);
  grid_columns_ = grid_->at(0);
  grid_rows_ = grid_->at(1);
  cell_width_ = grid_->at(2);
  cell_height_ = grid_->at(3);
  grid_value_4_ = grid_->at(4);
  first_cell_ = 5;
  // Every cell must have its value, and cells need a size.
  if (cell_width_ == 0 || cell_height_ == 0 ||
      std::uint64_t(first_cell_) + std::uint64_t(grid_columns_) * grid_rows_ > grid_->size())
    geometry_storage_bad_format_("a grid of " + std::to_string(grid_columns_) + " by " + std::to_string(grid_rows_) +
                                 " cells of " + std::to_string(cell_width_) + " by " + std::to_string(cell_height_) +
                                 " in " + std::to_string(grid_->size()) + " values");
}

void Geometry_storage_impl::open_block_(Shape_block& slot, unsigned block, std::uint32_t position) {
  slot.decoder = std::make_unique<Shape_line_decompressor_dispatcher>(stream_.get(), max_parts_, max_points_);
  slot.block = static_cast<int>(block);
  slot.records.clear();
  slot.last_record = -1;
  stream_->set_position(position);
  slot.decoder->start_processing();
  slot.position = stream_->get_position();
  slot.bit_offset = stream_->get_bit_offset();
}

void Geometry_storage_impl::decode_up_to_(Shape_block& slot, unsigned position, const Shape_bounds* bounds) {
  if (slot.last_record >= static_cast<int>(position)) return;
  // The position saved is the first byte none of whose bits is used: with a
  // bit offset the next bit lies in the word of the byte before it.
  stream_->set_position((slot.position - (slot.bit_offset != 0 ? 1 : 0)) & ~3ll);
  stream_->skip_bits(slot.bit_offset);
  while (slot.last_record < static_cast<int>(position)) {
    slot.records.emplace_back();
    const Shape_multipart& record = slot.records.back();
    slot.decoder->read_record(slot.records.back());
    ++slot.last_record;
    // The block's bounds hold every point of its records.
    if (bounds == nullptr || record.points == 0) continue;
    if (record.xmin + x_offset_ < bounds->xmin || record.xmax - 1 + x_offset_ > bounds->xmax ||
        record.ymin + y_offset_ < bounds->ymin || record.ymax - 1 + y_offset_ > bounds->ymax)
      geometry_storage_bad_format_("a shape outside its block's bounds");
  }
  slot.position = stream_->get_position();
  slot.bit_offset = stream_->get_bit_offset();
}

std::unique_ptr<Geometry::Geometry> Geometry_storage_impl::get_geometry(unsigned record) {
  if (record >= count_) throw std::out_of_range(index_out_of_range_text);
  unsigned block = static_cast<unsigned>(std::upper_bound(record_ends_.begin(), record_ends_.end(), record) -
                                         record_ends_.begin());
  unsigned position = record - block_first_record_(block);
  std::int32_t s = slot_of_block_[block];
  if (s < 0) {
    s = static_cast<std::int32_t>(next_slot_);
    next_slot_ = (next_slot_ + 1) % static_cast<std::uint32_t>(xy_slots_.size());
    Shape_block& xy = xy_slots_[s];
    if (xy.block >= 0) slot_of_block_[xy.block] = -1;
    // The slot is claimed before decoding, so a failed header leaves it
    // empty rather than pointing at a half-read block.
    xy.decoder.reset();
    xy.block = -1;
    if (has_zm_) {
      zm_slots_[s].decoder.reset();
      zm_slots_[s].block = -1;
    }
    open_block_(xy, block, xy_positions_[block]);
    if (has_zm_) open_block_(zm_slots_[s], block, zm_positions_[block]);
    slot_of_block_[block] = s;
  }
  Shape_block& xy = xy_slots_[s];
  decode_up_to_(xy, position, &block_bounds_[block]);
  const Shape_multipart* zm = nullptr;
  if (has_zm_) {
    decode_up_to_(zm_slots_[s], position, nullptr);
    zm = &zm_slots_[s].records[position];
  }
  return to_geometry_(xy.records[position], zm);
}

std::unique_ptr<Geometry::Geometry> Geometry_storage_impl::to_geometry_(const Shape_multipart& xy,
                                                                        const Shape_multipart* zm) const {
  if (xy.points == 0) return Geometry::Geometry::create(Geometry::Geometry::point, nullptr);
  // The z and m records pair with the xy records point by point.
  if (zm != nullptr && zm->points != xy.points) geometry_storage_bad_format_("z and m values not one for each point");
  auto point_at = [&](unsigned i) {
    const double x = x_origin_ + xy.xy[i].x * xy_resolution_;
    const double y = y_origin_ + xy.xy[i].y * xy_resolution_;
    // An origin or resolution that is no finite number gives no point.
    if (!std::isfinite(x) || !std::isfinite(y)) geometry_storage_bad_format_("a point that is no finite number");
    Geometry::Point point(x, y);
    if (has_z_) point.set_z(z_origin_ + zm->xy[i].x * z_resolution_);
    if (has_m_) point.set_m(m_origin_ + zm->xy[i].y * m_resolution_);
    return point;
  };
  if (xy.points == 1) return std::make_unique<Geometry::Point>(point_at(0));
  std::unique_ptr<Geometry::Multi_path> path;
  if (polygons_) {
    path = std::make_unique<Geometry::Polygon>();
  } else {
    path = std::make_unique<Geometry::Polyline>();
  }
  unsigned first = 0;
  for (unsigned part = 0; part < xy.parts; ++part) {
    unsigned n = xy.point_counts[part];
    for (unsigned i = 0; i < n; ++i) {
      if (i == 0) {
        path->start_path(point_at(first));
      } else {
        path->line_to(point_at(first + i));
      }
    }
    first += n;
  }
  return path;
}

unsigned Geometry_storage_impl::grid_value_(std::uint64_t index) {
  if (index >= grid_->size()) geometry_storage_bad_format_("a grid link past the grid");
  return grid_->at(static_cast<unsigned>(index));
}

std::vector<unsigned> Geometry_storage_impl::blocks_in_(const Shape_bounds& box) {
  std::vector<unsigned> blocks;
  if (grid_columns_ == 0 || grid_rows_ == 0) return blocks;
  auto cell_range = [](std::int64_t low, std::int64_t high, std::uint32_t size, std::uint32_t cells) {
    auto clamp = [&](std::int64_t v) {
      v /= std::int64_t(size);
      return static_cast<std::uint32_t>(v < 0 ? 0 : std::min<std::int64_t>(v, std::int64_t(cells) - 1));
    };
    return std::make_pair(clamp(low), clamp(high));
  };
  auto [c0, c1] = cell_range(box.xmin, box.xmax, cell_width_, grid_columns_);
  auto [r0, r1] = cell_range(box.ymin, box.ymax, cell_height_, grid_rows_);
  for (std::uint32_t r = r0; r <= r1; ++r) {
    for (std::uint32_t c = c0; c <= c1; ++c) {
      std::uint64_t list = grid_value_(first_cell_ + std::uint64_t(r) * grid_columns_ + c);
      std::uint64_t n = grid_value_(list);
      if (list + n >= grid_->size()) geometry_storage_bad_format_("a cell's list past the grid");
      for (std::uint64_t k = 1; k <= n; ++k) {
        unsigned block = grid_->at(static_cast<unsigned>(list + k));
        if (block >= block_bounds_.size())
          geometry_storage_bad_format_("a cell names block " + std::to_string(block) + " of " +
                                       std::to_string(block_bounds_.size()));
        if (meets_(block_bounds_[block], box)) blocks.push_back(block);
      }
    }
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  return blocks;
}

void Geometry_storage_impl::near_(double x, double y, double radius, std::vector<std::uint32_t>& out) {
  double gx = (x - x_origin_) / xy_resolution_;
  double gy = (y - y_origin_) / xy_resolution_;
  double half = radius / xy_resolution_;
  // No square in grid units (the storage's origin or resolution is no number).
  if (std::isnan(gx) || std::isnan(gy) || std::isnan(half)) return;
  std::int64_t fx = to_int32_(gx);
  std::int64_t fy = to_int32_(gy);
  std::int64_t h = half <= 0 ? 0 : half >= 4294967295.0 ? 4294967295ll : static_cast<std::int64_t>(half);
  Shape_bounds box{clamp_int32_(fx + x_offset_ - h), clamp_int32_(fx + x_offset_ + h),
                   clamp_int32_(fy + y_offset_ - h), clamp_int32_(fy + y_offset_ + h)};
  for (unsigned block : blocks_in_(box)) {
    Shape_line_decompressor_dispatcher reader(stream_.get(), max_parts_, max_points_);
    stream_->set_position(xy_positions_[block]);
    reader.start_processing();
    unsigned first = block_first_record_(block);
    for (unsigned record = first; record < record_ends_[block]; ++record) {
      reader.read_record(scratch_);
      if (!scratch_.is_null && scratch_.xmax >= fx - h && scratch_.ymax >= fy - h && fx + h >= scratch_.xmin &&
          fy + h >= scratch_.ymin)
        out.push_back(record);
    }
  }
}

std::vector<std::uint32_t> Geometry_storage_impl::get_geometries_indexes(const Geometry::Point_2D& point,
                                                                        double radius) {
  std::vector<std::uint32_t> out;
  // No square around an undefined point or distance.
  if (std::isnan(point.x) || std::isnan(point.y) || std::isnan(radius) || grid_ == nullptr) return out;
  near_(point.x, point.y, radius, out);
  if (point.x - radius < -180) {
    near_(point.x + 360, point.y, radius, out);
  } else if (point.x + radius > 180) {
    near_(point.x - 360, point.y, radius, out);
  }
  return out;
}

bool Geometry_storage_impl::is_geometry_intersects(unsigned record, const Geometry::Envelope& envelope) {
  if (record >= count_) throw std::out_of_range(index_out_of_range_text);
  Geometry::Envelope_2D e;
  envelope.query_envelope(e);
  // An empty envelope meets nothing.
  if (std::isnan(e.xmin) || std::isnan(e.xmax) || std::isnan(e.ymin) || std::isnan(e.ymax)) return false;
  unsigned block = static_cast<unsigned>(std::upper_bound(record_ends_.begin(), record_ends_.end(), record) -
                                         record_ends_.begin());
  const Shape_bounds& bounds = block_bounds_[block];
  auto box_of = [&](double shift) {
    auto to_x = [&](double v) { return to_int32_((v + shift - x_origin_) / xy_resolution_ + x_offset_); };
    auto to_y = [&](double v) { return to_int32_((v - y_origin_) / xy_resolution_ + y_offset_); };
    return Shape_bounds{to_x(e.xmin), to_x(e.xmax), to_y(e.ymin), to_y(e.ymax)};
  };
  if (meets_(bounds, box_of(0))) return true;
  // A block across the antimeridian (degrees) may meet the envelope one turn
  // away: the envelope moves into the block's frame, towards the side the
  // block spills over.
  double block_xmin = double(std::int64_t(bounds.xmin) - x_offset_) * xy_resolution_ + x_origin_;
  double block_xmax = double(std::int64_t(bounds.xmax) - x_offset_) * xy_resolution_ + x_origin_;
  if (block_xmin < -180) return meets_(bounds, box_of(-360));
  if (block_xmax > 180) return meets_(bounds, box_of(360));
  return false;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
