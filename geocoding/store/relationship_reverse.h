// The reverse relationship data item (".REV"): a table of the locator's
// records, one compressed column per field (32-bit, 64-bit or string
// values), read by the search's record cursor. One thread at a time (reads
// change the columns' caches).
//
// Item layout (little-endian 32-bit words from the item's start): a word not
// interpreted; n, the field count; n field positions; the record count; n
// again; n column kinds (low byte: 0 uint32, 1 uint64, 2 string); n column
// starts (byte positions in the item), each a compressed storage of the
// kind with one value per record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/store/compressed_storage.h"
#include "geocoding/store/memory_manager.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

class Relationship_reverse {
 public:
  virtual ~Relationship_reverse() = default;
  // The value of `record` in the field at position `field` (0 ..
  // num_fields() - 1) into *out; false when that field's column is of
  // another kind (or the position names no field), *out then untouched. The
  // string form also gives the numeric columns as decimal text.
  // Geocode_exception code 1 for a record outside the column.
  virtual bool get_value(unsigned record, unsigned field, unsigned* out) = 0;
  virtual bool get_value(unsigned record, unsigned field, unsigned long long* out) = 0;
  virtual bool get_value(unsigned record, unsigned field, std::wstring* out) = 0;
  virtual unsigned num_fields() const = 0;
  virtual unsigned num_records() const = 0;
  // The field index at `position`; std::out_of_range "field index is out of
  // range" for position >= num_fields().
  virtual unsigned get_field(unsigned position) const = 0;
};

class Relationship_reverse_impl : public Relationship_reverse, public Memory_consumer {
 public:
  enum class Field_compression_type : std::uint8_t { uint32_column = 0, uint64_column = 1, string_column = 2 };

  Relationship_reverse_impl();
  ~Relationship_reverse_impl() override;
  Relationship_reverse_impl(const Relationship_reverse_impl&) = delete;
  Relationship_reverse_impl& operator=(const Relationship_reverse_impl&) = delete;

  // Reads the header and binds every column (2000 blocks in each first
  // limit). Throws Geocode_exception code 1 for a field position not below
  // field_ids.size() and for a header or column outside the stream;
  // std::runtime_error "Invalid file" when the two field counts differ and
  // "Invalid file format" for an unknown column kind.
  void initialize(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids);
  // Releases the stream and every column; no records remain.
  void deinitialize();

  bool get_value(unsigned record, unsigned field, unsigned* out) override;
  bool get_value(unsigned record, unsigned field, unsigned long long* out) override;
  bool get_value(unsigned record, unsigned field, std::wstring* out) override;
  unsigned num_fields() const override { return static_cast<unsigned>(fields_.size()); }
  unsigned num_records() const override { return num_records_; }
  unsigned get_field(unsigned position) const override;

  // Unadjustable: 5 bytes a field + 80, plus every column's; the other
  // figures are the columns' sums. A new limit is shared equally among the
  // columns; the result is that share times the field count.
  unsigned mc_get_unajustable_mem() override;
  unsigned mc_get_adjustable_mem_max() override;
  unsigned mc_get_adjustable_mem_used() override;
  unsigned mc_get_adjustable_mem_limit() override;
  unsigned mc_set_adjustable_mem_limit(unsigned limit) override;
  void mc_set_memory_manager(unsigned index, Memory_manager* manager) override;

 private:
  // Every column present, in field order.
  std::vector<Memory_consumer*> columns_() const;

  // Set once by initialize; emptied by deinitialize.
  std::shared_ptr<Bit_stream> stream_;
  unsigned num_records_ = 0;
  std::vector<unsigned> fields_;
  std::vector<Field_compression_type> kinds_;
  // One entry per field position, non-null only in the list of its kind.
  std::vector<std::unique_ptr<Compressed_storage_uint32>> uint32_columns_;
  std::vector<std::unique_ptr<Compressed_storage_uint64>> uint64_columns_;
  std::vector<std::unique_ptr<Compressed_storage_string>> string_columns_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
