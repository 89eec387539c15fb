// Military_message_processor: the actions of a message (insert, update,
// remove, select, un-select), the graphic's attributes and the layers of a
// message type.
#include <cstdint>

#include "common/exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/group_layer.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/values/property_set.h"
#include "military/dictionary/military_constants.h"
#include "military/processing/geometry_converter.h"
#include "military/processing/military_message_processor.h"
#include "military/symbols/dictionary_adapter.h"
#include "military/symbols/dictionary_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Carries out the actions on graphics and finds or makes the layers that hold them. An update with
// an unknown id becomes an insert; otherwise the id map leads from the message's id to the
// graphic, and the layers are searched for it. With a host callback, adding, removing and
// selecting are handed over as requests, while an update writes to the layer first and then
// notifies the host. Insert and update convert control points before they write anything, so
// points that give no geometry leave the layers as they were. The actions rely on process_message
// holding instance_mutex_ and having initialized converter_.
const char* const military_actions_where_insert_ =
    "bool Kaldo_pelltide::Map_renderer::Military_message_processor::insert_message_(const std::string&, const "
    "std::string&, const Kaldo_pelltide::Map_renderer::Property_set&)";
const char* const military_actions_where_update_ =
    "bool Kaldo_pelltide::Map_renderer::Military_message_processor::update_message_(const std::string&, const "
    "std::string&, const Kaldo_pelltide::Map_renderer::Property_set&)";

// The reserved names a stored property may have without being an ordinary
// attribute of the graphic (one that can change its symbol).
bool military_actions_reserved_(const std::string& name) {
  // "SIC" is not in this list, so a message carrying it counts as an ordinary change and has the
  // graphic's symbol reset on update.
  return message_names_equal(name, Message_processor::msg_id) ||
         message_names_equal(name, Military_message_processor::msg_type) ||
         message_names_equal(name, Military_message_processor::msg_controlpoints) ||
         message_names_equal(name, Message_processor::msg_sr_WKID) ||
         message_names_equal(name, Message_processor::msg_sr_WKT);
}

// Hands store every property of the message the graphic keeps, in the
// message's order: all but the action, and but the control points when the
// geometry gives them back. Whether one was an ordinary attribute.
template <class Store>
bool military_actions_store_(const Property_set& message, const std::string& conversion_type, Store&& store) {
  // Whether they can be left out depends on the conversion type. Where they are not derivable, the
  // stored attribute is what create_message_from later hands back.
  const bool derivable = Geometry_converter::control_points_are_derivable(conversion_type);
  bool ordinary = false;
  const auto names = message.names();
  const auto values = message.values();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (message_names_equal(names[i], Message_processor::msg_action) ||
        (derivable && message_names_equal(names[i], Military_message_processor::msg_controlpoints)))
      continue;
    store(names[i], values[i]);
    // A message of "_ID", "_Action" and "Speed" stores "_ID" and "Speed" and gives true; without
    // "Speed" it stores "_ID" and gives false.
    if (!military_actions_reserved_(names[i])) ordinary = true;
  }
  return ordinary;
}

bool military_actions_has_kind_(const Graphics_layer& layer, Geometry_type kind) {
  // The kinds are tested as bits, so a layer whose type combines several kinds matches each of
  // them.
  return (static_cast<std::uint32_t>(layer.geometry_type()) & static_cast<std::uint32_t>(kind)) != 0;
}

Geometry_type military_actions_kind_of_(const Geometry::Geometry& geometry) {
  // Point and multipoint both have dimension 0 and share the point layer. Whatever is neither 0
  // nor 1, such as a polygon with 2, goes to the area layer.
  const int dimension = geometry.get_dimension();
  if (dimension == 0) return Geometry_type::point;
  if (dimension == 1) return Geometry_type::line;
  return Geometry_type::area;
}

}  // namespace

bool Military_message_processor::update_message_(const std::string& message_id, const std::string& message_type,
                                                 const Property_set& message) {
  int graphic_id = -1;
  // An empty id is not looked up, so each such message adds a new graphic, which later messages
  // cannot address.
  if (message_id.empty() || !graphic_id_(message_id, graphic_id))
    return insert_message_(message_id, message_type, message);
  // The search goes by id alone, not by the message's type: a message naming another type has to
  // reach the graphic so that the check below can refuse it.
  const auto layer = Message_processor::find_layer_containing_(graphic_id);
  if (!layer) return false;
  std::string conversion_type;
  if (!check_compatible_update_(layer, graphic_id, message, conversion_type))
    throw_message_processor_exception("update is not compatible with existing graphic", incompatible_update,
                                      military_actions_where_update_);
  // Stays null when the message has no control points; the update then changes attributes only and
  // leaves the position alone.
  std::shared_ptr<Geometry::Geometry> geometry;
  if (message.exists(msg_controlpoints)) {
    const auto spatial_reference = get_spatial_reference_for_(message);
    if (!spatial_reference)
      throw_message_processor_exception("Invalid spatial reference", invalid_spatial_reference,
                                        military_actions_where_update_);
    geometry = converter_->control_points_to_geometry(message.property(msg_controlpoints).value_as_const_string_ref(),
                                                      spatial_reference, message, conversion_type);
    // Returns before the first attribute is written, so a failed conversion does not leave the
    // graphic half updated.
    if (!geometry) return false;
  }
  const bool ordinary =
      military_actions_store_(message, conversion_type, [&](const std::string& name, const Variant& value) {
        layer->set_attribute(graphic_id, name, value, Graphics_container::symbology_may_change);
      });
  // The host is told after the layer has the new geometry and attributes, so it finds the finished
  // state when it looks. Without a callback the branches below make the smallest change that fits.
  if (update_callback()) {
    if (geometry) layer->set_geometry(graphic_id, geometry);
    if (ordinary) layer->set_symbol(graphic_id, nullptr);
    update_callback()->update_graphic_request(Update_graphic_request_callback::update, layer, graphic_id, 0);
  } else if (ordinary) {
    if (geometry) layer->set_geometry(graphic_id, geometry);
    // Back to no symbol of its own, as insert_message_ creates it, since an ordinary attribute may
    // call for a different one.
    layer->set_symbol(graphic_id, nullptr);
  } else if (geometry) {
    // A point is moved (a multipoint, also of dimension 0, replaced).
    const auto* point = dynamic_cast<const Geometry::Point*>(geometry.get());
    // Reached when only the position changed, as with "_ID", "_Action" and derivable
    // "_Control_Points". The cast gives null for other geometries, and an empty point has no
    // coordinates to move to, so both are set as a whole.
    if (point != nullptr && !point->is_empty()) {
      const auto xy = point->get_xy();
      layer->move_graphic(graphic_id, xy.x, xy.y);
    } else {
      layer->set_geometry(graphic_id, geometry);
    }
  }
  return true;
}

bool Military_message_processor::insert_message_(const std::string& message_id, const std::string& message_type,
                                                 const Property_set& message) {
  if (message_type.empty())
    throw_message_processor_exception("_Type property is required for update _Action", type_required,
                                      military_actions_where_insert_);
  std::string conversion_type;
  get_geometry_conversion_type_(message.property(msg_attr_sic).value_as_const_string_ref(), conversion_type);
  const std::string& control_points = message.property(msg_controlpoints).value_as_const_string_ref();
  // A new graphic cannot do without control points, unlike an update, which may leave them out.
  if (control_points.empty()) return false;
  const auto spatial_reference = get_spatial_reference_for_(message);
  if (!spatial_reference)
    throw_message_processor_exception("Invalid spatial reference", invalid_spatial_reference,
                                      military_actions_where_insert_);
  const auto geometry = converter_->control_points_to_geometry(control_points, spatial_reference, message,
                                                               conversion_type);
  if (!geometry) return false;
  const auto graphic = Graphic_2D::create(nullptr, geometry);
  // The layer is asked for only once the geometry exists: its dimension picks the layer, and
  // points that do not convert leave no empty layer behind. Null comes back when the layer's name
  // is taken by something other than a graphics layer.
  const auto layer = get_layer_for_(message_type, military_actions_kind_of_(*geometry), true);
  if (!layer) return false;
  // Attributes go on before the graphic is added, so that the layer or host receives it complete.
  set_graphic_attributes_(graphic, message, conversion_type);
  const int graphic_id =
      update_callback() ? update_callback()->add_graphic_request(layer, graphic) : layer->add_graphic(graphic);
  // This entry is what lets later update, remove and select messages find the graphic.
  if (!message_id.empty()) add_to_id_map_(message_id, graphic_id);
  return true;
}

bool Military_message_processor::set_graphic_attributes_(const std::shared_ptr<Graphic>& graphic,
                                                         const Property_set& message,
                                                         const std::string& conversion_type) {
  // Uses the same filter as update_message_, so inserted and updated graphics keep the same set of
  // properties.
  return military_actions_store_(message, conversion_type, [&](const std::string& name, const Variant& value) {
    graphic->set_attribute(name, value);
  });
}

// On success conversion_type holds the type of the graphic as stored, which update_message_ then
// uses to convert the control points; a message without "SIC" therefore still converts in the
// right way.
bool Military_message_processor::check_compatible_update_(const std::shared_ptr<Graphics_layer>& layer,
                                                          int graphic_id, const Property_set& message,
                                                          std::string& conversion_type) {
  if (!layer) return false;
  const std::string& name = symbol_id_attribute_name_.empty() ? msg_attr_sic : symbol_id_attribute_name_;
  get_geometry_conversion_type_(layer->get_attribute(graphic_id, name).value_as_string(), conversion_type);
  if (message.exists(msg_attr_sic)) {
    std::string message_conversion_type;
    get_geometry_conversion_type_(message.property(msg_attr_sic).value_as_const_string_ref(),
                                  message_conversion_type);
    // The symbol may change as long as its control points are read the same way: two identifiers
    // that both give gct_point are compatible, a point and a line type are not.
    if (message_conversion_type != conversion_type) return false;
  }
  // A message without "_Type" passes. The values are compared exactly, so "Units" and "units" are
  // different types here although property names ignore case.
  if (message.exists(msg_type) &&
      layer->get_attribute(graphic_id, message.name(msg_type)).value_as_string() !=
          message.property(msg_type).value_as_const_string_ref())
    return false;
  return true;
}

bool Military_message_processor::remove_message_(const std::string& message_id, const std::string& message_type) {
  int graphic_id = -1;
  if (!graphic_id_(message_id, graphic_id)) return false;
  if (const auto layer = find_layer_containing_(message_type, graphic_id)) {
    // The graphic id is the last argument here and for selection, with -1 before it, whereas
    // update_message_ passes it third.
    if (update_callback())
      update_callback()->update_graphic_request(Update_graphic_request_callback::remove, layer, -1, graphic_id);
    else
      layer->remove_graphic(graphic_id);
  }
  // The id is dropped even when no layer was found to hold the graphic; a later update with it
  // then inserts a new one.
  remove_from_id_map_(message_id);
  return true;
}

bool Military_message_processor::select_message_(const std::string& message_id, const std::string& message_type,
                                                 bool select) {
  int graphic_id = -1;
  if (!graphic_id_(message_id, graphic_id)) return false;
  const auto layer = find_layer_containing_(message_type, graphic_id);
  // The id is known, so the message counts as handled even when no layer holds the graphic.
  if (!layer) return true;
  if (update_callback()) {
    update_callback()->update_graphic_request(
        select ? Update_graphic_request_callback::select : Update_graphic_request_callback::un_select, layer, -1,
        graphic_id);
  } else {
    layer->select_graphic(graphic_id, select);
    // Each selection takes the next number, so the latest one has the highest draw index.
    // Selecting A and B gives 1 and 2; unselecting A puts it back to 0, and selecting it again
    // gives 3.
    layer->set_graphic_draw_index(graphic_id, select ? draw_counter_.fetch_add(1) : 0);
  }
  return true;
}

std::shared_ptr<Graphics_layer> Military_message_processor::get_layer_for_(const std::string& message_type,
                                                                           Geometry_type kind, bool create) {
  const auto found = message_types_.find(message_type);
  if (found == message_types_.end()) return nullptr;
  return get_layer_for_(found->second, kind, create);
}

std::shared_ptr<Graphics_layer> Military_message_processor::get_layer_for_(const Message_type_info& info,
                                                                           Geometry_type kind, bool create) {
  const std::string name = info.layer_name + (kind == Geometry_type::area   ? layer_suffix_area
                                              : kind == Geometry_type::line ? layer_suffix_line
                                                                            : layer_suffix_point);
  // The layer is looked up by name each time and no pointer is kept, so a layer taken out of the
  // group is not used again.
  const auto layer = get_layer()->get_layer_by_name(name);
  if (!layer) return create ? create_layer_(name, kind, info) : nullptr;
  // Another kind of layer under this name gives null instead of a second layer with the same name.
  return std::dynamic_pointer_cast<Graphics_layer>(layer);
}

std::shared_ptr<Graphics_layer> Military_message_processor::create_layer_(const std::string& layer_name,
                                                                          Geometry_type kind,
                                                                          const Message_type_info& info) {
  // Lines above areas, points above both: a new area or line layer goes
  // directly above the topmost layer it belongs over, and below any layer
  // that is no graphics layer.
  const auto children = get_layer()->get_layers();
  // The end of the list is the top, where point layers go without a search.
  int index = static_cast<int>(children.size());
  if (kind != Geometry_type::point) {
    index = 0;
    // Goes from the top down and stops at the first match. With areas, lines and points at 0, 1
    // and 2, a new line layer matches at 1 and gets index 2, below the points; a new area layer
    // passes the lines, matches at 0 and gets index 1. Without a match the index stays 0, the
    // bottom.
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
      const auto& child = children[static_cast<std::size_t>(i)];
      if (!child) continue;
      if (child->type() != Layer::Type::graphics) {
        index = i;
        break;
      }
      const auto* graphics = dynamic_cast<const Graphics_layer*>(child.get());
      if (graphics == nullptr) continue;
      if ((kind == Geometry_type::line && military_actions_has_kind_(*graphics, Geometry_type::line)) ||
          military_actions_has_kind_(*graphics, Geometry_type::area)) {
        index = i + 1;
        break;
      }
    }
  }
  // Read before the layer exists, so that a renderer JSON that does not
  // read fails the message with nothing changed.
  const auto renderer = info.renderer_json.empty() ? nullptr : Renderer::create(info.renderer_json);
  const auto layer = create_graphics_layer_(layer_name, index, info.renderer_json);
  const Cim_rasterizer::Color_RGBA selection(255, 0, 255, 255);
  // Only a real difference marks the layer as changed.
  if (layer->selection_color() != selection) {
    layer->set_selection_color(selection);
    layer->set_changed_();
  }
  // Recorded on the layer because the search above reads it when later layers are placed.
  layer->set_geometry_type(kind);
  // A renderer the layer already came with is kept, and the type's own is then not used.
  if (!layer->renderer() && renderer) {
    // The type's renderer draws with this processor's dictionary when it
    // names its standard (or none): the registry would answer whichever open
    // dictionary of the standard it meets first.
    if (auto* dictionary_renderer = dynamic_cast<Dictionary_renderer*>(renderer.get())) {
      const auto& own = data_.dictionary;
      if (!dictionary_renderer->dictionary() ||
          message_names_equal(dictionary_renderer->dictionary_type(), own->name()))
        dictionary_renderer->set_dictionary(own);
    }
    layer->set_renderer(renderer);
  }
  // Multiplies the scale the renderer already has: 1.5 with a global factor of 2 becomes 3. It
  // must run once per renderer, as a second pass would make it 6; get_layer_for_ calls this method
  // only when the name is not found.
  if (auto* dictionary_renderer = dynamic_cast<Dictionary_renderer*>(layer->renderer().get()))
    dictionary_renderer->set_symbol_scale_factor(dictionary_renderer->symbol_scale_factor() *
                                                 data_.global_scale_factor);
  return layer;
}

std::shared_ptr<Graphics_layer> Military_message_processor::find_layer_containing_(const std::string& message_type,
                                                                                   int graphic_id) {
  // Without a type all the search has is the id. With one, only that type's three layers are
  // looked at, and create is false so that a search does not make a layer.
  if (message_type.empty()) return Message_processor::find_layer_containing_(graphic_id);
  for (const auto kind : {Geometry_type::point, Geometry_type::line, Geometry_type::area}) {
    const auto layer = get_layer_for_(message_type, kind, false);
    if (layer && layer->has_graphic(graphic_id)) return layer;
  }
  return nullptr;
}

void Military_message_processor::get_geometry_conversion_type_(const std::string& symbol_id,
                                                               std::string& conversion_type) {
  // Set first so that an empty identifier still gives a defined result, the point type.
  conversion_type = Military::gct_point;
  if (symbol_id.empty()) return;
  // The layers' dictionary renderers reach the same dictionary from the
  // drawing threads under this lock; an adapter serves one call at a time.
  Common::Mutex_lock lock(Dictionary_renderer::ms_mutex);
  // Callers already hold instance_mutex_, so the order is that lock first and the renderers' lock
  // second. Code that holds the second must not call into the processor, or the two could wait for
  // each other.
  data_.dictionary->symbol_id_to_geometry_conversion_type(symbol_id, conversion_type);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
