/*
 * Keeps the two-way record between message identifiers and graphic ids, finds or makes the
 * graphics layers that hold the graphics, and works out the spatial reference a message's
 * coordinates are in. The factory method hands construction to the military processor, which
 * builds on the protected helpers here. Public lookups take the instance lock and then call
 * helpers that expect it to be held; the mutex is not recursive, so code already holding it must
 * call those helpers and not the public lookups. Failures leave as shared pointers to an exception
 * carrying a code.
 */
#include "military/processing/message_processor.h"

#include <stdexcept>
#include <string_view>

#include "common/case_independent_less.h"
#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/group_layer.h"
#include "map_renderer/settings/spatial_reference_factory.h"
#include "map_renderer/values/property_set.h"
#include "military/processing/military_message_processor.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char* const message_processor_where_create_layer_ =
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphics_layer> "
    "Kaldo_pelltide::Map_renderer::Message_processor::create_graphics_layer_(const std::string&, int, const "
    "std::string&)";

// The factory's reference, or null where it knows none (an unknown ID or
// text throws std::invalid_argument there): a message's reference is
// outside input, and the caller reports "Invalid spatial reference".
template <class Key>
std::shared_ptr<Geometry::Spatial_reference> message_processor_reference_(const Key& key) {
  // Only std::invalid_argument becomes null; any other exception of the factory passes through to
  // the caller.
  try {
    return Spatial_reference_factory::create(key);
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
}

}  // namespace

const std::string Message_processor::msg_id = "_ID";
const std::string Message_processor::msg_action = "_Action";
const std::string Message_processor::msg_sr_WKID = "_WKID";
const std::string Message_processor::msg_sr_WKT = "_WKT";

bool message_names_equal(const std::string& a, const std::string& b) {
  const Common::Case_independent_less less;
  // Two names are equal when neither sorts before the other; differing lengths are settled first
  // without comparing letters.
  return a.size() == b.size() && !less(a, b) && !less(b, a);
}

void throw_message_processor_exception(const std::string& what, Message_processor::Exception_codes code,
                                       const char* where) {
  // A handler has to catch std::shared_ptr<Common::Exception>, as create_graphics_layer_ does; one
  // for Common::Exception itself would not match.
  throw std::make_shared<Common::Exception>(what, static_cast<int>(code), where);
}

std::shared_ptr<Message_processor> Message_processor::create(
    Processor_type type, const std::shared_ptr<Add_graphics_layer_request_callback>& add_layer_callback,
    const std::shared_ptr<Update_graphic_request_callback>& update_callback,
    const std::shared_ptr<Group_layer>& group_layer, const std::string& resource_path, double global_scale_factor) {
  // The unsigned cast lets one comparison turn away negative values too: -1 becomes 4294967295,
  // which is not below simple (2).
  if (static_cast<std::uint32_t>(type) >= static_cast<std::uint32_t>(Processor_type::simple)) return nullptr;
  return Military_message_processor::create(add_layer_callback, update_callback, group_layer, resource_path, type,
                                            global_scale_factor);
}

Message_processor::Message_processor(const std::shared_ptr<Group_layer>& group_layer,
                                     const std::shared_ptr<Add_graphics_layer_request_callback>& add_layer_callback,
                                     const std::shared_ptr<Update_graphic_request_callback>& update_callback,
                                     Processor_type type)
    : group_layer_(group_layer),
      add_layer_callback_(add_layer_callback),
      update_callback_(update_callback),
      processor_type_(type) {}

Message_processor::~Message_processor() = default;

// Needs no lock, because the pointer is const from construction on.
const std::shared_ptr<Group_layer>& Message_processor::get_layer() const { return group_layer_; }

bool Message_processor::get_message_id(int graphic_id, std::string& message_id) const {
  message_id.clear();
  Common::Mutex_lock lock(instance_mutex_);
  const auto found = message_id_by_graphic_id_.find(graphic_id);
  if (found == message_id_by_graphic_id_.end()) return false;
  // The text is copied while the lock is held, since the map entry may be erased as soon as it is
  // released.
  message_id = found->second;
  return true;
}

bool Message_processor::get_graphic_id(const std::string& message_id, int& graphic_id) const {
  Common::Mutex_lock lock(instance_mutex_);
  return graphic_id_(message_id, graphic_id);
}

bool Message_processor::graphic_id_(const std::string& message_id, int& graphic_id) const {
  // Set before the search, so a miss cannot leave the caller with an id from an earlier call.
  graphic_id = -1;
  const auto found = graphic_id_by_message_id_.find(message_id);
  if (found == graphic_id_by_message_id_.end()) return false;
  graphic_id = found->second;
  return true;
}

std::shared_ptr<Graphic> Message_processor::get_graphic(const std::string& message_id) const {
  Common::Mutex_lock lock(instance_mutex_);
  int graphic_id = -1;
  // Uses the helper because get_graphic_id would lock the mutex a second time.
  if (!graphic_id_(message_id, graphic_id)) return nullptr;
  const auto layer = find_layer_containing_(graphic_id);
  // The map may still name a graphic that no layer of the group holds; that also answers null.
  return layer ? layer->graphic(graphic_id) : nullptr;
}

bool Message_processor::create_message_from(const std::string& message_id, Property_set& message) {
  int graphic_id = -1;
  // The lookup releases the lock before the overload for graphic ids runs, so that one is free to
  // take it.
  if (!get_graphic_id(message_id, graphic_id)) return false;
  return create_message_from(graphic_id, message);
}

std::shared_ptr<Geometry::Spatial_reference> Message_processor::get_default_spatial_reference() {
  Common::Mutex_lock lock(instance_mutex_);
  return default_spatial_reference_;
}

void Message_processor::set_default_spatial_reference(std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
  Common::Mutex_lock lock(instance_mutex_);
  // With null stored, a message that names no reference of its own falls back to WKID 4326.
  default_spatial_reference_ = std::move(spatial_reference);
}

std::shared_ptr<Graphics_layer> Message_processor::find_layer_containing_(int graphic_id) const {
  if (!group_layer_) return nullptr;
  // One copy taken under the group's lock: every child read is one that
  // was there, and each stays alive while it is asked.
  const auto children = group_layer_->get_layers();
  // Goes from the last child, the topmost, to the first, so the upper layer wins if two hold the
  // id. Children that are not graphics layers fail the cast and are passed over.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const auto layer = std::dynamic_pointer_cast<Graphics_layer>(*child);
    if (layer && layer->has_graphic(graphic_id)) return layer;
  }
  return nullptr;
}

void Message_processor::add_to_id_map_(const std::string& message_id, int graphic_id) {
  // Assignment replaces an existing entry: pairing "A" with 5 and then with 7 leaves "A" leading
  // to 7, while both 5 and 7 lead to "A".
  graphic_id_by_message_id_[message_id] = graphic_id;
  message_id_by_graphic_id_[graphic_id] = message_id;
}

void Message_processor::remove_from_id_map_(const std::string& message_id) {
  int graphic_id = -1;
  // The graphic id has to be read before anything is erased, as it is the key of the reverse
  // entry. An unknown message changes nothing.
  if (!graphic_id_(message_id, graphic_id)) return;
  message_id_by_graphic_id_.erase(graphic_id);
  graphic_id_by_message_id_.erase(message_id);
}

std::shared_ptr<Graphics_layer> Message_processor::create_graphics_layer_(const std::string& layer_name, int index,
                                                                          const std::string& renderer_json) {
  if (add_layer_callback_) {
    add_layer_callback_->graphics_layer_add_request(layer_name, index, renderer_json);
    // The host must have added the layer by the time its callback returns, because the layer is
    // looked up by name at once. A layer of that name but another type counts as not created.
    auto layer = std::dynamic_pointer_cast<Graphics_layer>(group_layer_->get_layer_by_name(layer_name));
    if (!layer)
      throw_message_processor_exception("Graphics layer not created by client.", not_initialized,
                                        message_processor_where_create_layer_);
    return layer;
  }
  // Without a host callback the layer is made here; the renderer JSON is passed to the host alone
  // and plays no part in this branch.
  auto layer = Graphics_layer::create(nullptr);
  layer->initialize(nullptr, nullptr, nullptr);
  layer->set_name(layer_name);
  // The app may remove and add children between the count and the insert:
  // an index the group no longer reaches is tried again while the count
  // reaches it, and appends once it does not, as it would have had the
  // count been read a moment later. Any other refusal stands.
  while (index < group_layer_->layer_count()) {
    try {
      group_layer_->insert_layer(layer, index);
      return layer;
    } catch (const std::shared_ptr<Common::Exception>& e) {
      // A negative index is below every count, so retrying it would loop without end; it is thrown
      // on instead, as is any refusal with another text.
      if (index < 0 || std::string_view(e->what()) != "Invalid index.") throw;
    }
  }
  // Reached when the index is the child count or more: with 3 children, index 3 or 8 puts the
  // layer on top.
  group_layer_->add_layer(layer);
  return layer;
}

std::shared_ptr<Geometry::Spatial_reference> Message_processor::get_spatial_reference_for_(
    const Property_set& message) const {
  const Variant& wkid_value = message.property(msg_sr_WKID);
  int wkid = 0;
  switch (wkid_value.value_type()) {
    case type_short:
    case type_unsigned_short:
    case type_int:
    case type_unsigned_int:
    case type_long_long:
      // Going through 32 bits keeps small negative numbers negative: -1 comes out as -1, fails the
      // test for 1 or more below, and leaves the choice to the text or the default.
      wkid = static_cast<int>(static_cast<std::uint32_t>(wkid_value.value_as_number<long long>()));
      break;
    case type_unsigned_long_long:
      wkid = static_cast<int>(static_cast<std::uint32_t>(wkid_value.value_as_number<unsigned long long>()));
      break;
    case type_double:
    case type_float:
    case type_date:
    case type_bool:
      wkid = wkid_value.value_as_number<int>();
      break;
    case type_string:
      try {
        wkid = wkid_value.value_as_number<int>();
      } catch (const std::runtime_error&) {
        // A text that is no number ends the search here; neither "_WKT" nor the default is tried.
        return nullptr;
      }
      break;
    // Other value types leave wkid at 0, which means no ID was given.
    default:
      break;
  }
  // An ID of 1 or more is final: if the factory does not know it the answer is null, even when the
  // message also carries a "_WKT".
  if (wkid >= 1) return message_processor_reference_(wkid);
  const std::string wkt = message.property(msg_sr_WKT).value_as_string();
  if (!wkt.empty()) return message_processor_reference_(wkt.c_str());
  if (default_spatial_reference_) return default_spatial_reference_;
  // WKID 4326 is WGS 84, longitude and latitude in degrees.
  return message_processor_reference_(4326);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
