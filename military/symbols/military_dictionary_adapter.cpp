// Military_dictionary_adapter: forwards to its symbol dictionary and maps
// geometry classes to geometry types.
#include "military/symbols/military_dictionary_adapter.h"

#include <cctype>

#include "hal/image/image_argb_32.h"
#include "military/dictionary/military_constants.h"
#include "military/symbols/dictionary_search.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Builds adapters over a shared symbol dictionary, either opened from a folder and a standard name
// or handed in ready, and passes lookups on to it. Both routes end in the same init_ overload,
// which gives one dictionary to the adapter and to its symbol drawer. Most lookups dereference the
// dictionary without a check, so they may run only after that step; the factories see to it by
// returning null instead of an adapter without a dictionary. Beyond forwarding, the code turns
// geometry classes into geometry types and lets an image be asked for by name as well as by
// identifier.
std::string dictionary_adapter_folder_(const std::string& path) {
  // Either kind of slash counts as an ending, so "/data/" stays as it is while "/data" becomes
  // "/data/".
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

// Equality without regard to ASCII case. The index stops at the shorter text, and both must end
// there: "app6b" equals "APP6B", but "2525" against "2525C" stops at 4 with 'C' left over and
// fails.
bool dictionary_adapter_same_(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    // The cast matters because std::toupper is undefined for negative values, which a plain char
    // may hold.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

// The stored path ends in a separator, which lets init_ append the file name directly.
Dictionary_adapter::Dictionary_adapter(const std::string& path) : dictionary_path_(dictionary_adapter_folder_(path)) {}

std::shared_ptr<Military_dictionary_adapter> Military_dictionary_adapter::create(const std::string& path,
                                                                                 const std::string& standard_name) {
  std::string ignored;
  return create(path, standard_name, ignored);
}

std::shared_ptr<Military_dictionary_adapter> Military_dictionary_adapter::create(const std::string& path,
                                                                                 const std::string& standard_name,
                                                                                 std::string& failure) {
  // make_shared needs a public constructor; the private key type is what steers outside callers to
  // the factories.
  auto adapter = std::make_shared<Military_dictionary_adapter>(Private_key{}, path);
  // On failure the half-built adapter is dropped here, and `failure` carries the reason from
  // opening the dictionary.
  if (!adapter->init_(standard_name, failure)) return nullptr;
  return adapter;
}

std::shared_ptr<Military_dictionary_adapter> Military_dictionary_adapter::create(
    const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary) {
  if (!dictionary) return nullptr;
  auto adapter = std::make_shared<Military_dictionary_adapter>(Private_key{}, dictionary->dictionary_database_path());
  // The result can be ignored: this overload just stores the pointer, already checked for null,
  // and returns true.
  adapter->init_(dictionary);
  return adapter;
}

bool Military_dictionary_adapter::is_compatible_dictionary(
    const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary) {
  if (!dictionary) return false;
  const std::string name = dictionary->name();
  // The whole name reported by the dictionary must match, not its file name: "2525c" passes, while
  // "mil2525c" does not.
  return dictionary_adapter_same_(name, "2525C") || dictionary_adapter_same_(name, "APP6B");
}

Military_dictionary_adapter::Military_dictionary_adapter(Private_key, const std::string& path)
    : Dictionary_adapter(path) {}

bool Military_dictionary_adapter::init_(const std::string& standard_name, std::string& failure) {
  auto dictionary =
      Cim_rule_engine::Symbol_dictionary::get_instance(dictionary_path() + standard_name + ".dat", failure);
  if (!dictionary) return false;
  return init_(dictionary);
}

bool Military_dictionary_adapter::init_(const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary) {
  dictionary_ = dictionary;
  // The drawer must have the same dictionary as the adapter, or get_symbol_image could resolve a
  // name in one and look up its identifier in another.
  symbol_drawer_.set_dictionary(dictionary);
  return true;
}

// Tolerates an adapter without a dictionary by giving an empty name; version() and the plain
// lookups below need one.
std::string Military_dictionary_adapter::name() const { return dictionary_ ? dictionary_->name() : std::string(); }

std::string Military_dictionary_adapter::version() const { return dictionary_->version(); }

void Military_dictionary_adapter::symbol_id_to_json(const std::string& symbol_id, std::vector<std::string>& jsons) {
  dictionary_->symbol_id_to_json(symbol_id, jsons);
}

void Military_dictionary_adapter::symbol_id_to_geometry_type(const std::string& symbol_id,
                                                             Geometry::Geometry::Geometry_type& geometry_type) {
  std::string geometry_class;
  dictionary_->symbol_id_to_geometry_type(symbol_id, geometry_class);
  // The class text is compared exactly, case included. The output is written on every path, so a
  // caller sees 0 for an unknown class rather than its own earlier value.
  if (geometry_class == Military::point_geometry)
    geometry_type = Geometry::Geometry::point;
  else if (geometry_class == Military::line_geometry)
    geometry_type = Geometry::Geometry::polyline;
  else if (geometry_class == Military::area_geometry)
    geometry_type = Geometry::Geometry::polygon;
  else
    geometry_type = static_cast<Geometry::Geometry::Geometry_type>(0);
}

void Military_dictionary_adapter::symbol_id_to_geometry_conversion_type(const std::string& symbol_id,
                                                                        std::string& conversion_type) {
  dictionary_->symbol_id_to_geometry_conversion_type(symbol_id, conversion_type);
}

void Military_dictionary_adapter::symbol_id_to_json_ids(const std::string& symbol_id,
                                                        Geometry::Geometry::Geometry_type,
                                                        std::vector<std::string>& json_ids) {
  dictionary_->symbol_id_to_json_ids(symbol_id, json_ids);
}

void Military_dictionary_adapter::json_id_to_json(const std::string& json_id, std::string& json) {
  dictionary_->json_id_to_json(json_id, json);
}

void Military_dictionary_adapter::json_id_to_json_and_label_ids(const std::string& json_id, std::string& json,
                                                                std::vector<std::string>& label_ids) {
  dictionary_->json_id_to_json_and_label_ids(json_id, json, label_ids);
}

bool Military_dictionary_adapter::get_symbol_attribute(const std::string& symbol,
                                                       Cim_rule_engine::Symbol_dictionary::Database_field field,
                                                       std::string& value) {
  return dictionary_->get_symbol_attribute(symbol, field, value);
}

bool Military_dictionary_adapter::get_symbol_attributes(
    const std::string& symbol, const std::vector<Cim_rule_engine::Symbol_dictionary::Database_field>& fields,
    std::vector<std::string>& values) {
  return dictionary_->get_symbol_attributes(symbol, fields, values);
}

bool Military_dictionary_adapter::label_id_to_tuple(const std::string& label_id, std::vector<std::string>& tuple) {
  return dictionary_->label_id_to_tuple(label_id, tuple);
}

std::shared_ptr<Dictionary_search> Military_dictionary_adapter::create_search() {
  // The raw search pointer passes straight into the facade, which deletes it; a null pointer gives
  // a null result.
  return Dictionary_search::create(dictionary_->create_search());
}

std::shared_ptr<HAL::Image_ARGB_32> Military_dictionary_adapter::get_symbol_image(const std::string& symbol_id_or_name,
                                                                                  int width, int height) {
  std::shared_ptr<HAL::Image_ARGB_32> image;
  // The text is tried as an identifier first, and only when that fails is it looked up as a name.
  if (symbol_drawer_.is_valid_symbol_id(symbol_id_or_name)) {
    image = symbol_drawer_.create_image(symbol_id_or_name, width, height);
  } else if (dictionary_) {
    std::string symbol_id;
    // The order of these tests matters: symbol_id means something only after the lookup succeeds,
    // and the identifier found must pass the same validity test as one given directly. If any test
    // fails, the image stays null.
    if (dictionary_->symbol_name_to_id(symbol_id_or_name, symbol_id) && !symbol_id.empty() &&
        symbol_drawer_.is_valid_symbol_id(symbol_id))
      image = symbol_drawer_.create_image(symbol_id, width, height);
  }
  // The legend swatch the drawer draws with already gives the export byte
  // order; converting here again would hand BGRA callers RGBA.
  return image;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
