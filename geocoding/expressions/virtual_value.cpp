/*
 * Evaluates expression trees on demand. Leaf nodes hold a constant or ask the host for the
 * record's fields and geometry, the input or a property, while a method node hands itself to its
 * plugin as the argument list, so parameters are computed when the plugin asks for them. A tree
 * needs set_host before its host-reading nodes are evaluated, and the host needs its record, input
 * and property set for values to be found. Method nodes own their parameters and a record base
 * owns its values, both through raw pointers.
 */
#include "geocoding/expressions/virtual_value.h"

#include <stdexcept>
#include <utility>

#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

const char* const field_index_out_of_range = "Field index is out of range";

namespace {

// The text getter of every kind that has a variant getter: a node without a
// value leaves the text untouched.
bool virtual_value_text_of(Virtual_value& node, std::wstring& text) {
  Variant value;
  if (!node.get_value(value)) return false;
  text = static_cast<std::wstring>(value);
  return true;
}

}  // namespace

bool Virtual_value_geometry::get_value(Variant& value) {
  // Emptied first, so a record without a geometry leaves no earlier value behind.
  value = Variant();
  std::shared_ptr<Geometry::Geometry> geometry;
  const bool found = host_->get_db_geometry(&geometry);
  if (found) value = Variant(std::move(geometry));
  return found;
}

bool Virtual_value_geometry::get_value(std::wstring&) { return false; }

bool Virtual_value_db::get_value(Variant& value) {
  std::wstring text;
  // On false `value` keeps what it held; a plugin reading this node as a parameter still sees it
  // empty, since the method node resets it first.
  if (!get_value(text)) return false;
  value = Variant(std::move(text));
  return true;
}

bool Virtual_value_db::get_value(std::wstring& text) { return host_->get_db_value(field_number, text); }

bool Virtual_value_input::get_value(Variant& value) { return host_->get_input_value(value); }

const Variant& Virtual_value_input::get_value_ex() { return host_->get_input_value_ex(); }

bool Virtual_value_input::get_value(std::wstring& text) { return virtual_value_text_of(*this, text); }

bool Virtual_value_variant::get_value(Variant& out) {
  // The caller may pass this node's own constant as the output, and then there is nothing to copy.
  if (&out != &value) out = value;
  return true;
}

bool Virtual_value_variant::get_value(std::wstring& text) {
  text = static_cast<std::wstring>(value);
  return true;
}

Virtual_value_component::Virtual_value_component(const Variant& default_variant, const std::string& component_name)
    : default_value(default_variant), name(component_name) {}

// Copies start without a host: their owner re-hosts them.
Virtual_value_component::Virtual_value_component(const Virtual_value_component& other)
    : Virtual_value_impl<Virtual_value_component>(), default_value(other.default_value), name(other.name) {}

bool Virtual_value_component::get_value(Variant& value) {
  // With the standard host the default serves both when the property is absent and when no
  // property set is attached.
  if (!host_->get_component(name, value)) value = default_value;
  return true;
}

bool Virtual_value_component::get_value(std::wstring& text) { return virtual_value_text_of(*this, text); }

// The name "City" gives the key ".City", or "..City" with double_dot.
Virtual_value_search::Virtual_value_search(const std::string& name, bool double_dot)
    : key(double_dot ? ".." + name : "." + name) {}

Virtual_value_search::Virtual_value_search(const Virtual_value_search& other)
    : Virtual_value_impl<Virtual_value_search>(), key(other.key) {}

bool Virtual_value_search::get_value(Variant& value) { return host_->get_component(key, value); }

bool Virtual_value_search::get_value(std::wstring&) { return false; }

// The copy shares the plugin object but clones the parameters, and it starts without a host.
Virtual_value_method::Virtual_value_method(const Virtual_value_method& other)
    : Virtual_value_impl<Virtual_value_method>(), Value_buffer(), method_(other.method_) {
  // With the room reserved, push_back cannot throw and lose a clone just made; only clone() can
  // fail inside the loop.
  parameters_.reserve(other.parameters_.size());
  try {
    for (Virtual_value* parameter : other.parameters_) parameters_.push_back(parameter ? parameter->clone() : nullptr);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the clones made so far are deleted
    // here.
    for (Virtual_value* parameter : parameters_) delete parameter;
    throw;
  }
}

Virtual_value_method::~Virtual_value_method() {
  for (Virtual_value* parameter : parameters_) delete parameter;
}

// The plugin reads the parameters back through get_value(index) or get_value_ex(index), and each
// request evaluates the parameter anew.
bool Virtual_value_method::get_value(Variant& value) {
  // A node not given its plugin yet computes nothing.
  if (method_) method_->calculate(this, host_ ? host_->get_current_properties() : nullptr, value);
  return true;
}

bool Virtual_value_method::get_value(std::wstring& text) {
  Variant value;
  get_value(value);
  text = static_cast<std::wstring>(value);
  return true;
}

bool Virtual_value_method::get_value(unsigned index, Variant& value) {
  // Comes before the range check, so `value` is empty after a throw too.
  value = Variant();
  if (index >= parameters_.size()) throw std::out_of_range(field_index_out_of_range);
  Virtual_value* parameter = parameters_[index];
  return parameter ? parameter->get_value(value) : false;
}

const Variant& Virtual_value_method::get_value_ex(unsigned index) {
  if (index >= parameters_.size()) throw std::out_of_range(field_index_out_of_range);
  Virtual_value* parameter = parameters_[index];
  // Of the kinds defined here only Virtual_value_input overrides get_value_ex; a constant, field
  // or nested method gives s_null, so its value has to be read with get_value.
  return parameter ? parameter->get_value_ex() : s_null;
}

void Virtual_value_method::set_host(Virtual_value_host_base* host) {
  host_ = host;
  for (Virtual_value* parameter : parameters_)
    if (parameter) parameter->set_host(host);
}

// The parameter is not hosted here, so one added after set_host needs set_host to be called again.
// Ownership passes even when the call throws.
void Virtual_value_method::add_parameter(Virtual_value* parameter) {
  try {
    parameters_.push_back(parameter);
  } catch (...) {
    delete parameter;
    throw;
  }
}

bool Virtual_value_host::get_db_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const {
  return record_ ? record_->get_geometry(geometry) : false;
}

bool Virtual_value_host::get_db_value(unsigned field_number, std::wstring& text) const {
  return record_ ? record_->get_value(field_number, text) : false;
}

bool Virtual_value_host::get_input_value(Variant& value) const {
  // Checked first, so a reverse geocode needs no input text, and a text left from an earlier call
  // is ignored.
  if (reverse_mode_) {
    value = Variant(reverse_geometry_);
    return true;
  }
  if (!input_text_pointer_) throw std::logic_error("No input text is set");
  value = Variant(std::wstring(input_text_pointer_));
  return true;
}

bool Virtual_value_host::get_component(const std::string& name, Variant& value) const {
  return properties_ ? properties_->get_property(name, value) : false;
}

// After a call with the text "Main" and a value v, get_input_value gives "Main" and
// get_input_value_ex gives v. The reverse location is kept but not read while reverse mode is off.
void Virtual_value_host::do_set_input_value(const wchar_t* text, Variant&& value) {
  input_text_pointer_ = text;
  reverse_mode_ = false;
  extended_input_ = std::move(value);
}

void Virtual_value_host::do_set_reverse_geometry_value(std::shared_ptr<Geometry::Geometry> geometry) {
  reverse_mode_ = true;
  // Drops the extended value of an earlier text input, which get_input_value_ex would otherwise
  // still return.
  extended_input_ = Variant();
  reverse_geometry_ = std::move(geometry);
}

Virtual_record_base::~Virtual_record_base() {
  for (Virtual_value* value : values_) delete value;
}

// Changes neither the input nor reverse mode, so detaching with empty arguments leaves those in
// place.
void Virtual_record_base::set_data(const std::shared_ptr<Database_record>& record, Property_set* properties) {
  record_ = record;
  properties_ = properties;
}

bool Virtual_record_base::get_value(unsigned index, Variant& value) {
  if (index >= values_.size()) throw std::out_of_range(field_index_out_of_range);
  // There is no null check, unlike for method parameters, so a class that fills values_ must keep
  // null pointers out.
  return values_[index]->get_value(value);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
