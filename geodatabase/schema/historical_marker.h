// Historical_marker: a named moment stored in the catalog (item type 9); a
// new geodatabase holds one named "DEFAULT" stamped with its creation time.
// A plain value used by one thread at a time.
#pragma once

#include <string>

#include "common/date_time.h"
#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Historical_marker : public Item_definition {
 public:
  /// No name, the epoch as time stamp.
  Historical_marker() = default;
  /// Name and time stamp; dataset id -1 and not change tracked.
  Historical_marker(const Historical_marker& other);
  /// Name, time stamp, dataset id and flag taken over.
  Historical_marker(Historical_marker&& other) noexcept = default;
  /// The name as set_name gives it, and the time stamp; the dataset id stays.
  Historical_marker& operator=(const Historical_marker& other);

  Item_type get_item_type() const override { return Item_type::historical_marker; }
  /// "GPHistoricalMarker" with its Name and TimeStamp (rounded up to a whole
  /// second).
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Name, then the typed value of the next element whatever its name: 28
  /// for a wrong root or a missing element, 55 for a nil value, 19 for a
  /// value that is no date.
  void read_(Xml_reader& reader) override;
  /// Empty path, both subtypes -1, empty texts, properties 1.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;

  const Common::Date_time& get_time_stamp() const { return time_stamp_; }
  void set_time_stamp(const Common::Date_time& moment) { time_stamp_ = moment; }

  /// Names equal exactly and time stamps equal; dataset ids take no part.
  bool operator==(const Historical_marker& other) const;
  bool operator!=(const Historical_marker& other) const { return !(*this == other); }

 private:
  Common::Date_time time_stamp_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
