/*
 * Finds the ids linked to a given id in one array of numbers and expands them as they are read.
 * The stream starts with a raw header of field positions; the array behind it holds the id count,
 * then one offset per id, and at each offset a length followed by that many coded values.
 * initialize must run first, as it reads the header and opens the array where the header ends.
 * get_links checks offset and length against the array, copies the values and gives them to a
 * Comp_id_enum. That browser works on its copy alone, so reading it does not touch the stream.
 */
#include "geocoding/store/relationship_impl.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const field_position_text = "Field position is out of range";
const char* const id_out_of_range_text = "Relationship id is out of range";
const char* const incomplete_run_text = "Run of ids without its start and length";
constexpr unsigned link_cached_blocks = 1000;
// Other negative values are pairs whose first id is in the low 31 bits. All bits of -1 are set, so
// reserving it costs just the pair that would start at 0x7FFFFFFF.
constexpr std::int32_t run_marker = -1;

// The numbers are 64-bit so that a sum of start and count is reported unwrapped.
[[noreturn]] void relationship_bad_format_(const char* what, std::uint64_t id, std::uint64_t id_count) {
  throw Geocode_exception::damaged(std::string("relationship: ") + what + " " + std::to_string(id) + " of " +
                                   std::to_string(id_count) + " ids");
}

// One list of linked ids: single ids, pairs and runs expanded on the fly,
// each id below `id_count`, and no more ids than that in all (a list names
// an id once): a damaged run cannot make its readers gather billions.
class Comp_id_enum : public Results_browser<Search_result_item> {
 public:
  Comp_id_enum(std::vector<std::int32_t> values, std::uint64_t id_count)
      : values_(std::move(values)), id_count_(id_count) {}

  // last_ needs no reset: it is written whenever remaining_ is set, and is read only while
  // remaining_ is above 0.
  void reset() override {
    position_ = 0;
    remaining_ = 0;
    produced_ = 0;
  }
  // Decodes one value at a time: 7, -1, 20, 3, -2147483643 yields 7, then the run 20, 21, 22, then
  // the pair 5, 6. The rest of a run or pair is delivered from last_ and remaining_ before another
  // value is taken. The item's preferred and score are cleared even when the result is false.
  bool next(Search_result_item* item) override {
    item->preferred = false;
    item->score = 0.0;
    for (;;) {
      if (remaining_ > 0) {
        --remaining_;
        item->id = ++last_;
        return produce_();
      }
      if (position_ == values_.size()) return false;
      std::int32_t v = values_[position_++];
      if (v >= 0) {
        item->id = static_cast<unsigned>(v);
        if (item->id >= id_count_) relationship_bad_format_("a link to id", item->id, id_count_);
        return produce_();
      }
      if (v == run_marker) {
        // A marker must be followed by a start and a count; this test keeps both reads inside the
        // list.
        if (values_.size() - position_ < 2) throw std::out_of_range(incomplete_run_text);
        // Both are reinterpreted as unsigned, so a start above 0x7FFFFFFF, stored as a negative
        // number, is still read correctly.
        std::uint32_t start = static_cast<std::uint32_t>(values_[position_]);
        std::uint32_t count = static_cast<std::uint32_t>(values_[position_ + 1]);
        position_ += 2;
        // A run of no ids yields nothing (its count less one would wrap).
        if (count == 0) continue;
        // Checks the whole run before its first id goes out. For 10 ids a run from 8 of 2 ends at
        // 10 and passes, one of 3 is refused. The subtraction does not wrap, as produced_ is at
        // most id_count_ after each id delivered.
        if (std::uint64_t{start} + count > id_count_ || count > id_count_ - produced_)
          relationship_bad_format_("a run of links to the end", std::uint64_t{start} + count, id_count_);
        item->id = last_ = start;
        remaining_ = count - 1;
        return produce_();
      }
      item->id = last_ = static_cast<std::uint32_t>(v) & 0x7FFFFFFFu;
      // The second id must be in range as well: the pair 5, 6 needs at least 7 ids.
      if (std::uint64_t{last_} + 2 > id_count_)
        relationship_bad_format_("a pair of links to id", last_ + 1u, id_count_);
      remaining_ = 1;
      return produce_();
    }
  }
  // Judges the whole list, whatever next has already delivered. Runs of count 0 are stepped over,
  // so -1, 4, 0 has no results but -1, 4, 0, 9 has. A run without its start and count gives false
  // here, while next throws on it.
  bool has_results() override {
    for (std::size_t k = 0; k < values_.size(); ++k) {
      if (values_[k] != run_marker) return true;
      if (values_.size() - k < 3) return false;
      if (values_[k + 2] != 0) return true;
      k += 2;
    }
    return false;
  }
  // The copy starts at the beginning of the list, not at this browser's position.
  std::shared_ptr<Results_browser<Search_result_item>> clone() override {
    return std::make_shared<Comp_id_enum>(values_, id_count_);
  }

 private:
  // Each id passes through here, so single ids and pairs are held to the total too, not only runs.
  bool produce_() {
    if (++produced_ > id_count_) relationship_bad_format_("a list of links longer than", produced_ - 1, id_count_);
    return true;
  }

  std::vector<std::int32_t> values_;
  std::uint64_t id_count_;
  std::size_t position_ = 0;
  std::uint32_t last_ = 0;
  std::uint32_t remaining_ = 0;
  std::uint64_t produced_ = 0;
};

}  // namespace

void Relationship_impl::get_fields(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids,
                                   std::vector<unsigned>& out) {
  out.clear();
  stream->set_position(0);
  stream->require_bits(64);
  // The first word is read just to step over it; the second is the number of fields.
  stream->read_uint32();
  std::uint32_t n = stream->read_uint32();
  // The product is formed in 64 bits: 200,000,000 fields need 6,400,000,000 bits, which 32 bits
  // cannot hold.
  stream->require_bits(32ll * n);
  out.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    // The stream stores positions in field_ids, not the field ids themselves, so each is checked
    // before it is used as an index.
    std::uint32_t position = stream->read_uint32();
    if (position >= field_ids.size())
      throw Geocode_exception::damaged("relationship of field " + std::to_string(position) + " of " +
                                       std::to_string(field_ids.size()));
    out.push_back(field_ids[position]);
  }
}

void Relationship_impl::initialize(const std::shared_ptr<Bit_stream>& stream, const std::vector<unsigned>& field_ids) {
  stream_ = stream;
  get_fields(stream, field_ids, fields_);
  // Depends on get_fields having left the stream directly behind the header.
  links_.initialize(stream, stream->get_position(), link_cached_blocks);
  // An empty array has no element 0 to read and stands for a relationship without ids.
  num_ids_ = links_.size() == 0 ? 0 : links_.at(0);
}

std::shared_ptr<Results_browser<Search_result_item>> Relationship_impl::get_links(unsigned id) {
  if (id >= num_ids_) throw std::out_of_range(id_out_of_range_text);
  // Element 0 is the id count, so the offset of id is at id + 1. In the array 2, 3, 6, 2, 10, 11,
  // 1, 12 id 0 has offset 3, where length 2 leads to the values 10 and 11; id 1 has offset 6 and
  // the single value 12.
  std::uint64_t p = links_.at(id + 1u);
  if (p >= links_.size())
    throw Geocode_exception::damaged("relationship: the links of id " + std::to_string(id) + " start at " +
                                     std::to_string(p) + ", past its " + std::to_string(links_.size()) + " values");
  // Read only after the offset was checked. The sum p + m is formed in 64 bits and must stay below
  // the size, since the last value sits at exactly that index.
  std::uint64_t m = links_.at(static_cast<unsigned>(p));
  // Every value names an id at least (a run's three name one or more), so a
  // list of more values than three a linked id is damage, and is not copied.
  if (p + m >= links_.size() || m > 3 * linked_id_count_)
    throw Geocode_exception::damaged("relationship: the " + std::to_string(m) + " links of id " + std::to_string(id) +
                                     " from " + std::to_string(p) + ", past its " + std::to_string(links_.size()) +
                                     " values or its ids");
  std::vector<std::int32_t> values;
  values.reserve(static_cast<std::size_t>(m));
  // Values start one past the length, hence k from 1. The cast brings back the sign the browser
  // decodes by: 0xFFFFFFFF becomes the run marker -1.
  for (std::uint64_t k = 1; k <= m; ++k) values.push_back(static_cast<std::int32_t>(links_.at(static_cast<unsigned>(p + k))));
  auto links = std::make_shared<Comp_id_enum>(std::move(values), linked_id_count_);
  links->reset();
  return links;
}

unsigned Relationship_impl::get_field(unsigned position) const {
  if (position >= fields_.size()) throw std::out_of_range(field_position_text);
  return fields_[position];
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
