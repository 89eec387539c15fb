#include "map_renderer/values/property_set.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Variant Property_set::m_empty;

Property_set::~Property_set() = default;

const Variant& Property_set::property(const std::string& name) const {
  const auto found = m_properties.find(name);
  return found == m_properties.end() ? m_empty : found->second;
}

const std::string& Property_set::name(const std::string& name) const {
  const auto found = m_properties.find(name);
  return found == m_properties.end() ? name : found->first;
}

std::vector<std::string> Property_set::names() const {
  std::vector<std::string> result;
  result.reserve(m_properties.size());
  for (const auto& entry : m_properties) result.push_back(entry.first);
  return result;
}

std::vector<Variant> Property_set::values() const {
  std::vector<Variant> result;
  result.reserve(m_properties.size());
  for (const auto& entry : m_properties) result.push_back(entry.second);
  return result;
}

void Property_set::set_property(const std::string& name, const Variant& value) {
  // Either argument may live in this set.
  std::string key(name);
  Variant copy(value);
  m_properties.erase(key);
  m_properties.emplace(std::move(key), std::move(copy));
}

Variant Property_set::take(const std::string& name) {
  const auto found = m_properties.find(name);
  if (found == m_properties.end()) return Variant();
  Variant value(std::move(found->second));
  m_properties.erase(found);
  return value;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
