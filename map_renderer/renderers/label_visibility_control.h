// Label_visibility_control: the mix-in of what decides, by map scale, whether
// the text of a layer's graphics is shown: a flag and a scale range. The GPU
// graphics layer is one, and so is a renderer that draws its own graphic
// texts (the layer then defers to its renderer). Setters run on caller
// threads and the test on the Pulse thread, so the fields are atomics.
#pragma once

#include <atomic>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Label_visibility_control {
 public:
  virtual ~Label_visibility_control();

  virtual bool labels_visible() const;
  virtual void set_labels_visible(bool visible);
  // Map-scale denominators: the zoomed-out limit (min) and the zoomed-in
  // limit (max); 0 or less is no limit.
  virtual double min_label_scale() const;
  virtual void set_min_label_scale(double scale);
  virtual double max_label_scale() const;
  virtual void set_max_label_scale(double scale);
  // True when labels are visible and scale lies within the limits (a limit
  // itself is inside). A NaN limit, or a NaN scale against a limit, is
  // outside.
  virtual bool labels_visible_at_scale(double scale) const;

 protected:
  Label_visibility_control(bool visible = true, double min_scale = 0.0, double max_scale = 0.0);
  Label_visibility_control(const Label_visibility_control& other);
  Label_visibility_control& operator=(const Label_visibility_control& other);

 private:
  std::atomic<bool> labels_visible_;
  std::atomic<double> min_label_scale_;
  std::atomic<double> max_label_scale_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
