// Property_set: named Variant values whose names ignore letter case (military
// messages, tile-cache configuration, the Java bridge's messages). One entry
// per name, kept in case-insensitive order. No lock: one thread at a time;
// the shared empty value may be read by all.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/case_independent_less.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Property_set {
 public:
  Property_set() = default;
  virtual ~Property_set();

  int count() const { return static_cast<int>(m_properties.size()); }
  // The value stored under the name in any letter case; m_empty when none.
  // Valid until the entry is removed or replaced.
  const Variant& property(const std::string& name) const;
  // The stored spelling of the name; the argument itself when absent.
  const std::string& name(const std::string& name) const;
  bool exists(const std::string& name) const { return m_properties.count(name) != 0; }
  // Names and copies of the values, both in the set's order.
  std::vector<std::string> names() const;
  std::vector<Variant> values() const;
  // Replaces an entry of the name in any letter case, so the entry takes the
  // spelling given now.
  void set_property(const std::string& name, const Variant& value);
  // Whether an entry was removed.
  bool remove(const std::string& name) { return m_properties.erase(name) != 0; }
  // A copy of property(name), then removes the entry.
  Variant take(const std::string& name);

  // The value of every absent name; never changed.
  static const Variant m_empty;

 private:
  std::map<std::string, Variant, Common::Case_independent_less> m_properties;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
