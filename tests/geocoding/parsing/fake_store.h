// A small in-memory locator store for the search tests: relationships as id
// lists, second-level dictionaries as tuples, a record table of texts and
// key ids, one dictionary of key texts and a point geometry store.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/store/data_manager.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/store/dictionary_l2.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/store/relationship.h"
#include "geocoding/store/relationship_reverse.h"
#include "geocoding/store/results_browser.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Fake_store {

inline std::shared_ptr<Results_browser<Search_result_item>> scored(const std::vector<std::pair<unsigned, double>>& ids) {
  std::vector<Search_result_item> items;
  for (const auto& p : ids) items.push_back({p.first, false, p.second});
  return Search_browser_vector::create(std::move(items));
}

class Relationship_fake : public Relationship {
 public:
  Relationship_fake(std::vector<unsigned> fields, std::map<unsigned, std::vector<unsigned>> links)
      : fields_(std::move(fields)), links_(std::move(links)) {}
  unsigned num_ids() override { return static_cast<unsigned>(links_.size()); }
  std::shared_ptr<Results_browser<Search_result_item>> get_links(unsigned id) override {
    std::vector<unsigned> ids = links_.count(id) ? links_[id] : std::vector<unsigned>();
    return Search_browser_vector::create(ids);
  }
  unsigned num_fields() const override { return static_cast<unsigned>(fields_.size()); }
  unsigned get_field(unsigned k) const override { return fields_.at(k); }

 private:
  std::vector<unsigned> fields_;
  std::map<unsigned, std::vector<unsigned>> links_;
};

class Dictionary_l2_fake : public Dictionary_l2 {
 public:
  Dictionary_l2_fake(std::vector<unsigned> fields, std::vector<std::pair<std::vector<unsigned>, unsigned>> tuples)
      : fields_(std::move(fields)), tuples_(std::move(tuples)) {}
  bool find(const unsigned* keys, unsigned* value) override {
    std::vector<unsigned> all;
    if (!find(keys, all)) return false;
    *value = all[0];
    return true;
  }
  bool find(const unsigned* keys, std::vector<unsigned>& values) override {
    lookups.emplace_back(keys, keys + fields_.size());
    bool any = false;
    for (const auto& t : tuples_) {
      bool agree = true;
      for (std::size_t i = 0; i < fields_.size(); ++i) agree = agree && (keys[i] == 0xFFFFFFFFu || keys[i] == t.first[i]);
      if (agree) {
        values.push_back(t.second);
        any = true;
      }
    }
    return any;
  }
  unsigned num_fields() override { return static_cast<unsigned>(fields_.size()); }
  unsigned get_field(unsigned i) override { return fields_.at(i); }
  unsigned num_keys() override { return static_cast<unsigned>(tuples_.size()); }
  std::vector<std::vector<unsigned>> lookups;

 private:
  std::vector<unsigned> fields_;
  std::vector<std::pair<std::vector<unsigned>, unsigned>> tuples_;
};

// Columns of texts (a string column) or numbers (uint32), by field position.
class Record_table_fake : public Relationship_reverse {
 public:
  struct Column {
    unsigned field;
    std::vector<unsigned> numbers;
    std::vector<std::wstring> texts;
  };
  explicit Record_table_fake(std::vector<Column> columns) : columns_(std::move(columns)) {}
  bool get_value(unsigned record, unsigned field, unsigned* out) override {
    ++reads;
    if (field >= columns_.size() || columns_[field].numbers.empty()) return false;
    *out = columns_[field].numbers.at(record);
    return true;
  }
  bool get_value(unsigned, unsigned, unsigned long long*) override { return false; }
  bool get_value(unsigned record, unsigned field, std::wstring* out) override {
    ++reads;
    if (field >= columns_.size()) return false;
    if (!columns_[field].numbers.empty()) {
      *out = std::to_wstring(columns_[field].numbers.at(record));
      return true;
    }
    if (record >= columns_[field].texts.size()) return false;
    *out = columns_[field].texts[record];
    return true;
  }
  unsigned num_fields() const override { return static_cast<unsigned>(columns_.size()); }
  unsigned num_records() const override { return 0; }
  unsigned get_field(unsigned position) const override { return columns_.at(position).field; }
  int reads = 0;

 private:
  std::vector<Column> columns_;
};

class Dictionary_fake : public Dictionary {
 public:
  Dictionary_fake(unsigned field, std::vector<std::wstring> keys) : field_(field), keys_(std::move(keys)) {}
  std::shared_ptr<Dictionary> clone() override { return nullptr; }
  void preload_tree() override {}
  void clear_cache() override {}
  std::shared_ptr<Results_browser<Search_result_item>> find(const wchar_t*, unsigned, Search_strategy*) override {
    return nullptr;
  }
  bool match(const wchar_t*, unsigned, const bool*, bool, Search_strategy*, bool,
             std::shared_ptr<Results_browser<Match_result_item>>*) override {
    return false;
  }
  unsigned num_keys() override { return static_cast<unsigned>(keys_.size()); }
  bool get_key_by_id(unsigned key, const wchar_t** text) override {
    if (key >= keys_.size()) throw std::out_of_range("Key id is out of range");
    *text = keys_[key].c_str();
    return true;
  }
  unsigned get_field_id() override { return field_; }
  void set_words_dictionary(std::shared_ptr<Dictionary>, const std::wstring&, std::shared_ptr<Relationship>) override {}
  void set_stan_dictionary(std::shared_ptr<Dictionary>, std::shared_ptr<Relationship>) override {}
  void set_unmapped(bool) override {}

 private:
  unsigned field_;
  std::vector<std::wstring> keys_;
};

// Point records; the block filter answers by the point itself.
class Point_storage_fake : public Geometry_storage {
 public:
  Point_storage_fake(unsigned field, std::vector<Geometry::Point_2D> points) : field_(field), points_(std::move(points)) {}
  std::unique_ptr<Geometry::Geometry> get_geometry(unsigned record) override {
    return std::make_unique<Geometry::Point>(points_.at(record).x, points_.at(record).y);
  }
  std::vector<std::uint32_t> get_geometries_indexes(const Geometry::Point_2D& p, double radius) override {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < points_.size(); ++i)
      if (std::abs(points_[i].x - p.x) <= radius && std::abs(points_[i].y - p.y) <= radius) out.push_back(i);
    return out;
  }
  bool is_geometry_intersects(unsigned record, const Geometry::Envelope& e) override {
    Geometry::Envelope_2D box;
    e.query_envelope(box);
    const Geometry::Point_2D& p = points_.at(record);
    return p.x >= box.xmin && p.x <= box.xmax && p.y >= box.ymin && p.y <= box.ymax;
  }
  unsigned count() const override { return static_cast<unsigned>(points_.size()); }
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const override { return nullptr; }
  std::shared_ptr<Geometry::Envelope> get_envelope() const override { return nullptr; }
  unsigned get_field() const override { return field_; }

 private:
  unsigned field_;
  std::vector<Geometry::Point_2D> points_;
};

class Data_manager_fake : public Data_manager {
 public:
  void preload_dictionaries() override {}
  Value_type get_field_type(unsigned) override { return Value_type::none; }
  unsigned num_dictionaries() override { return static_cast<unsigned>(dictionaries.size()); }
  std::shared_ptr<Dictionary> get_dictionary(unsigned i) override { return dictionaries.at(i); }
  unsigned num_relationships() override { return static_cast<unsigned>(relationships.size()); }
  std::shared_ptr<Relationship> get_relationship(unsigned i) override { return relationships.at(i); }
  unsigned num_dictionaries_l2() override { return static_cast<unsigned>(level2.size()); }
  std::shared_ptr<Dictionary_l2> get_dictionary_l2(unsigned i) override { return level2.at(i); }
  unsigned num_geometry_storages() override { return static_cast<unsigned>(geometries.size()); }
  std::shared_ptr<Geometry_storage> get_geometry_storage(unsigned i) override { return geometries.at(i); }
  unsigned num_relationships_reverse() override { return static_cast<unsigned>(records.size()); }
  std::shared_ptr<Relationship_reverse> get_relationship_reverse(unsigned i) override { return records.at(i); }
  std::shared_ptr<Geometry::Envelope> get_envelope() override { return nullptr; }

  std::vector<std::shared_ptr<Dictionary>> dictionaries;
  std::vector<std::shared_ptr<Relationship>> relationships;
  std::vector<std::shared_ptr<Dictionary_l2>> level2;
  std::vector<std::shared_ptr<Geometry_storage>> geometries;
  std::vector<std::shared_ptr<Relationship_reverse>> records;
};

}  // namespace Fake_store
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
