// Property_set: the map from property name to Variant through which locator
// definitions, locator files, the parser and plugins carry their settings;
// Property_set_impl, its one implementation; get_property<T>, the typed read.
// No locks: a set is filled while its owner is built and read afterwards.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// Names are compared exactly (case-sensitive).
class Property_set {
 public:
  virtual ~Property_set() = default;
  // Copies the value stored under `name` into `value` and returns true; false,
  // `value` untouched, when there is none.
  virtual bool get_property(const std::string& name, Variant& value) = 0;
  // Stores a copy under `name`, replacing any earlier value.
  virtual void set_property(const std::string& name, const Variant& value) = 0;
  // The same, moving the value's text, items or geometry out of `value`.
  virtual void set_property(const std::string& name, Variant&& value) = 0;
  // Replaces `keys` with every stored name, in no defined order.
  virtual void get_property_keys(std::vector<std::string>& keys) = 0;
};

class Property_set_impl : public Property_set {
 public:
  Property_set_impl();
  Property_set_impl(const Property_set_impl&) = default;
  Property_set_impl& operator=(const Property_set_impl&) = default;
  // The source is left empty.
  Property_set_impl(Property_set_impl&& other) noexcept;
  Property_set_impl& operator=(Property_set_impl&& other) noexcept;
  ~Property_set_impl() override;

  bool get_property(const std::string& name, Variant& value) override;
  void set_property(const std::string& name, const Variant& value) override;
  void set_property(const std::string& name, Variant&& value) override;
  void get_property_keys(std::vector<std::string>& keys) override;

  // Reads every property of `other` and moves it in here; entries here that
  // `other` lacks stay.
  void copy(Property_set& other);
  // Removes every entry.
  void clear();

 private:
  std::unordered_map<std::string, Variant> properties_;
};

// out = the property `name` of `set` converted to T (through the variant's
// conversion for T; std::string through wide text, then UTF-8), or
// `default_value` when the set has none. Throws std::runtime_error "Variant
// casting issue" when the stored kind does not convert to T. Instantiated for
// double, int, bool, std::string, std::wstring and Unit_type.
template <class T>
void get_property(Property_set& set, const std::string& name, const T& default_value, T& out);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
