// Dictionary_renderer: its JSON, its settings and the construction of the
// multi-part symbols; the label layers and texts are in
// dictionary_renderer_labels.cpp.
#include "military/symbols/dictionary_renderer.h"

#include <sstream>

#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/symbols/cim_symbol.h"
#include "military/dictionary/symbol_dictionary.h"
#include "military/symbols/military_dictionary_adapter.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Goes with both the start-object check and the failed adapter creation in from_JSON, so the two
// errors report the same place.
const char* const dictionary_renderer_where_from_JSON_ =
    "virtual void Kaldo_pelltide::Map_renderer::Dictionary_renderer::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

// A plain function, since register_maker is handed a function pointer; it makes an empty renderer
// that from_JSON then fills.
std::shared_ptr<Renderer> dictionary_renderer_make_() { return Dictionary_renderer::create(); }

// The renderer factories make the dictionary kind once this library is
// linked into the program.
const bool dictionary_renderer_registered_ =
    (Renderer::register_maker(Renderer_type::dictionary, &dictionary_renderer_make_), true);

// A label identifier as a decimal int; false for any other text.
bool dictionary_renderer_label_key_(const std::string& label_id, int& key) {
  // The number must take up the whole text: "12" gives 12 and reaches the end, "12a" stops at the
  // "a" and is refused. Empty text and a number too large for int set the fail state.
  std::istringstream stream(label_id);
  stream >> key;
  return !stream.fail() && stream.eof();
}

}  // namespace

// One mutex for the class rather than one per renderer: clones share their adapter, and calls on
// one adapter must not overlap, so a lock per object would not keep two clones apart.
Common::Mutex Dictionary_renderer::ms_mutex;

std::shared_ptr<Dictionary_renderer> Dictionary_renderer::create() {
  (void)dictionary_renderer_registered_;
  // make_shared needs a public constructor; the Private_key argument, a private type, keeps
  // outside code from calling it directly.
  return std::make_shared<Dictionary_renderer>(Private_key());
}

Dictionary_renderer::Dictionary_renderer(Private_key) : Renderer(Renderer_type::dictionary) {}

Dictionary_renderer::Dictionary_renderer(const std::shared_ptr<Dictionary_adapter>& dictionary,
                                         const std::string& field_name, Private_key)
    : Renderer(Renderer_type::dictionary), value_attribute_field_name_(field_name), dictionary_(dictionary) {}

// Leaving the caches out also means that the copy never reads the other's guarded maps and so
// needs no lock. A clone imports its symbols anew on first use.
Dictionary_renderer::Dictionary_renderer(const Dictionary_renderer& other)
    : Renderer(other),
      Label_visibility_control(other),
      symbol_scale_factor_(other.symbol_scale_factor_),
      value_attribute_field_name_(other.value_attribute_field_name_),
      description_(other.description_),
      dictionary_(other.dictionary_) {}

Dictionary_renderer& Dictionary_renderer::operator=(const Dictionary_renderer& other) {
  if (this == &other) return *this;
  value_attribute_field_name_ = other.value_attribute_field_name_;
  description_ = other.description_;
  dictionary_ = other.dictionary_;
  symbol_scale_factor_ = other.symbol_scale_factor_;
  return *this;
}

Dictionary_renderer::~Dictionary_renderer() = default;

std::shared_ptr<Renderer> Dictionary_renderer::clone() const {
  return std::make_shared<Dictionary_renderer>(*this);
}

std::string Dictionary_renderer::dictionary_type() const { return dictionary_ ? dictionary_->name() : std::string(); }

// Each branch must use up its value completely, because the loop takes the first token that is not
// a field name as the end of the object. Members that are absent leave their settings as they
// were.
void Dictionary_renderer::from_JSON(Common::JSON_parser& parser) {
  Renderer_JSON::begin_object(parser, dictionary_renderer_where_from_JSON_);
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    const auto value = parser.next_token();
    // A null is a single token, so there is nothing to skip. It keeps the present setting: a null
    // "dictionaryType" leaves the dictionary in place, while an unknown name clears it.
    if (value == Common::JSON_parser::null_value) continue;
    if (name == "type") {
      // Read only to move past it; the renderer type was fixed by the constructor.
      std::string ignored;
      Renderer_JSON::read_string(parser, ignored);
    } else if (name == "description") {
      Renderer_JSON::read_string(parser, description_);
    } else if (name == "dictionaryType") {
      std::string standard;
      Renderer_JSON::read_string(parser, standard);
      // Stays null unless an open, compatible dictionary is found, and set_dictionary below then
      // clears the old one. Only a failure to create the adapter for a compatible dictionary
      // throws.
      std::shared_ptr<Dictionary_adapter> adapter;
      const auto found = Cim_rule_engine::Symbol_dictionary::get_instance_by_name(standard);
      if (found && Military_dictionary_adapter::is_compatible_dictionary(found)) {
        adapter = Military_dictionary_adapter::create(found);
        if (!adapter)
          Common::throw_exception("Invalid JSON. dictionaryRenderer failed to create military dictionary",
                                  dictionary_renderer_where_from_JSON_);
      }
      set_dictionary(adapter);
    } else if (name == "field") {
      Renderer_JSON::read_string(parser, value_attribute_field_name_);
    } else if (name == "symbolScaleFactor") {
      Renderer_JSON::read_number(parser, symbol_scale_factor_);
    } else if (name == "labelsVisible") {
      // Every token other than false turns the labels on. The skip keeps the loop on field names
      // should the value be an object or array.
      set_labels_visible(value != Common::JSON_parser::false_value);
      parser.skip_children();
    } else if (name == "minLabelScale") {
      double scale = 0;
      // The scale is set only when a number was read, so an unusable value does not reset the
      // limit to 0.
      if (Renderer_JSON::read_number(parser, scale)) set_min_label_scale(scale);
    } else if (name == "maxLabelScale") {
      double scale = 0;
      if (Renderer_JSON::read_number(parser, scale)) set_max_label_scale(scale);
    } else {
      parser.skip_children();
    }
  }
}

std::string Dictionary_renderer::to_JSON() const {
  // The dictionary is written by name only, without its path. Whoever reads this JSON back must
  // already have a dictionary open under that name.
  if (!dictionary_) return std::string();
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string("dictionary");
  Renderer_JSON::write_string(writer, "description", description_);
  Renderer_JSON::write_string(writer, "dictionaryType", dictionary_type());
  Renderer_JSON::write_string(writer, "field", value_attribute_field_name_);
  Renderer_JSON::write_number(writer, "symbolScaleFactor", symbol_scale_factor_);
  writer.add_field_name("labelsVisible");
  writer.add_bool(labels_visible());
  Renderer_JSON::write_number(writer, "minLabelScale", min_label_scale());
  Renderer_JSON::write_number(writer, "maxLabelScale", max_label_scale());
  writer.end_object();
  return writer.get_JSON_string();
}

// The checks and the attribute read come before the lock, so graphics without a usable attribute
// never wait for it. From the lock on, construction and installation on the graphic form one step.
std::shared_ptr<Symbol> Dictionary_renderer::get_symbol(const std::shared_ptr<Graphic>& graphic) const {
  if (!dictionary_ || !graphic || !graphic->has_attribute(value_attribute_field_name_)) return nullptr;
  const Variant value = graphic->get_attribute(value_attribute_field_name_);
  // A new multi-part symbol for each call. Its parts point to cached symbols shared between
  // graphics, so what differs per graphic must go into the overrides.
  auto cim_symbol = CIM_symbol::create(CIM_symbol::multi_part);
  if (!cim_symbol) return nullptr;
  Common::Mutex_lock lock(ms_mutex);
  // On failure the partly filled symbol is dropped and the graphic keeps the symbol it had.
  if (!construct_cim_symbol_(value.value_as_string(), dictionary_, graphic, cim_symbol)) return nullptr;
  graphic->set_symbol(cim_symbol);
  return cim_symbol;
}

const std::shared_ptr<Symbol>& Dictionary_renderer::get_symbol(const Geodatabase::Cursor&, const Field_set&) const {
  // The function returns a reference, so the null pointer needs storage that outlives the call.
  static const std::shared_ptr<Symbol> none;
  return none;
}

Geometry::Envelope_2D Dictionary_renderer::get_symbol_envelope() const { return Geometry::Envelope_2D(0, 0, 0, 0); }

// Label expressions can name attributes beyond the identifier field, and they are known only once
// the dictionary's rules are loaded, so every change counts as relevant.
bool Dictionary_renderer::uses_attributes(const std::map<std::string, Variant>&) const { return true; }

bool Dictionary_renderer::uses_attribute(const std::string& name) const {
  return name_matches_(value_attribute_field_name_, name) || Renderer::uses_attribute(name);
}

// Symbols exist only per graphic, so there is no fixed set to list and the argument is left
// untouched.
void Dictionary_renderer::get_symbols_(Symbols&) const {}
void Dictionary_renderer::query_symbols_(Symbols&) {}

// Asks the adapter for the geometry type, then for the part ids of that type, and turns each id
// into a cached symbol plus fresh overrides. An empty id list still gives true, with no parts
// added.
bool Dictionary_renderer::construct_cim_symbol_(const std::string& symbol_id,
                                                const std::shared_ptr<Dictionary_adapter>& dictionary,
                                                const std::shared_ptr<Graphic>& graphic,
                                                const std::shared_ptr<CIM_symbol>& cim_symbol) const {
  if (!dictionary || !cim_symbol) return false;
  Geometry::Geometry::Geometry_type geometry_type{};
  dictionary->symbol_id_to_geometry_type(symbol_id, geometry_type);
  const bool is_point = geometry_type == Geometry::Geometry::point;
  if (!is_point) cim_symbol->set_scale_dependent(true);
  std::vector<std::string> json_ids;
  dictionary->symbol_id_to_json_ids(symbol_id, geometry_type, json_ids);
  // The order of the ids matters: only the part at index 0 asks the dictionary for label ids.
  for (std::size_t i = 0; i < json_ids.size(); ++i) {
    const std::string& json_id = json_ids[i];
    std::shared_ptr<Cim_rasterizer::Symbol> symbol;
    const auto cached = symbol_cache_.find(json_id);
    if (cached != symbol_cache_.end()) {
      symbol = cached->second;
    } else {
      std::string json;
      std::vector<std::string> label_ids;
      if (i == 0)
        dictionary->json_id_to_json_and_label_ids(json_id, json, label_ids);
      else
        dictionary->json_id_to_json(json_id, json);
      symbol = Cim_rasterizer::import_symbol_from_JSON(json);
      // Stored even when the import gave null, so a bad part is not imported again for each
      // graphic; later calls find the null and fail at the check below.
      symbol_cache_[json_id] = symbol;
      // Appended to the cached symbol itself, so later hits carry them.
      if (i == 0 && symbol) add_label_layers_(dictionary, label_ids, symbol);
    }
    // Parts appended in earlier rounds stay in cim_symbol, so a caller that gets false must
    // discard it.
    if (!symbol) return false;
    auto overrides = std::make_shared<Cim_rasterizer::Overrides>();
    // Must follow the adding of label layers, since it walks the symbol's layers to find the texts
    // to override.
    parse_symbol_(symbol, graphic, overrides);
    CIM_symbol::Symbol_part part;
    part.id = json_id;
    part.symbol = symbol;
    part.overrides = overrides;
    part.angle_alignment = is_point ? 0 : 1;
    // The scale factor applies to point symbols alone: with a factor of 1.5 a point part gets 1.5,
    // a part of any other geometry 1.0.
    part.scale = is_point ? static_cast<float>(symbol_scale_factor_) : 1.0f;
    cim_symbol->append_symbol_part(part);
  }
  return true;
}

// Layers are cached by rule, not by symbol, so symbols that name the same rule are given the same
// layer object. This works because graphic-specific text never enters the layer.
void Dictionary_renderer::add_label_layers_(const std::shared_ptr<Dictionary_adapter>& dictionary,
                                            const std::vector<std::string>& label_ids,
                                            const std::shared_ptr<Cim_rasterizer::Symbol>& symbol) const {
  for (const std::string& label_id : label_ids) {
    int key = 0;
    // A label id that is no decimal number is built but not cached: it
    // would share a key with another (the dictionaries number their rules).
    const bool cacheable = dictionary_renderer_label_key_(label_id, key);
    if (cacheable) {
      const auto cached = label_layer_cache_.find(key);
      if (cached != label_layer_cache_.end()) {
        // A null entry records a rule that gave no layer; it is skipped without asking the
        // dictionary again.
        if (cached->second) symbol->add_layer(cached->second);
        continue;
      }
    }
    std::shared_ptr<Cim_rasterizer::Symbol_layer> layer;
    std::vector<std::string> rule;
    // The rule holds the text symbol's JSON, the label expression and the placement JSON, in that
    // order; the size check guards the three index reads.
    if (dictionary->label_id_to_tuple(label_id, rule) && rule.size() >= 3) {
      const auto text_symbol = Cim_rasterizer::import_symbol_from_JSON(rule[0]);
      const auto placement = Cim_rasterizer::import_text_placement_from_JSON(rule[2]);
      if (text_symbol && placement) layer = build_label_layer_(label_id, text_symbol, rule[1], placement);
    }
    if (layer) symbol->add_layer(layer);
    // Also stores null when the rule was missing or did not import.
    if (cacheable) label_layer_cache_[key] = layer;
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
