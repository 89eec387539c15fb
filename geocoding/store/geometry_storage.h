// The geometry storage of a locator (".SHS" item): reference shapes kept as
// grid integers in compressed blocks of consecutive records, indexed by a
// cell grid over the blocks' bounds. Geometry_storage is what the locators
// see; Geometry_storage_impl reads the item. Hands out geometries the caller
// owns; one thread at a time (every query moves the shared stream and the
// block cache).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geocoding/store/memory_manager.h"
#include "geocoding/store/shape_line_decompressor_dispatcher.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Geometry;
class Spatial_reference;
struct Point_2D;
}  // namespace Geometry

namespace Geocoding {

class Bit_stream;
class Compressed_storage_uint32;

class Geometry_storage {
 public:
  virtual ~Geometry_storage() = default;
  // Record `record`'s shape: an empty point (no points), a point (one), else
  // a polygon or polyline. std::out_of_range "Geometry index is out of range"
  // for record >= count().
  virtual std::unique_ptr<Geometry::Geometry> get_geometry(unsigned record) = 0;
  // The records whose bounds meet the square of half side `radius` around
  // `point`, block by block ascending; near the antimeridian (degrees) the
  // records around the point shifted by 360 follow (numbers may repeat).
  virtual std::vector<std::uint32_t> get_geometries_indexes(const Geometry::Point_2D& point, double radius) = 0;
  // A block-level filter: false only when record's block cannot meet the
  // envelope. std::out_of_range "Geometry index is out of range" as above.
  virtual bool is_geometry_intersects(unsigned record, const Geometry::Envelope& envelope) = 0;
  virtual unsigned count() const = 0;
  virtual std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const = 0;
  virtual std::shared_ptr<Geometry::Envelope> get_envelope() const = 0;
  // The field index of the geometry field.
  virtual unsigned get_field() const = 0;
};

class Geometry_storage_impl : public Geometry_storage, public Memory_consumer_proxy {
 public:
  Geometry_storage_impl();
  ~Geometry_storage_impl() override;
  Geometry_storage_impl(const Geometry_storage_impl&) = delete;
  Geometry_storage_impl& operator=(const Geometry_storage_impl&) = delete;

  // Reads the item's header, block tables and grid index from `stream`
  // (positioned anywhere; positions are from its start). Throws
  // std::runtime_error "Invalid file version" for a version other than
  // 0x10000; Geocode_exception code 1 for a field position not below
  // field_ids.size() and for tables that do not lie in the stream or do not
  // fit together (record ends that decrease or do not end at the record
  // count, a zero grid cell size, part or point maxima above
  // max_unbounded_count); a spatial reference text that cannot be read
  // propagates its failure.
  void initialize(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids);

  std::unique_ptr<Geometry::Geometry> get_geometry(unsigned record) override;
  std::vector<std::uint32_t> get_geometries_indexes(const Geometry::Point_2D& point, double radius) override;
  bool is_geometry_intersects(unsigned record, const Geometry::Envelope& envelope) override;
  unsigned count() const override { return count_; }
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const override { return spatial_reference_; }
  std::shared_ptr<Geometry::Envelope> get_envelope() const override { return envelope_; }
  unsigned get_field() const override { return field_; }

 protected:
  Memory_consumer* _mc_get_child_consumer() override;
  unsigned _mc_get_own_consumption() override { return own_bytes_; }

 private:
  // One cache slot: a block's reader, where it stopped and what it decoded.
  struct Shape_block {
    std::unique_ptr<Shape_line_decompressor_dispatcher> decoder;
    int block = -1;
    long long position = 0;
    unsigned bit_offset = 0;
    int last_record = -1;
    std::vector<Shape_multipart> records;
  };

  void open_block_(Shape_block& slot, unsigned block, std::uint32_t position);
  // Decodes the slot's records up to `position`; with `bounds`, a record
  // with a point outside them is refused (code 1).
  void decode_up_to_(Shape_block& slot, unsigned position, const Shape_bounds* bounds);
  std::unique_ptr<Geometry::Geometry> to_geometry_(const Shape_multipart& xy, const Shape_multipart* zm) const;
  void near_(double x, double y, double radius, std::vector<std::uint32_t>& out);
  std::vector<unsigned> blocks_in_(const Shape_bounds& box);
  unsigned block_first_record_(unsigned block) const { return block == 0 ? 0 : record_ends_[block - 1]; }
  unsigned grid_value_(std::uint64_t index);

  // Set once by initialize.
  std::shared_ptr<Bit_stream> stream_;
  std::uint32_t block_table_position_ = 0;
  std::uint32_t bounds_table_position_ = 0;
  std::uint32_t grid_position_ = 0;
  std::uint32_t own_bytes_ = 0;
  std::uint32_t field_ = 0;
  std::uint32_t max_block_records_ = 0;
  std::uint32_t max_block_bytes_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t max_parts_ = 0;
  std::uint32_t max_points_ = 0;
  bool has_zm_ = false;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
  std::shared_ptr<Geometry::Envelope> envelope_;
  bool polygons_ = false;
  bool has_z_ = false;
  bool has_m_ = false;
  std::int32_t x_offset_ = 0;
  std::int32_t y_offset_ = 0;
  std::unique_ptr<Compressed_storage_uint32> grid_;
  std::uint32_t grid_columns_ = 0;
  std::uint32_t grid_rows_ = 0;
  std::uint32_t cell_width_ = 0;
  std::uint32_t cell_height_ = 0;
  std::uint32_t grid_value_4_ = 0;
  std::uint32_t first_cell_ = 5;
  double xy_resolution_ = 0;
  double z_resolution_ = 0;
  double m_resolution_ = 0;
  double x_origin_ = 0;
  double y_origin_ = 0;
  double z_origin_ = 0;
  double m_origin_ = 0;
  std::vector<std::uint32_t> record_ends_;
  std::vector<std::uint32_t> xy_positions_;
  std::vector<std::uint32_t> zm_positions_;
  // The decoded-block cache, changed by get_geometry: slots reused in turn.
  // slot_of_block_[b] is the slot holding block b or -1; a slot's block,
  // when not -1, has slot_of_block_ pointing back at it.
  std::vector<Shape_block> xy_slots_;
  std::vector<Shape_block> zm_slots_;
  std::vector<std::int32_t> slot_of_block_;
  std::uint32_t next_slot_ = 0;
  // Scratch of the point query.
  Shape_multipart scratch_;
  std::vector<Shape_bounds> block_bounds_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
