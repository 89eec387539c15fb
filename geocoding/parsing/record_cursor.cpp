/*
 * Turns the record ids held by a search browser into records that read their values on demand. The
 * cursor's initialize builds two tables indexed by field id, one of dictionaries and one of record
 * table columns, and later reads depend on both. A search result is set after that, because the
 * extent filter is switched on only if a geometry store is already bound. Each record from next
 * shares ownership of the cursor and calls back into it for texts and geometry, then keeps what it
 * got.
 */
#include "geocoding/parsing/record_cursor.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "geocoding/store/data_manager.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/store/relationship_reverse.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// A record handed out by the cursor; values are read on first request.
class Database_record_impl : public Database_record {
 public:
  Database_record_impl(unsigned id, std::uint32_t geometry_id, std::shared_ptr<Record_cursor_impl> cursor)
      : id_(id), cursor_(std::move(cursor)), geometry_id_(geometry_id) {}

  unsigned get_id() const override { return id_; }

  bool get_value(unsigned field_number, std::wstring& text) const override {
    const auto found = values_.find(field_number);
    if (found != values_.end()) {
      text = found->second;
      return true;
    }
    // Reads into a local string, so a failed read leaves the caller's text as it was. Failures are
    // not cached: the next request asks the cursor again.
    std::wstring read;
    if (!cursor_->get_field_value(id_, field_number, read)) return false;
    text = values_.emplace(field_number, std::move(read)).first->second;
    return true;
  }

  bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const override {
    // The geometry is loaded once and then shared by later callers; on failure the caller's
    // pointer is not touched.
    if (!geometry_ && !cursor_->get_geometry(geometry_id_, geometry_)) return false;
    *geometry = geometry_;
    return true;
  }

 private:
  unsigned id_;
  std::shared_ptr<Record_cursor_impl> cursor_;
  std::uint32_t geometry_id_;
  // Caches: reading does not change what the record is.
  mutable std::unordered_map<unsigned, std::wstring> values_;
  mutable std::shared_ptr<Geometry::Geometry> geometry_;
};

}  // namespace

void Record_cursor_impl::initialize(const std::shared_ptr<Data_manager>& data_manager) {
  geometry_storage_.reset();
  geometry_field_ = 0;
  relationship_reverse_.reset();
  if (data_manager->num_geometry_storages() != 0) {
    geometry_storage_ = data_manager->get_geometry_storage(0);
    if (geometry_storage_) geometry_field_ = static_cast<std::int32_t>(geometry_storage_->get_field());
  }
  if (data_manager->num_relationships_reverse() != 0) relationship_reverse_ = data_manager->get_relationship_reverse(0);
  std::uint32_t largest = 0;
  const unsigned columns = relationship_reverse_ ? relationship_reverse_->num_fields() : 0u;
  // The highest field id in the record table sizes both lookup tables: columns for fields 2, 7 and
  // 5 give a count of 8. Without a record table the count is 1.
  for (unsigned c = 0; c < columns; ++c) largest = std::max(largest, relationship_reverse_->get_field(c));
  // Field ids are field positions; all ones would wrap the count to 0.
  field_count_ = largest + 1u;
  dictionaries_.assign(field_count_, nullptr);
  const unsigned count = data_manager->num_dictionaries();
  for (unsigned i = 0; i < count; ++i) {
    std::shared_ptr<Dictionary> d = data_manager->get_dictionary(i);
    if (!d) continue;
    const unsigned field = d->get_field_id();
    // The first dictionary listed for a field wins. Dictionaries of fields past the record table's
    // highest field are left out, as no column could supply their keys.
    if (field < field_count_ && !dictionaries_[field]) dictionaries_[field] = d;
  }
  // Inverts the column-to-field list; -1 marks a field that has no column. If two columns name the
  // same field, the later one is kept.
  field_columns_.assign(field_count_, -1);
  for (unsigned c = 0; c < columns; ++c) {
    const unsigned field = relationship_reverse_->get_field(c);
    if (field < field_count_) field_columns_[field] = static_cast<std::int32_t>(c);
  }
}

void Record_cursor_impl::set_search_result(const std::shared_ptr<Results_browser<Search_result_item>>& browser) {
  filter_by_extent_ = false;
  browser_ = browser;
  reset();
}

void Record_cursor_impl::set_search_result(const std::shared_ptr<Results_browser<Search_result_item>>& browser,
                                           const Geometry::Envelope& extent) {
  // Tying the flag to the geometry store lets next use the store without a null test of its own.
  filter_by_extent_ = geometry_storage_ != nullptr;
  extent_ = extent;
  browser_ = browser;
  reset();
}

void Record_cursor_impl::reset() {
  if (browser_) browser_->reset();
}

bool Record_cursor_impl::next(std::shared_ptr<Database_record>* record_out) {
  // Taken before the browser test, so a cursor without a shared owner throws even when there is
  // nothing to walk. The pointer is moved into the record only on the path that returns, so
  // skipped records do not lose it.
  std::shared_ptr<Record_cursor_impl> self = shared_from_this();
  if (!browser_) return false;
  Search_result_item item;
  item.id = 0xFFFFFFFFu;
  for (;;) {
    if (!browser_->next(&item)) return false;
    std::uint32_t geometry_id = 0;
    if (relationship_reverse_) {
      geometry_id = 0xFFFFFFFFu;
      const auto field = static_cast<std::uint32_t>(geometry_field_);
      const std::int32_t column = field < field_count_ ? field_columns_[field] : -1;
      // A geometry field that the record table does not hold has no geometry id.
      if (column < 0 || !relationship_reverse_->get_value(item.id, static_cast<unsigned>(column), &geometry_id))
        throw std::runtime_error("Cannot find geometry ID via reverse relationship");
      // A record outside the extent is passed over and the loop asks for the next id. Without a
      // record table this test is not reached and the geometry id stays 0.
      if (filter_by_extent_ && !geometry_storage_->is_geometry_intersects(geometry_id, extent_)) continue;
    }
    *record_out = std::make_shared<Database_record_impl>(item.id, geometry_id, std::move(self));
    return true;
  }
}

std::shared_ptr<Geometry::Spatial_reference> Record_cursor_impl::get_spatial_reference() {
  if (!geometry_storage_) throw std::runtime_error("Spatial reference is not defined");
  return geometry_storage_->get_spatial_reference();
}

bool Record_cursor_impl::get_field_value(unsigned record_id, unsigned field_id, std::wstring& text_out) {
  // The geometry field holds a geometry id, not text, so it is refused here. The output is cleared
  // only after this test, so a refused field leaves it unchanged, while a failure further down
  // leaves it empty.
  if (field_id >= field_count_ || static_cast<std::int32_t>(field_id) == geometry_field_) return false;
  text_out.clear();
  const std::int32_t column = field_columns_[field_id];
  if (column < 0) return true;
  // A field without a dictionary has its text in the record table itself. For a coded field the
  // table holds a key number, which the dictionary turns into text.
  if (!dictionaries_[field_id])
    return relationship_reverse_->get_value(record_id, static_cast<unsigned>(column), &text_out);
  unsigned key = 0;
  const wchar_t* text = nullptr;
  if (!relationship_reverse_->get_value(record_id, static_cast<unsigned>(column), &key)) return false;
  if (!dictionaries_[field_id]->get_key_by_id(key, &text) || !text) return false;
  text_out = text;
  return true;
}

bool Record_cursor_impl::get_geometry(unsigned geometry_id, std::shared_ptr<Geometry::Geometry>& geometry_out) {
  if (!geometry_storage_ || geometry_id >= geometry_storage_->count()) return false;
  // Ownership passes from the pointer the store returns to the shared pointer, so the geometry can
  // outlive this call in the record's cache.
  geometry_out = std::shared_ptr<Geometry::Geometry>(geometry_storage_->get_geometry(geometry_id).release());
  return true;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
