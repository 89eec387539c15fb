/*
 * Keeps typed values in a short list keyed by property index and reads them back by testing the
 * holder's dynamic type. Each typed setter wraps its value in a new holder and hands it to add_,
 * which alone inserts or replaces entries, so the rule of one entry per index rests there. Getters
 * run the other way: get_ scans for the index, a cast helper yields the value or null, and null
 * becomes the default of the kind. Nothing is converted between kinds, except that integers and
 * colours can be read as each other.
 */
#include "cim_rasterizer/properties/property_set.h"

#include <stdexcept>
#include <utility>

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

const char k_index_out_of_range[] = "property index out of range";

// The result points into the holder, so it dies when that entry is replaced. A null value casts to
// null, so an absent index needs no test of its own.
template <typename T>
const T* held_value_(const Property* value) {
  if (const auto* held = dynamic_cast<const Property_val<T>*>(value))
    return &held->get();
  return nullptr;
}

template <typename T>
std::shared_ptr<T> held_ref_(const Property* value) {
  if (const auto* held = dynamic_cast<const Property_ref<T>*>(value))
    return held->get();
  return nullptr;
}

}  // namespace

Property_set::~Property_set() = default;

// clone gets its object here, so a derived class that doesn't override this is cloned as a plain
// Property_set.
Property_set* Property_set::create_instance() const { return new Property_set(); }

const Property_set::Entry& Property_set::get_property(unsigned position) const {
  if (position >= entries_.size())
    throw std::out_of_range(k_index_out_of_range);
  return entries_[position];
}

const Property* Property_set::get_(int index) const {
  // A handful of entries: a linear scan beats any map.
  for (const Entry& entry : entries_) {
    if (entry.index == index)
      return entry.value.get();
  }
  return nullptr;
}

template <typename T>
const T* Property_set::find_(int index) const {
  return held_value_<T>(get_(index));
}

bool Property_set::get_as_boolean(int index) const {
  const bool* value = find_<bool>(index);
  return value ? *value : false;
}

// After set_as_double(5, 3.0), get_as_integer(5) gives 0, not 3: only the int and colour holders
// are tried.
int Property_set::get_as_integer(int index) const {
  const Property* value = get_(index);
  if (const int* held = held_value_<int>(value))
    return *held;
  if (const Color_RGBA* held = held_value_<Color_RGBA>(value))
    return held->to_int();
  return 0;
}

int Property_set::get_as_color(int index) const { return get_as_integer(index); }

Color_RGBA Property_set::get_as_RGBA(int index) const {
  return Color_RGBA::from_int(get_as_integer(index));
}

double Property_set::get_as_double(int index) const {
  const double* value = find_<double>(index);
  return value ? *value : 0.0;
}

std::string Property_set::get_as_string(int index) const {
  const std::string* value = find_<std::string>(index);
  return value ? *value : std::string();
}

std::vector<double> Property_set::get_as_double_array(int index) const {
  const std::vector<double>* value = find_<std::vector<double>>(index);
  return value ? *value : std::vector<double>();
}

std::shared_ptr<Marker> Property_set::get_as_marker(int index) const {
  return held_ref_<Marker>(get_(index));
}

std::shared_ptr<Symbol> Property_set::get_as_symbol(int index) const {
  return held_ref_<Symbol>(get_(index));
}

std::shared_ptr<Pattern> Property_set::get_as_pattern(int index) const {
  return held_ref_<Pattern>(get_(index));
}

std::shared_ptr<Marker_placement> Property_set::get_as_marker_placement(int index) const {
  return held_ref_<Marker_placement>(get_(index));
}

void Property_set::set_as_boolean(int index, bool value) { add_(index, new Property_val<bool>(value)); }

void Property_set::set_as_integer(int index, int value) { add_(index, new Property_val<int>(value)); }

// Uses the same holder as set_as_integer, so the two can't be told apart afterwards.
void Property_set::set_as_color(int index, int value) { add_(index, new Property_val<int>(value)); }

void Property_set::set_as_RGBA(int index, Color_RGBA value) {
  add_(index, new Property_val<Color_RGBA>(value));
}

void Property_set::set_as_double(int index, double value) { add_(index, new Property_val<double>(value)); }

void Property_set::set_as_string(int index, const std::string& value) {
  add_(index, new Property_val<std::string>(value));
}

void Property_set::set_as_double_array(int index, std::vector<double> value) {
  add_(index, new Property_val<std::vector<double>>(std::move(value)));
}

void Property_set::set_as_marker(int index, std::shared_ptr<Marker> value) {
  add_(index, new Property_ref<Marker>(std::move(value)));
}

void Property_set::set_as_symbol(int index, std::shared_ptr<Symbol> value) {
  add_(index, new Property_ref<Symbol>(std::move(value)));
}

void Property_set::set_as_pattern(int index, std::shared_ptr<Pattern> value) {
  add_(index, new Property_ref<Pattern>(std::move(value)));
}

void Property_set::set_as_marker_placement(int index, std::shared_ptr<Marker_placement> value) {
  add_(index, new Property_ref<Marker_placement>(std::move(value)));
}

void Property_set::add_(int index, Property* value) {
  // Owned before anything can throw, so a failed append still frees the value.
  std::unique_ptr<Property> owned(value);
  for (Entry& entry : entries_) {
    if (entry.index == index) {
      // The new value may be of another kind than the old one.
      entry.value = std::move(owned);
      return;
    }
  }
  // Sets hold a few values: room for four at once rather than growing 1, 2, 4.
  if (entries_.empty()) entries_.reserve(4);
  // Growth may move the entries, which invalidates references from get_property; the values
  // themselves stay where they are.
  entries_.push_back(Entry{index, std::move(owned)});
}

// Merges rather than replaces: a source with indexes 1, 3 copied into a target with 3, 7 leaves 3,
// 7, 1, with 3 overwritten.
void Property_set::copy_to(Property_set& target) const {
  target.type_ = type_;
  if (&target != this) {
    for (const Entry& entry : entries_)
      target.add_(entry.index, entry.value ? entry.value->clone() : nullptr);
    target.name_ = name_;
  }
}

Property_set* Property_set::clone() const {
  // Frees the partly filled copy if copy_to throws.
  std::unique_ptr<Property_set> copy(create_instance());
  copy_to(*copy);
  return copy.release();
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
