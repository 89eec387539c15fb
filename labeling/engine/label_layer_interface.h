// Label_layer_interface: what the label engine asks of the map's label layer.
// The engine adds, moves, re-texts, turns, shows, hides and removes graphic
// labels through it, all on the label update thread. The layer is not owned
// by the engine and must outlive it.
#pragma once

#include <memory>
#include <string>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_class;
class Render_position;

// No virtual destructor: the engine never deletes the layer through it.
class Label_layer_interface {
 public:
  // Makes a text graphic for a placed label; returns its graphic label id.
  virtual int add_graphic_label(const std::string& text, const Label_class& label_class,
                                const Render_position& render_position) = 0;
  virtual void set_graphic_label_position(int id, const Geometry::Point_2D& anchor) = 0;
  virtual void set_graphic_label_text(int id, const std::string& text) = 0;
  virtual void set_graphic_label_offset(int id, const Geometry::Point_2D& offset) = 0;
  // Degrees, clockwise.
  virtual void set_graphic_label_angle(int id, double degrees) = 0;
  virtual void set_graphic_label_visibility(int id, bool visible) = 0;
  virtual void remove_graphic_label(int id) = 0;
  virtual void before_add_update_label_class(const std::shared_ptr<Label_class>& label_class) {
    static_cast<void>(label_class);
  }
  virtual void after_add_update_label_class(const std::shared_ptr<Label_class>& label_class) {
    static_cast<void>(label_class);
  }
  virtual void before_remove_label_class(const std::shared_ptr<Label_class>& label_class) {
    static_cast<void>(label_class);
  }
  virtual void after_remove_label_class(const std::shared_ptr<Label_class>& label_class) {
    static_cast<void>(label_class);
  }

 protected:
  ~Label_layer_interface() = default;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
