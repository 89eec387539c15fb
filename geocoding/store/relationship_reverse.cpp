/*
 * Parses the item's header once, binds one compressed column per field to the shared stream, and
 * answers each lookup from the column at the field's position. A column sits in just one of three
 * parallel lists, so the list that holds it decides which get_value form succeeds. The memory
 * figures are gathered anew on each call through columns_(), which flattens those lists.
 * initialize has to run before lookups, which otherwise find empty lists and return false.
 */
#include "geocoding/store/relationship_reverse.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "common/string_utils.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const invalid_file_text = "Invalid file";
const char* const invalid_format_text = "Invalid file format";
const char* const field_out_of_range_text = "field index is out of range";
constexpr unsigned column_cached_blocks = 2000;
constexpr unsigned relationship_reverse_fixed_bytes = 80;

// The callers sum in 64 bits and cap the result here, so two columns of 3000000000 report
// 4294967295 instead of wrapping to 1705032704.
unsigned clamp_(unsigned long long v) {
  return static_cast<unsigned>(std::min<unsigned long long>(v, std::numeric_limits<unsigned>::max()));
}

template <typename Storage, typename T>
bool value_of_(const std::vector<std::unique_ptr<Storage>>& columns, unsigned record, unsigned field, T* out) {
  // The size test also covers the empty lists before initialize and after deinitialize. The record
  // number is left to the column's own at.
  if (field >= columns.size() || columns[field] == nullptr) return false;
  *out = columns[field]->at(record);
  return true;
}

}  // namespace

Relationship_reverse_impl::Relationship_reverse_impl() = default;
Relationship_reverse_impl::~Relationship_reverse_impl() { deinitialize(); }

void Relationship_reverse_impl::initialize(const std::shared_ptr<Bit_stream>& stream,
                                           const std::vector<unsigned>& field_ids) {
  stream_ = stream;
  Bit_stream& in = *stream_;
  in.set_position(0);
  in.require_bits(64);
  in.read_uint32();
  std::uint32_t n = in.read_uint32();
  // The product is formed in 64 bits, so a large n cannot wrap it. It covers the n positions plus
  // the record count and the repeated field count, 160 bits for n = 3, and comes before reserve so
  // that a damaged n is refused before memory is set aside for it.
  in.require_bits(32ll * n + 64);
  fields_.clear();
  fields_.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t position = in.read_uint32();
    if (position >= field_ids.size())
      throw Geocode_exception::damaged("reverse relationship of field " + std::to_string(position) + " of " +
                                       std::to_string(field_ids.size()));
    // Keeps the translated index, not the stored position: with field_ids {4, 9}, a stored 1
    // becomes 9.
    fields_.push_back(field_ids[position]);
  }
  num_records_ = in.read_uint32();
  if (in.read_uint32() != n) throw std::runtime_error(invalid_file_text);
  in.require_bits(64ll * n);
  uint32_columns_.clear();
  uint64_columns_.clear();
  string_columns_.clear();
  // Each list gets n null entries, so one field position indexes all three and the slots of other
  // kinds stay null.
  uint32_columns_.resize(n);
  uint64_columns_.resize(n);
  string_columns_.resize(n);
  kinds_.clear();
  // A word of 0x102 selects the string column, as the higher bytes are masked off. An unknown kind
  // is stored here and refused by the switch below.
  for (std::uint32_t i = 0; i < n; ++i) kinds_.push_back(static_cast<Field_compression_type>(in.read_uint32() & 0xFFu));
  // All starts are read before the first column is bound, because binding is handed this same
  // stream and the header reads depend on its position.
  std::vector<std::uint32_t> starts(n);
  for (std::uint32_t& start : starts) start = in.read_uint32();
  for (std::uint32_t i = 0; i < n; ++i) {
    switch (kinds_[i]) {
      case Field_compression_type::uint32_column:
        uint32_columns_[i] = std::make_unique<Compressed_storage_uint32>();
        uint32_columns_[i]->initialize(stream_, starts[i], column_cached_blocks);
        break;
      case Field_compression_type::uint64_column:
        uint64_columns_[i] = std::make_unique<Compressed_storage_uint64>();
        uint64_columns_[i]->initialize(stream_, starts[i], column_cached_blocks);
        break;
      case Field_compression_type::string_column:
        string_columns_[i] = std::make_unique<Compressed_storage_string>();
        string_columns_[i]->initialize(stream_, starts[i], column_cached_blocks);
        break;
      default:
        throw std::runtime_error(invalid_format_text);
    }
  }
}

void Relationship_reverse_impl::deinitialize() {
  stream_.reset();
  num_records_ = 0;
  uint32_columns_.clear();
  uint64_columns_.clear();
  string_columns_.clear();
}

bool Relationship_reverse_impl::get_value(unsigned record, unsigned field, unsigned* out) {
  return value_of_(uint32_columns_, record, field, out);
}

// A 32-bit column is not widened here: the caller gets false and has to use the 32-bit or the
// string form.
bool Relationship_reverse_impl::get_value(unsigned record, unsigned field, unsigned long long* out) {
  return value_of_(uint64_columns_, record, field, out);
}

bool Relationship_reverse_impl::get_value(unsigned record, unsigned field, std::wstring* out) {
  // At most one of the three lists has a column for the field, so the order of the tries does not
  // affect the result. A 32-bit value 42 goes through number and comes out as L"42".
  if (value_of_(string_columns_, record, field, out)) return true;
  unsigned long long number = 0;
  unsigned narrow = 0;
  if (value_of_(uint32_columns_, record, field, &narrow)) {
    number = narrow;
  } else if (!value_of_(uint64_columns_, record, field, &number)) {
    return false;
  }
  Common::String_utils::string_to_wstring(std::to_string(number), *out);
  return true;
}

unsigned Relationship_reverse_impl::get_field(unsigned position) const {
  if (position >= fields_.size()) throw std::out_of_range(field_out_of_range_text);
  return fields_[position];
}

std::vector<Memory_consumer*> Relationship_reverse_impl::columns_() const {
  std::vector<Memory_consumer*> columns;
  // At most one of the three pointers is set for each i, which keeps the result in field order
  // without repeats.
  for (std::size_t i = 0; i < uint32_columns_.size(); ++i) {
    if (uint32_columns_[i]) columns.push_back(uint32_columns_[i].get());
    if (uint64_columns_[i]) columns.push_back(uint64_columns_[i].get());
    if (string_columns_[i]) columns.push_back(string_columns_[i].get());
  }
  return columns;
}

unsigned Relationship_reverse_impl::mc_get_unajustable_mem() {
  unsigned long long sum = 5ull * num_fields() + relationship_reverse_fixed_bytes;
  for (Memory_consumer* column : columns_()) sum += column->mc_get_unajustable_mem();
  return clamp_(sum);
}

unsigned Relationship_reverse_impl::mc_get_adjustable_mem_max() {
  unsigned long long sum = 0;
  for (Memory_consumer* column : columns_()) sum += column->mc_get_adjustable_mem_max();
  return clamp_(sum);
}

unsigned Relationship_reverse_impl::mc_get_adjustable_mem_used() {
  unsigned long long sum = 0;
  for (Memory_consumer* column : columns_()) sum += column->mc_get_adjustable_mem_used();
  return clamp_(sum);
}

unsigned Relationship_reverse_impl::mc_get_adjustable_mem_limit() {
  unsigned long long sum = 0;
  for (Memory_consumer* column : columns_()) sum += column->mc_get_adjustable_mem_limit();
  return clamp_(sum);
}

unsigned Relationship_reverse_impl::mc_set_adjustable_mem_limit(unsigned limit) {
  // Guards the division below, which would otherwise divide by zero.
  if (num_fields() == 0) return 0;
  // The remainder is not handed out: a limit of 10 over 3 fields gives each column 3, and 9 is
  // returned.
  unsigned share = limit / num_fields();
  for (Memory_consumer* column : columns_()) column->mc_set_adjustable_mem_limit(share);
  return share * num_fields();
}

// Reaches just the columns that exist at the time of the call, so it belongs after initialize,
// which creates new ones.
void Relationship_reverse_impl::mc_set_memory_manager(unsigned index, Memory_manager* manager) {
  for (Memory_consumer* column : columns_()) column->mc_set_memory_manager(index, manager);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
