// Military_message_processor: creation, the message-type files, the
// initialization against the map, the dispatch of a message by its action
// and the message of a graphic; the actions and the layers are in
// military_message_processor_actions.cpp.
#include "military/processing/military_message_processor.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/exception.h"
#include "common/file_stream.h"
#include "common/json_parser.h"
#include "common/runtime_environment.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/values/property_set.h"
#include "military/processing/geometry_converter.h"
#include "military/symbols/military_dictionary_adapter.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Makes a processor for one of two symbol standards and takes messages as far as the handler of
// their action. create checks its arguments and opens the dictionary, then the constructor reads
// the message types, which stay fixed from then on. Both message entry points take the instance
// lock and call try_initialize_ first, since converter_ and cache_ exist only while the map's
// spatial reference is known. process_message then validates the properties and dispatches, while
// create_message_from goes the other way and rebuilds a message from a stored graphic.
const char* const military_processor_where_create_ =
    "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Message_processor> "
    "Kaldo_pelltide::Map_renderer::Military_message_processor::create(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Message_processor::Add_graphics_layer_request_callback>&, const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Message_processor::Update_graphic_request_callback>&, const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Group_layer>&, const std::string&, "
    "Kaldo_pelltide::Map_renderer::Message_processor::Processor_type, double)";
const char* const military_processor_where_process_ =
    "virtual bool Kaldo_pelltide::Map_renderer::Military_message_processor::process_message(const "
    "Kaldo_pelltide::Map_renderer::Property_set&)";
const char* const military_processor_where_message_from_ =
    "virtual bool Kaldo_pelltide::Map_renderer::Military_message_processor::create_message_from(int, "
    "Kaldo_pelltide::Map_renderer::Property_set&)";
const char* const military_processor_not_bound_ = "Group layer is not bound to map, or map not initialized";

// The text of a field value of a message-type file: a string's characters,
// a number's or literal's text; "" for null and (skipped) objects and arrays.
std::string military_processor_field_text_(Common::JSON_parser& parser) {
  switch (parser.current_token()) {
    case Common::JSON_parser::string_value:
      return parser.current_string();
    case Common::JSON_parser::start_object:
    case Common::JSON_parser::start_array:
      // The whole value has to be consumed here, because the caller's loop ends at the first
      // end_object that next_token gives it. Without the skip, the end of a nested object would
      // pass for the end of the file's own object.
      parser.skip_children();
      return std::string();
    case Common::JSON_parser::null_value:
      return std::string();
    default:
      return parser.current_text();
  }
}

}  // namespace

const std::string Military_message_processor::msg_type = "_Type";
const std::string Military_message_processor::msg_controlpoints = "_Control_Points";
const std::string Military_message_processor::msg_attr_sic = "SIC";
const std::string Military_message_processor::msg_attr_radius = "Radius";
const std::string Military_message_processor::msg_attr_length = "length";
const std::string Military_message_processor::msg_attr_width = "width";
const std::string Military_message_processor::msg_attr_orientation = "Orientation";
const std::string Military_message_processor::msg_action_update = "update";
const std::string Military_message_processor::msg_action_remove = "remove";
const std::string Military_message_processor::msg_action_select = "select";
const std::string Military_message_processor::msg_action_unselect = "un-select";
const std::string Military_message_processor::msg_action_none = "None";
// Left empty, so a type's point layer bears the layer name alone: the layer name "Units" gives
// "Units", "Units_Lines" and "Units_Areas".
const std::string Military_message_processor::layer_suffix_point;
const std::string Military_message_processor::layer_suffix_line = "_Lines";
const std::string Military_message_processor::layer_suffix_area = "_Areas";

Common::Mutex Military_message_processor::m_mutex;

// Arguments are checked before the disk is touched, and the dictionary is opened before the
// processor is made, so the constructor is not reached without a group layer, a scale in range and
// a dictionary.
std::shared_ptr<Message_processor> Military_message_processor::create(
    const std::shared_ptr<Add_graphics_layer_request_callback>& add_layer_callback,
    const std::shared_ptr<Update_graphic_request_callback>& update_callback,
    const std::shared_ptr<Group_layer>& group_layer, const std::string& resource_path, Processor_type type,
    double global_scale_factor) {
  if (!group_layer) throw_message_processor_exception("Group_layer is NULL", null_group_layer, military_processor_where_create_);
  // Written so that NaN fails as well.
  if (!(global_scale_factor >= 0.1 && global_scale_factor <= 10.0))
    throw_message_processor_exception("Global scale factor value out of range", scale_factor_out_of_range,
                                      military_processor_where_create_);
  // Any other type gives null instead of an exception, but only after the two checks above, so a
  // null group layer throws whatever the type.
  if (type != Processor_type::mil2525c && type != Processor_type::app6b) return nullptr;
  const std::string standard = type == Processor_type::mil2525c ? "mil2525c" : "app6b";
  std::string path = resource_path;
  // A path given by the caller wins. The runtime's folder is asked for only when it is empty, so
  // app6b with "" ends up at app6b_default_path().
  if (path.empty()) {
    const auto environment = Common::Runtime_environment::query_instance();
    path = type == Processor_type::mil2525c ? environment->mil2525c_default_path() : environment->app6b_default_path();
  }
  if (path.empty())
    throw_message_processor_exception("Bad military resource path - resource and install path are empty",
                                      empty_resource_path, military_processor_where_create_);
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // The error_code overload reports through error instead of throwing, so a path that cannot be
  // examined and one that does not exist both end in bad_resource_path.
  if (error || !std::filesystem::exists(status))
    throw_message_processor_exception("Bad Military resource path: " + path, bad_resource_path,
                                      military_processor_where_create_);
  Military_message_processor_data data;
  // The reason names the file: a damaged dictionary is told apart from a
  // missing one where the caller reads the failure, not only in the log.
  std::string failure;
  data.dictionary = Military_dictionary_adapter::create(path, standard, failure);
  if (!data.dictionary)
    throw_message_processor_exception("Failed to create_ military symbol dictionary: " + failure,
                                      dictionary_not_created, military_processor_where_create_);
  data.group_layer = group_layer;
  data.add_layer_callback = add_layer_callback;
  data.update_callback = update_callback;
  // The resolved path is stored, not the argument, because load_message_type_info_files_ appends
  // "messagetypes" to it and the argument may have been empty.
  data.resource_path = path;
  data.processor_type = type;
  data.global_scale_factor = global_scale_factor;
  // std::make_shared needs a public constructor. Private_key is a private type with an explicit
  // constructor, so outside code can neither name it nor pass a bare {} and has to come through
  // the checks above.
  return std::make_shared<Military_message_processor>(Private_key(), data);
}

Military_message_processor::Military_message_processor(Private_key, const Military_message_processor_data& data)
    : Message_processor(data.group_layer, data.add_layer_callback, data.update_callback, data.processor_type),
      data_(data) {
  // The loader takes its path from data_, which is already filled here. Its result is not looked
  // at: without a "messagetypes" folder the processor is still made, with no types, and
  // process_message then refuses a non-empty "_Type".
  load_message_type_info_files_();
}

Military_message_processor::~Military_message_processor() = default;

bool Military_message_processor::load_message_type_info_files_() {
  Common::Mutex_lock lock(m_mutex);
  if (!message_types_.empty()) return true;
  const std::filesystem::path folder = std::filesystem::path(data_.resource_path) / "messagetypes";
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return false;
  for (const auto& entry : entries) {
    std::error_code file_error;
    // An entry whose kind cannot be read is passed over like a subfolder, so it does not keep the
    // files after it from loading.
    if (!entry.is_regular_file(file_error) || file_error) continue;
    const std::string name = entry.path().filename().string();
    const auto dot = name.rfind('.');
    // The extension runs from the last dot and is compared ignoring case: "units.v2.JSON" is read,
    // "units.json.bak" is not.
    if (dot == std::string::npos || !message_names_equal(name.substr(dot), ".json")) continue;
    read_message_info_file_(entry.path().string());
  }
  return true;
}

// The whole file is held as one string because the renderer is later cut out of it unparsed, by
// position.
void Military_message_processor::read_message_info_file_(const std::string& path) {
  Common::File_stream file(path, Common::File_stream::mode_read);
  const long long length = file.length();
  // A file that does not open (or went away) defines nothing.
  if (length < 0) return;
  std::string text(static_cast<std::size_t>(length), '\0');
  for (long long done = 0; done < length;) {
    // The size goes to read_data as an int, so a long file is read in pieces of at most 1,048,576
    // bytes: 2,500,000 bytes take two full pieces and one of 402,848 when no read falls short.
    const int chunk = static_cast<int>(std::min<long long>(length - done, 1 << 20));
    const int got = file.read_data(&text[static_cast<std::size_t>(done)], chunk);
    if (got <= 0) {
      // The string was sized from the length asked for at the start. If reading stops earlier, it
      // is cut to the bytes received, so that the parser does not meet the zero bytes behind them.
      text.resize(static_cast<std::size_t>(done));
      break;
    }
    done += got;
  }

  Message_type_info info;
  Common::JSON_parser parser(text);
  if (parser.current_token() == Common::JSON_parser::end_of_data) parser.next_token();
  if (parser.current_token() == Common::JSON_parser::start_object) {
    // Ends at the object's end, and at the end of data of a text that stops
    // before it, so a cut file cannot keep the loop going.
    for (auto token = parser.next_token();
         token != Common::JSON_parser::end_object && token != Common::JSON_parser::end_of_data;
         token = parser.next_token()) {
      if (token != Common::JSON_parser::field_name) continue;
      const std::string field = parser.current_string();
      if (parser.next_token() == Common::JSON_parser::end_of_data) break;
      if (field == "type") {
        info.type = military_processor_field_text_(parser);
      } else if (field == "layerName") {
        info.layer_name = military_processor_field_text_(parser);
      } else if (field == "renderer") {
        // The value is kept as raw text for Renderer::create to read when a layer is made. Its
        // start is noted first because skip_children moves the parser to the value's end. In
        // {"renderer":{"a":1}} the value starts at 12 and ends before 19, so substr(12, 7) gives
        // {"a":1}.
        const unsigned first = parser.current_token_start_index();
        parser.skip_children();
        const unsigned last_end = parser.current_token_end_index();
        info.renderer_json = last_end > first ? text.substr(first, last_end - first) : std::string();
      } else {
        parser.skip_children();
      }
    }
  }
  // std::move is only a cast, so info.type still has its text when the key is looked up; the
  // strings move in the assignment after that. Of two files with the same type the one read later
  // replaces the other, and directory order is unspecified.
  message_types_[info.type] = std::move(info);
}

// Brings the cache, the converter and the stored reference in line with the map the group layer is
// bound to now. When the map's reference has changed, one call drops the old objects in the first
// block and builds the new ones in the second.
bool Military_message_processor::try_initialize_() {
  const auto group = std::dynamic_pointer_cast<Group_layer_2D>(get_layer());
  if (!group) return initialized_;
  Layer_2D::Map_binding_locker binding(group);
  const auto map_reference = binding.locked() && binding.map() ? binding.map()->spatial_reference() : nullptr;
  // References are compared as pointers, so a different object with equal content also counts as a
  // change. A lost map gives a null reference, which differs from the stored one and resets as
  // well.
  if (initialized_ && (!binding.locked() || map_reference != map_spatial_reference_)) {
    cache_.reset();
    converter_.reset();
    map_spatial_reference_.reset();
    initialized_ = false;
  }
  if (!initialized_ && map_reference) {
    cache_ = Projection_cache::create(map_reference);
    converter_ = Geometry_converter::create(cache_);
    map_spatial_reference_ = map_reference;
    // Set only while there is none, so a default that is already there outlives a change of map.
    if (!default_spatial_reference_) default_spatial_reference_ = map_reference;
    initialized_ = true;
  }
  return initialized_;
}

bool Military_message_processor::process_message(const Property_set& message) {
  Common::Mutex_lock lock(instance_mutex_);
  if (!try_initialize_())
    throw_message_processor_exception(military_processor_not_bound_, not_initialized,
                                      military_processor_where_process_);
  const std::string& message_id = message.property(msg_id).value_as_const_string_ref();
  const std::string& action = message.property(msg_action).value_as_const_string_ref();
  if (action.empty())
    throw_message_processor_exception("Missing _Action property", missing_action, military_processor_where_process_);
  const std::string& message_type = message.property(msg_type).value_as_const_string_ref();
  // An empty type passes here: remove, select and the update of a known graphic work without it,
  // and insert_message_ asks for it itself.
  if (!message_type.empty() && message_types_.count(message_type) == 0)
    throw_message_processor_exception("Invalid _Type property", invalid_type, military_processor_where_process_);
  // Keeps the first spelling met, say "sic", because check_compatible_update_ reads the graphic's
  // attribute back under that name. It comes before the dispatch, so even a "None" message can set
  // it.
  if (symbol_id_attribute_name_.empty() && message.exists(msg_attr_sic))
    symbol_id_attribute_name_ = message.name(msg_attr_sic);

  if (message_names_equal(action, msg_action_update)) return update_message_(message_id, message_type, message);
  if (message_names_equal(action, msg_action_remove)) return remove_message_(message_id, message_type);
  if (message_names_equal(action, msg_action_select)) return select_message_(message_id, message_type, true);
  if (message_names_equal(action, msg_action_unselect))
    return select_message_(message_id, message_type, false);
  if (message_names_equal(action, msg_action_none)) return false;
  throw_message_processor_exception("Invalid _Action property", invalid_action, military_processor_where_process_);
}

bool Military_message_processor::create_message_from(int graphic_id, Property_set& message) {
  Common::Mutex_lock lock(instance_mutex_);
  if (!try_initialize_())
    throw_message_processor_exception(military_processor_not_bound_, not_initialized,
                                      military_processor_where_message_from_);
  // The caller's properties go first, so a false return below leaves the message empty.
  for (const auto& name : message.names()) message.remove(name);
  if (!has_graphic_id_(graphic_id)) return false;
  // The class name is needed: this class's own two-argument find_layer_containing_ hides the one
  // of the base.
  const auto layer = Message_processor::find_layer_containing_(graphic_id);
  if (!layer) return false;
  for (const auto& attribute : layer->get_attributes(graphic_id)) message.set_property(attribute.first, attribute.second);
  const Variant& control_points = message.property(msg_controlpoints);
  // Control points found among the attributes are passed on as they are. An empty string counts as
  // absent and has them derived from the geometry below.
  const bool has_control_points =
      control_points.value_type() == type_string ? !control_points.value_as_const_string_ref().empty()
                                                 : control_points.value_type() != type_empty;
  if (!has_control_points) {
    std::string conversion_type;
    get_geometry_conversion_type_(message.property(msg_attr_sic).value_as_const_string_ref(), conversion_type);
    const auto spatial_reference = get_spatial_reference_for_(message);
    const auto geometry = layer->get_geometry(graphic_id);
    // A reference the graphic's attributes no longer give, or a graphic
    // without geometry, has no control points to write.
    if (spatial_reference && geometry && !geometry->is_empty())
      message.set_property(msg_controlpoints,
                           Variant(converter_->control_points_from_geometry(geometry, spatial_reference,
                                                                            conversion_type)));
  }
  // Written last, over any action among the attributes. Passed back to process_message unchanged,
  // the message gives false and touches no graphic.
  message.set_property(msg_action, Variant(msg_action_none));
  return true;
}

void Military_message_processor::get_message_types(std::vector<std::string>& types) const {
  types.clear();
  for (const auto& entry : message_types_) types.push_back(entry.first);
}

std::shared_ptr<Geometry::Spatial_reference> Military_message_processor::get_default_spatial_reference() {
  Common::Mutex_lock lock(instance_mutex_);
  // The result is not needed: a default set earlier is still the answer while no map is bound, and
  // without one the caller gets null.
  try_initialize_();
  return default_spatial_reference_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
