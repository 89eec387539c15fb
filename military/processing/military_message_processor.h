// Military_message_processor: the message processor of MIL-STD-2525C and
// APP-6(B) messages. Each message names an object ("_ID"), its message type
// ("_Type", which picks the layers), its symbol identifier ("SIC"), its
// control points and what to do ("_Action": update, remove, select,
// un-select, None). Each type has a point, a line and an area graphics
// layer in the group layer, made on their first graphic and given the
// renderer of the type's file in the "messagetypes" folder of the symbol
// set. Usable once the group layer is bound to a map with a spatial
// reference. Any thread; messages are applied one at a time under the
// instance lock.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/pipeline/geometry_type.h"
#include "military/processing/message_processor.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}
namespace Map_renderer {

class Dictionary_adapter;
class Geometry_converter;
class Graphic;
class Projection_cache;

class Military_message_processor : public Message_processor {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // One message type: the value "_Type" names it by, the base name of its
  // layers and their renderer JSON (may be empty).
  struct Message_type_info {
    std::string type;
    std::string layer_name;
    std::string renderer_json;
  };

  // What a processor is made from.
  struct Military_message_processor_data {
    std::shared_ptr<Group_layer> group_layer;
    std::shared_ptr<Add_graphics_layer_request_callback> add_layer_callback;
    std::shared_ptr<Update_graphic_request_callback> update_callback;
    std::shared_ptr<Dictionary_adapter> dictionary;
    std::string resource_path;
    Processor_type processor_type = Processor_type::mil2525c;
    double global_scale_factor = 1.0;  // 0.1 … 10
  };

  // Message property names and action names (compared ignoring case).
  static const std::string msg_type;              // "_Type"
  static const std::string msg_controlpoints;     // "_Control_Points"
  static const std::string msg_attr_sic;          // "SIC"
  static const std::string msg_attr_radius;       // "Radius"
  static const std::string msg_attr_length;       // "length"
  static const std::string msg_attr_width;        // "width"
  static const std::string msg_attr_orientation;  // "Orientation"
  static const std::string msg_action_update;     // "update"
  static const std::string msg_action_remove;     // "remove"
  static const std::string msg_action_select;     // "select"
  static const std::string msg_action_unselect;   // "un-select"
  static const std::string msg_action_none;       // "None"
  // Suffixes of a type's point, line and area layers.
  static const std::string layer_suffix_point;  // ""
  static const std::string layer_suffix_line;   // "_Lines"
  static const std::string layer_suffix_area;   // "_Areas"

  // Serialises the loading of message-type files, process-wide.
  static Common::Mutex m_mutex;

  // Throws code 2001 for a null group layer, 2006 for a scale factor outside
  // 0.1 … 10, 2002 when the path is empty and so is the runtime's default
  // folder of the standard, 2003 when nothing exists at the path and 2004
  // when its dictionary ("<standard>.dat") does not open. Errors of reading
  // the message-type files pass through.
  static std::shared_ptr<Message_processor> create(
      const std::shared_ptr<Add_graphics_layer_request_callback>& add_layer_callback,
      const std::shared_ptr<Update_graphic_request_callback>& update_callback,
      const std::shared_ptr<Group_layer>& group_layer, const std::string& resource_path, Processor_type type,
      double global_scale_factor);

  // Loads the message types of data.resource_path.
  Military_message_processor(Private_key, const Military_message_processor_data& data);
  ~Military_message_processor() override;

  // Throws code 1001 while not initialized, 1002 without "_Action", 1005 for
  // an unknown "_Type", 1003 for an unknown action, 1004 when an insert has
  // no "_Type", 1006 when an update changes the control-geometry kind or
  // the type, 1007 for an unusable spatial reference; "Value is not a
  // string" for an "_ID", "_Action", "_Type", "SIC" or "_Control_Points" of
  // another kind. Nothing is changed by a failure (but what a host callback
  // did). False for "None", for an unknown id to remove or select, and when
  // the control points build no geometry.
  bool process_message(const Property_set& message) override;
  using Message_processor::create_message_from;
  // The graphic's attributes, its control points when they were derived from
  // its geometry, and "_Action" "None". Throws code 1001 while not initialized.
  bool create_message_from(int graphic_id, Property_set& message) override;
  // The loaded type names, ascending.
  void get_message_types(std::vector<std::string>& types) const override;
  // Initializes first when it can.
  std::shared_ptr<Geometry::Spatial_reference> get_default_spatial_reference() override;

 private:
  bool try_initialize_() PELLTIDE_REQUIRES(instance_mutex_);
  bool load_message_type_info_files_();
  void read_message_info_file_(const std::string& path);
  bool insert_message_(const std::string& message_id, const std::string& message_type, const Property_set& message)
      PELLTIDE_REQUIRES(instance_mutex_);
  bool update_message_(const std::string& message_id, const std::string& message_type, const Property_set& message)
      PELLTIDE_REQUIRES(instance_mutex_);
  bool remove_message_(const std::string& message_id, const std::string& message_type)
      PELLTIDE_REQUIRES(instance_mutex_);
  bool select_message_(const std::string& message_id, const std::string& message_type, bool select)
      PELLTIDE_REQUIRES(instance_mutex_);
  bool check_compatible_update_(const std::shared_ptr<Graphics_layer>& layer, int graphic_id,
                                const Property_set& message, std::string& conversion_type)
      PELLTIDE_REQUIRES(instance_mutex_);
  std::shared_ptr<Graphics_layer> get_layer_for_(const std::string& message_type, Geometry_type kind, bool create)
      PELLTIDE_REQUIRES(instance_mutex_);
  std::shared_ptr<Graphics_layer> get_layer_for_(const Message_type_info& info, Geometry_type kind, bool create)
      PELLTIDE_REQUIRES(instance_mutex_);
  std::shared_ptr<Graphics_layer> create_layer_(const std::string& layer_name, Geometry_type kind,
                                                const Message_type_info& info) PELLTIDE_REQUIRES(instance_mutex_);
  std::shared_ptr<Graphics_layer> find_layer_containing_(const std::string& message_type, int graphic_id)
      PELLTIDE_REQUIRES(instance_mutex_);
  bool set_graphic_attributes_(const std::shared_ptr<Graphic>& graphic, const Property_set& message,
                               const std::string& conversion_type) PELLTIDE_REQUIRES(instance_mutex_);
  void get_geometry_conversion_type_(const std::string& symbol_id, std::string& conversion_type)
      PELLTIDE_REQUIRES(instance_mutex_);

  const Military_message_processor_data data_;
  bool initialized_ PELLTIDE_GUARDED_BY(instance_mutex_) = false;
  // The name "SIC" is written with by the first message that has it.
  std::string symbol_id_attribute_name_ PELLTIDE_GUARDED_BY(instance_mutex_);
  // Made for the map's spatial reference on initialization.
  std::shared_ptr<Geometry::Spatial_reference> map_spatial_reference_ PELLTIDE_GUARDED_BY(instance_mutex_);
  std::shared_ptr<Geometry_converter> converter_ PELLTIDE_GUARDED_BY(instance_mutex_);
  std::shared_ptr<Projection_cache> cache_ PELLTIDE_GUARDED_BY(instance_mutex_);
  std::atomic<int> draw_counter_{1};
  // Filled by the constructor, read-only afterwards.
  std::map<std::string, Message_type_info> message_types_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
