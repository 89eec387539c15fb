// The locator data manager: opens a locator's data container (".lox"),
// reads its fields item, loads every data item by extension (dictionaries,
// relationships, reverse relationships, geometry storages, second-level
// dictionaries, bounds), ties the internal dictionaries to the first-level
// ones, registers every item with the memory manager and serves them. The
// items are shared with the manager and their users; one thread at a time
// (every read may change a cache).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
}  // namespace Geometry

namespace Geocoding {

class Bit_stream;
class Dictionary;
class Dictionary_l2;
class Geometry_storage;
class Memory_consumer;
class Memory_manager;
class Relationship;
class Relationship_reverse;
class Stream_factory;

// The kind of a data field, as the fields item names it.
enum class Value_type : std::uint8_t {
  none = 0,
  string = 1,
  integer = 2,
  real = 3,
  date = 4,
  object_id = 5,
  global_id = 6,
  geometry = 7,
};

class Data_manager {
 public:
  virtual ~Data_manager() = default;
  // Reads every dictionary tree whole (first-level, then internal ones).
  virtual void preload_dictionaries() = 0;
  // The kind recorded for field index `field_index`; none when the fields
  // item named no such field.
  virtual Value_type get_field_type(unsigned field_index) = 0;
  // The items in load order; an index must be below its count (unchecked).
  virtual unsigned num_dictionaries() = 0;
  virtual std::shared_ptr<Dictionary> get_dictionary(unsigned i) = 0;
  virtual unsigned num_relationships() = 0;
  virtual std::shared_ptr<Relationship> get_relationship(unsigned i) = 0;
  virtual unsigned num_dictionaries_l2() = 0;
  virtual std::shared_ptr<Dictionary_l2> get_dictionary_l2(unsigned i) = 0;
  virtual unsigned num_geometry_storages() = 0;
  virtual std::shared_ptr<Geometry_storage> get_geometry_storage(unsigned i) = 0;
  virtual unsigned num_relationships_reverse() = 0;
  virtual std::shared_ptr<Relationship_reverse> get_relationship_reverse(unsigned i) = 0;
  // The first geometry storage's envelope, else the bounds item's; null
  // without either.
  virtual std::shared_ptr<Geometry::Envelope> get_envelope() = 0;
};

class Data_manager_impl : public Data_manager {
 public:
  enum class Dictionary_type { words = 1, stan = 2, l1 = 3 };

  struct Parameters {
    enum class Search_mode : std::uint8_t { plain = 0, digits_only = 1, skip_leading_zeros = 2 };

    // Required.
    std::shared_ptr<Memory_manager> memory_manager;
    // The ".lox" container.
    std::string path;
    // Data field name -> field index, one per data-source field.
    std::unordered_map<std::string, unsigned> field_indexes;
    // By field index; may be shorter than the field count, entries empty.
    std::vector<std::wstring> word_separators;
    std::vector<Search_mode> search_modes;
    // False: dictionary trees are read whole at load time.
    bool managed_dictionaries = true;
    // Handed to every second-level dictionary (its negative cache).
    bool l2_dictionary_option = false;
    // Skip ".REL" and ".L2D" items whose field set another such item's
    // strictly contains.
    bool skip_redundant_internal_items = false;
  };

  struct Dictionary_info {
    std::shared_ptr<Dictionary> dictionary;
    Dictionary_type type = Dictionary_type::words;
    std::wstring separator;
  };

  Data_manager_impl();
  ~Data_manager_impl() override;

  // Loads the container. Throws std::invalid_argument "Data manager is
  // already initialized" / "Memory manager is not set"; Geocode_exception
  // code 0 (container not open), 1 (no fields item or no fields, a field
  // position beyond the fields), 7 (a field name not in field_indexes);
  // std::runtime_error with the texts of the internal ties; the item
  // readers' failures propagate. A failed call leaves the manager
  // uninitialized with what it loaded so far.
  virtual void initialize(Parameters& parameters);

  void preload_dictionaries() override;
  Value_type get_field_type(unsigned field_index) override;
  unsigned num_dictionaries() override { return static_cast<unsigned>(l1_dictionaries_.size()); }
  std::shared_ptr<Dictionary> get_dictionary(unsigned i) override { return l1_dictionaries_[i]; }
  unsigned num_relationships() override { return static_cast<unsigned>(relationships_.size()); }
  std::shared_ptr<Relationship> get_relationship(unsigned i) override { return relationships_[i]; }
  unsigned num_dictionaries_l2() override { return static_cast<unsigned>(l2_dictionaries_.size()); }
  std::shared_ptr<Dictionary_l2> get_dictionary_l2(unsigned i) override { return l2_dictionaries_[i]; }
  unsigned num_geometry_storages() override { return static_cast<unsigned>(geometry_storages_.size()); }
  std::shared_ptr<Geometry_storage> get_geometry_storage(unsigned i) override { return geometry_storages_[i]; }
  unsigned num_relationships_reverse() override { return static_cast<unsigned>(reverse_relationships_.size()); }
  std::shared_ptr<Relationship_reverse> get_relationship_reverse(unsigned i) override {
    return reverse_relationships_[i];
  }
  std::shared_ptr<Geometry::Envelope> get_envelope() override;

  // The steps of initialize, by item kind.
  void load_item(const std::string& name);
  static void load_fields_info(Stream_factory& storage, const std::unordered_map<std::string, unsigned>& field_indexes,
                               std::vector<unsigned>& field_ids,
                               std::unordered_map<unsigned, Value_type>& field_types);
  std::shared_ptr<Memory_consumer> load_dictionary(const std::shared_ptr<Bit_stream>& stream, Dictionary_type type);
  std::shared_ptr<Memory_consumer> load_relationship(const std::shared_ptr<Bit_stream>& stream, Dictionary_type type);
  std::shared_ptr<Memory_consumer> load_reverse_relationship(const std::shared_ptr<Bit_stream>& stream);
  std::shared_ptr<Memory_consumer> load_geometry_storage(const std::shared_ptr<Bit_stream>& stream);
  std::shared_ptr<Memory_consumer> load_dictionary_l2(const std::shared_ptr<Bit_stream>& stream);
  void load_boundary_info(const std::shared_ptr<Bit_stream>& stream);

 private:
  std::vector<std::string> skip_set_();
  // Tells each relationship how many ids its lists may name.
  void bound_linked_ids_();
  void tie_internal_items_();

  bool initialized_ = false;
  // Copied by initialize.
  Parameters parameters_;
  // Filled by initialize, read-only afterwards; load order.
  std::vector<std::shared_ptr<Dictionary>> l1_dictionaries_;
  std::vector<std::shared_ptr<Dictionary_l2>> l2_dictionaries_;
  std::vector<std::shared_ptr<Relationship>> relationships_;
  std::vector<std::shared_ptr<Geometry_storage>> geometry_storages_;
  std::vector<std::shared_ptr<Relationship_reverse>> reverse_relationships_;
  std::vector<Dictionary_info> internal_dictionaries_;
  std::vector<std::pair<std::shared_ptr<Relationship>, Dictionary_type>> internal_relationships_;
  std::shared_ptr<Geometry::Envelope> bounds_;
  std::vector<unsigned> field_ids_;
  std::unordered_map<unsigned, Value_type> field_types_;
  std::shared_ptr<Stream_factory> storage_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
