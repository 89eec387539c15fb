// The second-level dictionary data item (".L2D"): which entry of the
// locator's reference data has a combination of first-level key ids (one
// per field it covers), answered by a Sparse_array. One thread at a time.
//
// Item layout (32-bit words from the stream's position): a word not
// interpreted; the key count; F, the field count; F field positions in
// tuple order; then the sparse array's table.
#pragma once

#include <memory>
#include <vector>

#include "geocoding/store/memory_manager.h"
#include "geocoding/store/sparse_array.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

class Dictionary_l2 {
 public:
  virtual ~Dictionary_l2() = default;
  // keys: one key id per field, in field order. The value of that tuple;
  // false when there is none.
  virtual bool find(const unsigned* keys, unsigned* value) = 0;
  // Appends every value whose tuple agrees with keys on the components that
  // are not Sparse_array::open_component; true when any.
  virtual bool find(const unsigned* keys, std::vector<unsigned>& values) = 0;
  virtual unsigned num_fields() = 0;
  // The field index of tuple component i; std::out_of_range "Field position
  // is out of range" for i >= num_fields().
  virtual unsigned get_field(unsigned i) = 0;
  virtual unsigned num_keys() = 0;
};

class Dictionary_l2_impl : public Dictionary_l2, public Memory_consumer_proxy {
 public:
  // Reads the header and binds the sparse array after it. Throws
  // Geocode_exception code 1 for a field position not below field_ids.size(),
  // for a field named twice, for a header outside the stream and for a
  // table of more components than fields (a lookup would read keys the
  // caller does not have); the sparse array's failures propagate.
  void initialize(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids,
                  bool negative_cache);
  // The translated field list into `out`, without reading the table; the
  // same failures of the header.
  static void get_fields(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids,
                         std::vector<unsigned>& out);

  bool find(const unsigned* keys, unsigned* value) override { return index_.at(keys, value); }
  bool find(const unsigned* keys, std::vector<unsigned>& values) override { return index_.at(keys, values); }
  unsigned num_fields() override { return static_cast<unsigned>(fields_.size()); }
  unsigned get_field(unsigned i) override;
  unsigned num_keys() override { return key_count_; }

 protected:
  unsigned _mc_get_own_consumption() override { return 4u * num_fields() + 112u; }
  Memory_consumer* _mc_get_child_consumer() override { return &index_; }

 private:
  static unsigned read_header_(Bit_stream& stream, const std::vector<unsigned>& field_ids, std::vector<unsigned>& out);

  // Set once by initialize.
  Sparse_array index_;
  std::vector<unsigned> fields_;
  unsigned key_count_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
