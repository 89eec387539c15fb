// The relationship data items (".REL", ".WDR", ".STR"): for each id 0 .. N-1
// a list of linked ids, stored as single ids, pairs and runs in a compressed
// storage, handed out as a browser holding its own copy of the list. One
// thread at a time (lookups change the storage's cache).
//
// Item layout (little-endian 32-bit words from the item's start): a word not
// interpreted; n, the field count; n field positions (indexes into the data
// manager's field list); then the link storage, a compressed storage of
// 32-bit values A: A[0] = N; A[1 + id] = p, where id's list starts;
// A[p] = m, the list's value count; A[p + 1 .. p + m] its values, read as
// signed: v >= 0 the id v; -1, s, c the run s .. s + c - 1; any other v < 0
// the pair v & 0x7FFFFFFF and the id after it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geocoding/store/compressed_storage.h"
#include "geocoding/store/memory_manager.h"
#include "geocoding/store/relationship.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

class Relationship_impl : public Relationship, public Memory_consumer_proxy {
 public:
  // Reads the header at the stream's start and binds the link storage after
  // it (1000 blocks in its first limit). Throws Geocode_exception code 1 for
  // a field position not below field_ids.size() and for a header or storage
  // that does not lie in the stream.
  void initialize(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids);
  // The item's field indexes (positions translated through field_ids) into
  // `out`, without reading the links; the same failures.
  static void get_fields(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids,
                         std::vector<unsigned>& out);

  // How many ids the lists may name (ids 0 .. count - 1): the records, or
  // the keys of the dictionary an internal relationship leads to. Every
  // 32-bit id until set.
  void set_linked_id_count(unsigned count) { linked_id_count_ = count; }

  unsigned num_ids() override { return num_ids_; }
  // The ids linked from `id`. std::out_of_range "Relationship id is out of
  // range" for id >= num_ids(); Geocode_exception code 1 for a list that
  // does not lie in the storage or has more than three values a linked id,
  // and from the browser for an id beyond the linked id count or a list of
  // more ids than that.
  std::shared_ptr<Results_browser<Search_result_item>> get_links(unsigned id) override;
  unsigned num_fields() const override { return static_cast<unsigned>(fields_.size()); }
  // std::out_of_range "Field position is out of range" for position >=
  // num_fields().
  unsigned get_field(unsigned position) const override;

 protected:
  Memory_consumer* _mc_get_child_consumer() override { return &links_; }
  unsigned _mc_get_own_consumption() override { return 4u * num_fields() + 132u; }

 private:
  // Set once by initialize.
  std::shared_ptr<Bit_stream> stream_;
  Compressed_storage_uint32 links_;
  unsigned num_ids_ = 0;
  std::vector<unsigned> fields_;
  // Set by the data manager once every item is loaded.
  std::uint64_t linked_id_count_ = std::uint64_t{1} << 32;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
