// Message_processor: turns messages (property sets whose names ignore letter
// case) into graphics in graphics layers of one group layer, and remembers
// which graphic stands for which message identifier. The abstract base of
// the processors: the identifier maps, the layer that holds a graphic, the
// layers asked of the host or made here, and a message's spatial reference.
// The one concrete processor is Military_message_processor. Any thread: the
// instance lock guards the maps and the default spatial reference; the
// derived class holds it for each message, the getters for their lookups.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}
namespace Map_renderer {

class Graphic;
class Graphics_layer;
class Group_layer;
class Property_set;

class Message_processor {
 public:
  enum class Processor_type : std::int32_t {
    mil2525c = 0,  // symbol set folder "mil2525c"
    app6b = 1,     // symbol set folder "app6b"
    simple = 2     // no processor: create answers null
  };

  // The codes of the std::shared_ptr<Common::Exception> every processor
  // failure is thrown as: 1001…1007 messages, 2001…2006 creation (no 2005).
  enum Exception_codes : std::int32_t {
    not_initialized = 1001,  // also "Graphics layer not created by client."
    missing_action = 1002,
    invalid_action = 1003,
    type_required = 1004,
    invalid_type = 1005,
    incompatible_update = 1006,
    invalid_spatial_reference = 1007,
    null_group_layer = 2001,
    empty_resource_path = 2002,
    bad_resource_path = 2003,
    dictionary_not_created = 2004,
    scale_factor_out_of_range = 2006
  };

  // The host's side of layer creation: before returning it adds a graphics
  // layer of that name to the processor's group layer (at the index if it
  // likes) with the renderer the JSON describes. Called with the instance
  // lock held: it must not call back into the processor.
  class Add_graphics_layer_request_callback {
   public:
    virtual void graphics_layer_add_request(const std::string& layer_name, int index, std::string renderer_json) = 0;
    virtual ~Add_graphics_layer_request_callback() = default;
  };

  // A host that takes over the changes to graphics. Actions: update (the
  // graphic id, 0), remove, select and un-select (-1, the graphic id).
  // Called with the instance lock held, like the callback above.
  class Update_graphic_request_callback {
   public:
    enum Action : int { update = 1, remove = 2, select = 3, un_select = 4 };
    virtual void update_graphic_request(int action, const std::shared_ptr<Graphics_layer>& layer, int first,
                                        int second) = 0;
    // The id of the added graphic.
    virtual int add_graphic_request(const std::shared_ptr<Graphics_layer>& layer,
                                    const std::shared_ptr<Graphic>& graphic) = 0;
    virtual ~Update_graphic_request_callback() = default;
  };

  // Reserved message property names (compared ignoring case).
  static const std::string msg_id;       // "_ID"
  static const std::string msg_action;   // "_Action"
  static const std::string msg_sr_WKID;  // "_WKID"
  static const std::string msg_sr_WKT;   // "_WKT"

  // The processor of the type: the military one for mil2525c and app6b (its
  // creation failures pass through), null for any other value.
  static std::shared_ptr<Message_processor> create(
      Processor_type type, const std::shared_ptr<Add_graphics_layer_request_callback>& add_layer_callback,
      const std::shared_ptr<Update_graphic_request_callback>& update_callback,
      const std::shared_ptr<Group_layer>& group_layer, const std::string& resource_path, double global_scale_factor);

  virtual ~Message_processor();
  Message_processor(const Message_processor&) = delete;
  Message_processor& operator=(const Message_processor&) = delete;

  // Applies one message; whether it changed a graphic.
  virtual bool process_message(const Property_set& message) = 0;
  // message_id := the message of the graphic ("" and false when none).
  virtual bool get_message_id(int graphic_id, std::string& message_id) const;
  // graphic_id := the graphic of the message, exact match (-1 and false when none).
  virtual bool get_graphic_id(const std::string& message_id, int& graphic_id) const;
  // The graphic of the message from the layer that holds it; null when none.
  virtual std::shared_ptr<Graphic> get_graphic(const std::string& message_id) const;
  virtual const std::shared_ptr<Group_layer>& get_layer() const;
  virtual void get_message_types(std::vector<std::string>& types) const = 0;
  // False, message untouched, for an unknown message id; else the graphic's form.
  virtual bool create_message_from(const std::string& message_id, Property_set& message);
  virtual bool create_message_from(int graphic_id, Property_set& message) = 0;
  virtual std::shared_ptr<Geometry::Spatial_reference> get_default_spatial_reference();
  // Null clears it.
  virtual void set_default_spatial_reference(std::shared_ptr<Geometry::Spatial_reference> spatial_reference);

  Processor_type processor_type() const { return processor_type_; }

 protected:
  Message_processor(const std::shared_ptr<Group_layer>& group_layer,
                    const std::shared_ptr<Add_graphics_layer_request_callback>& add_layer_callback,
                    const std::shared_ptr<Update_graphic_request_callback>& update_callback, Processor_type type);

  // The topmost graphics layer of the group that holds the graphic; null
  // when none. Walks one copy of the child list, so children removed
  // meanwhile end nothing early and no index runs past the end.
  std::shared_ptr<Graphics_layer> find_layer_containing_(int graphic_id) const;
  // Pairs them both ways; an older pairing's reverse entry stays.
  void add_to_id_map_(const std::string& message_id, int graphic_id) PELLTIDE_REQUIRES(instance_mutex_);
  // Forgets the message and every entry of its graphic.
  void remove_from_id_map_(const std::string& message_id) PELLTIDE_REQUIRES(instance_mutex_);
  bool graphic_id_(const std::string& message_id, int& graphic_id) const PELLTIDE_REQUIRES(instance_mutex_);
  bool has_graphic_id_(int graphic_id) const PELLTIDE_REQUIRES(instance_mutex_) {
    return message_id_by_graphic_id_.count(graphic_id) != 0;
  }
  // The graphics layer named layer_name: asked of the host's callback (and
  // found by name afterwards), else made here and put at index (on top when
  // the index is the child count or more). Throws code 1001 "Graphics layer
  // not created by client." when the host added none of that name.
  std::shared_ptr<Graphics_layer> create_graphics_layer_(const std::string& layer_name, int index,
                                                         const std::string& renderer_json);
  // "_WKID" (1 or more), else "_WKT", else the default, else WKID 4326. Null
  // for a "_WKID" text that is no number and for an ID or text the factory
  // knows no reference for.
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference_for_(const Property_set& message) const
      PELLTIDE_REQUIRES(instance_mutex_);

  const std::shared_ptr<Update_graphic_request_callback>& update_callback() const { return update_callback_; }

  // Held by the derived class's message operations for their whole run
  // (host callbacks included) and by the getters; not recursive.
  mutable Common::Mutex instance_mutex_;
  std::shared_ptr<Geometry::Spatial_reference> default_spatial_reference_ PELLTIDE_GUARDED_BY(instance_mutex_);

 private:
  // Set once by the constructor.
  const std::shared_ptr<Group_layer> group_layer_;
  const std::shared_ptr<Add_graphics_layer_request_callback> add_layer_callback_;
  const std::shared_ptr<Update_graphic_request_callback> update_callback_;
  const Processor_type processor_type_;

  std::map<std::string, int> graphic_id_by_message_id_ PELLTIDE_GUARDED_BY(instance_mutex_);
  std::map<int, std::string> message_id_by_graphic_id_ PELLTIDE_GUARDED_BY(instance_mutex_);
};

// Whether two message property or action names are equal ignoring ASCII
// letter case.
bool message_names_equal(const std::string& a, const std::string& b);

// The exception of a processor failure, thrown as a shared pointer.
[[noreturn]] void throw_message_processor_exception(const std::string& what, Message_processor::Exception_codes code,
                                                    const char* where);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
