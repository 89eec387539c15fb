// Property_set_impl and the instances of get_property<T>.
#include "geocoding/values/property_set.h"

#include <utility>

#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The room a new set starts with; settings of a locator are rarely more.
constexpr std::size_t initial_buckets_ = 10;

void convert_(const Variant& v, double& out) { out = static_cast<double>(v); }
void convert_(const Variant& v, int& out) { out = static_cast<int>(v); }
void convert_(const Variant& v, bool& out) { out = static_cast<bool>(v); }
void convert_(const Variant& v, std::wstring& out) { out = static_cast<std::wstring>(v); }
void convert_(const Variant& v, Unit_type& out) { out = static_cast<Unit_type>(v); }
void convert_(const Variant& v, std::string& out) {
  Common::String_utils::wstring_to_string(static_cast<std::wstring>(v), out);
}

}  // namespace

Property_set_impl::Property_set_impl() {
  properties_.max_load_factor(1.0f);
  properties_.rehash(initial_buckets_);
}

Property_set_impl::Property_set_impl(Property_set_impl&& other) noexcept : properties_(std::move(other.properties_)) {
  other.properties_.clear();
}

Property_set_impl& Property_set_impl::operator=(Property_set_impl&& other) noexcept {
  if (this != &other) {
    properties_ = std::move(other.properties_);
    other.properties_.clear();
  }
  return *this;
}

Property_set_impl::~Property_set_impl() = default;

bool Property_set_impl::get_property(const std::string& name, Variant& value) {
  const auto it = properties_.find(name);
  if (it == properties_.end()) return false;
  value = it->second;
  return true;
}

void Property_set_impl::set_property(const std::string& name, const Variant& value) { properties_[name] = value; }

void Property_set_impl::set_property(const std::string& name, Variant&& value) { properties_[name] = std::move(value); }

void Property_set_impl::get_property_keys(std::vector<std::string>& keys) {
  keys.clear();
  keys.reserve(properties_.size());
  for (const auto& entry : properties_) keys.push_back(entry.first);
}

void Property_set_impl::copy(Property_set& other) {
  std::vector<std::string> keys;
  other.get_property_keys(keys);
  for (const std::string& key : keys) {
    Variant v;
    if (other.get_property(key, v)) set_property(key, std::move(v));
  }
}

void Property_set_impl::clear() { properties_.clear(); }

template <class T>
void get_property(Property_set& set, const std::string& name, const T& default_value, T& out) {
  Variant v;
  if (!set.get_property(name, v)) {
    out = default_value;
    return;
  }
  convert_(v, out);
}

template void get_property<double>(Property_set&, const std::string&, const double&, double&);
template void get_property<int>(Property_set&, const std::string&, const int&, int&);
template void get_property<bool>(Property_set&, const std::string&, const bool&, bool&);
template void get_property<std::string>(Property_set&, const std::string&, const std::string&, std::string&);
template void get_property<std::wstring>(Property_set&, const std::string&, const std::wstring&, std::wstring&);
template void get_property<Unit_type>(Property_set&, const std::string&, const Unit_type&, Unit_type&);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
