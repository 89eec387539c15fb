// The record cursor: walks the record ids a search collected and hands out
// one record per id, optionally skipping records whose geometry lies outside
// an extent. A record reads its field values and geometry lazily from the
// locator's data store (the record table, the dictionaries of coded fields,
// the geometry store) and keeps its cursor alive. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/database_record.h"
#include "geocoding/store/results_browser.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Data_manager;
class Dictionary;
class Geometry_storage;
class Relationship_reverse;

class Record_cursor {
 public:
  virtual ~Record_cursor() = default;
  virtual void reset() = 0;
  // The next record into *record_out; false at the end (*record_out kept).
  virtual bool next(std::shared_ptr<Database_record>* record_out) = 0;
  virtual std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() = 0;
};

class Record_cursor_impl : public Record_cursor, public std::enable_shared_from_this<Record_cursor_impl> {
 public:
  Record_cursor_impl() = default;
  // Binds the record table (reverse relationship 0), geometry store 0 and the
  // dictionaries of the coded fields. A store without a record table gives
  // records without values whose geometry id is 0.
  void initialize(const std::shared_ptr<Data_manager>& data_manager);
  void set_search_result(const std::shared_ptr<Results_browser<Search_result_item>>& browser);
  // The extent filter applies only when there is a geometry store.
  void set_search_result(const std::shared_ptr<Results_browser<Search_result_item>>& browser,
                         const Geometry::Envelope& extent);
  void reset() override;
  // Throws std::runtime_error "Cannot find geometry ID via reverse
  // relationship" when the record table has no geometry id for a record, and
  // std::bad_weak_ptr when the cursor is not owned by a shared pointer.
  bool next(std::shared_ptr<Database_record>* record_out) override;
  // Throws std::runtime_error "Spatial reference is not defined" without a
  // geometry store.
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() override;
  // False for a field id at or past the field count and for the geometry
  // field; true with an empty text for a field without column.
  bool get_field_value(unsigned record_id, unsigned field_id, std::wstring& text_out);
  bool get_geometry(unsigned geometry_id, std::shared_ptr<Geometry::Geometry>& geometry_out);

 private:
  std::int32_t geometry_field_ = 0;
  std::shared_ptr<Results_browser<Search_result_item>> browser_;
  Geometry::Envelope extent_;
  bool filter_by_extent_ = false;
  std::shared_ptr<Relationship_reverse> relationship_reverse_;
  std::shared_ptr<Geometry_storage> geometry_storage_;
  std::vector<std::shared_ptr<Dictionary>> dictionaries_;
  std::vector<std::int32_t> field_columns_;
  std::uint32_t field_count_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
