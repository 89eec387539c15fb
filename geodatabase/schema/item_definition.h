// Item_definition, the base of every item definition the catalog stores as
// XML (the open items' base, Item, is in storage/item_cache.h): its name with the tracking of one pending rename, its
// catalog row id and its change-tracked flag. Plain objects used by one thread at a time.
#pragma once

#include <string>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Xml_reader;
class Xml_writer;

class Item_definition {
 public:
  /// Not registered (dataset id -1), no name, not change-tracked.
  Item_definition() = default;
  /// The name is taken as it is; no rename is pending.
  explicit Item_definition(std::string name) : name_(std::move(name)) {}
  /// Copies carry the dataset id, name and flag but no pending rename.
  Item_definition(const Item_definition& other)
      : dataset_id_(other.dataset_id_), name_(other.name_), change_tracked_(other.change_tracked_) {}
  Item_definition(Item_definition&& other) noexcept
      : dataset_id_(other.dataset_id_), name_(std::move(other.name_)), change_tracked_(other.change_tracked_) {}
  Item_definition& operator=(const Item_definition&) = default;
  Item_definition& operator=(Item_definition&&) = default;
  virtual ~Item_definition() = default;

  virtual Item_type get_item_type() const = 0;
  /// The current name becomes the previous name (on every call), then the
  /// new name is taken.
  virtual void set_name(const std::string& name);
  /// One XML element; with `top_level` it also carries the namespace
  /// declarations. Requires: an item the writer's document can hold.
  virtual void write_(Xml_writer& writer, bool top_level) const = 0;
  /// Reads the definition from the element the reader stands on; malformed
  /// or incomplete XML throws geodatabase_error 28.
  virtual void read_(Xml_reader& reader) = 0;
  /// The values of the item's GDB_Items columns Path, DatasetSubtype1,
  /// DatasetSubtype2, DatasetInfo1, DatasetInfo2, two texts not stored, and
  /// Properties; -1 and empty texts stand for no value.
  virtual void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                           std::string& info2, std::string& text1, std::string& text2,
                                           int& properties) const = 0;

  const std::string& get_name() const { return name_; }
  long long get_dataset_id() const { return dataset_id_; }
  void set_dataset_id_(long long id) { dataset_id_ = id; }
  bool get_change_tracked() const { return change_tracked_; }
  void set_change_tracked(bool tracked) { change_tracked_ = tracked; }
  /// The previous name while a rename is pending, else the name: the name
  /// under which the catalog stores the definition.
  const std::string& get_original_name_() const { return previous_name_.empty() ? name_ : previous_name_; }
  /// Forgets the pending rename (the definition has been stored).
  void clear_change_tracking_() { previous_name_.clear(); }

 private:
  long long dataset_id_ = -1;  // the GDB_Items ObjectID; -1 while not registered
  std::string name_;
  std::string previous_name_;  // empty while no rename is pending
  bool change_tracked_ = false;
};

/// The catalog columns of an item without path, subtypes or texts: the path
/// and texts empty, both subtypes -1, and the given properties.
void set_plain_catalog_dataset_fields(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                      std::string& info2, std::string& text1, std::string& text2, int& properties,
                                      int properties_value);

/// The definition's get_item_type().
inline Item_type get_type(const Item_definition& definition) { return definition.get_item_type(); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
