// Label_layer: the map's label layer, a graphics layer that owns the label
// engine its map hands out and shows the engine's placed labels as text
// graphics. Its frame preparation (Pulse thread) starts two detached threads
// of its own: the update thread runs the engine's placement passes, which
// call the label operations; the animation thread fades, slides and turns
// label graphics every 20 ms. Both end when the layer is unbound, which
// waits for them; each also holds the layer while it runs. Made only by
// create and held by std::shared_ptr; its graphics get their sequences at
// once on the thread that adds or changes them.
// Locks: the layer mutex (mutex_), then the animation mutex (the step erases
// ids inside it); never the layer mutex inside the animation mutex. The
// label-class set's mutex is held while the vector pipeline is asked for
// fonts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "labeling/engine/label_layer_interface.h"
#include "map_renderer/graphics/graphics_layer.h"

namespace Kaldo_pelltide {
namespace Labeling {
class Label_class;
class Label_engine;
}  // namespace Labeling
namespace Map_renderer {

class Label_layer : public Graphics_layer, public Labeling::Label_layer_interface {
 public:
  // The fade word ("f"): bit 31 a fade runs, bit 30 the graphic is or is
  // becoming visible, bit 29 it is removed when its fade ends, bits 0–7 the
  // change of alpha per step.
  static constexpr unsigned fade_running = 0x80000000u;
  static constexpr unsigned fade_visible = 0x40000000u;
  static constexpr unsigned fade_remove = 0x20000000u;
  static constexpr unsigned fade_step_mask = 0xFFu;
  static constexpr unsigned fade_in_word = 0xC0000008u;
  static constexpr unsigned fade_out_word = 0x80000008u;
  static constexpr unsigned fade_out_and_remove_word = 0xA0000008u;
  // The animation thread's period.
  static constexpr int animation_period_ms = 20;
  // How long the view must be still before labels are placed again.
  static constexpr double reload_delay_seconds = 0.150;

  // A label layer with a label engine of its own. Throws
  // std::shared_ptr<Common::Exception> "Out of memory." when it cannot be made.
  static std::shared_ptr<Label_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  Label_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  // Does not stop the threads: they hold the layer while they run, and
  // unbinding stops them.
  ~Label_layer() override;

  const std::shared_ptr<Labeling::Label_engine>& label_engine() const { return label_engine_; }

  // --- Animated graphic operations ------------------------------------------

  // Adds the graphic fully transparent and fades it in. Graphics added in
  // bulk (add_graphics) are not faded: they keep their alpha and count as
  // hidden.
  int add_graphic(const std::shared_ptr<Graphic>& graphic) override;
  // Fades the graphic out and removes it when the fade ends.
  void remove_graphic(int id) override;
  // Whether the graphic is, or is becoming, visible by its fade word; false
  // without one. Its own visibility flag is neither read nor changed.
  bool is_graphic_visible(int id) const override;
  // Fades the graphic in or out (from its current alpha); nothing when it
  // already is, or is becoming, so.
  void set_graphic_visibility(int id, bool visible) override;
  // All three throw "Invalid graphic ID!" for an identifier the layer does
  // not hold.

  // Slides the graphic's symbol offset to offset (points) in 4 steps;
  // nothing when it is within 0.001 in both coordinates.
  void set_label_offset_(int id, const Geometry::Point_2D& offset);
  // Turns the graphic to degrees in 1 step; nothing when within 0.01.
  void set_label_angle_(int id, double degrees);

  // The animation thread's body: a step every 20 ms until nothing is left to
  // animate or the layer is stopped.
  void animate_labels_();
  // One step of every animated graphic (a tick of the thread, which tests
  // call directly): advances fades, moves and rotations, removes the graphics
  // whose fade-out ended and marks the layer changed. False, doing nothing,
  // when no graphic is animated.
  bool step_label_animation_();
  // The identifiers of the graphics still animated.
  std::vector<int> animated_graphic_ids_() const;

  // --- Label operations (the engine, on the update thread) ------------------

  // The text graphic of a placed label: a clone of the class's text symbol
  // at the label's anchor, offset and angle, faded in. -1 when the class's
  // symbol is no label text symbol or holds no text symbol.
  int add_graphic_label(const std::string& text, const Labeling::Label_class& label_class,
                        const Labeling::Render_position& render_position) override;
  // The operations on an id: nothing when the layer does not hold it. The
  // offset comes in pixels.
  void set_graphic_label_position(int id, const Geometry::Point_2D& anchor) override;
  void set_graphic_label_text(int id, const std::string& text) override;
  void set_graphic_label_offset(int id, const Geometry::Point_2D& offset) override;
  void set_graphic_label_angle(int id, double degrees) override;
  void set_graphic_label_visibility(int id, bool visible) override;
  void remove_graphic_label(int id) override;
  // A class whose text symbol draws with a texture font is tracked: labels
  // wait until its fonts are bound.
  void before_add_update_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) override;
  void before_remove_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) override;

  // --- Drawable -------------------------------------------------------------

  // Pulse thread: checks the fonts, starts the threads, cancels placement
  // while the view moves and schedules a reload once it has been still for
  // more than 150 ms; then the graphics layer's preparation, whose result it
  // returns.
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  using Graphics_layer::bind_to_symbol;
  // The graphics layer's binding, then the fonts are checked again.
  void bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                      const std::shared_ptr<Texture_font>& font) override;

  // Whether the update and the animation threads run.
  bool update_thread_running_() const { return update_running_.load(); }
  bool animation_thread_running_() const { return animation_running_.load(); }
  // The graphics with an animation under way.
  std::size_t animated_graphics_count_() const;

 protected:
  // Stops both threads and waits for them, then the graphics layer's unbinding.
  void on_unbind_from_map_() override;
  void process_message_(const std::shared_ptr<Message>& message) override;

 private:
  friend struct Label_layer_test_access;
  // Moves the time of the last view change back by seconds, as if the view
  // had been still that much longer (tests reach the 150 ms rule with it,
  // through Label_layer_test_access; not part of the layer's interface).
  void age_last_extent_change_(double seconds) { last_extent_change_ -= seconds; }

  // An auto-resetting event: set wakes one waiter, wait takes the setting.
  class Signal {
   public:
    void set();
    void wait();

   private:
    Common::Mutex mutex_;
    std::condition_variable_any condition_;
    bool set_ PELLTIDE_GUARDED_BY(mutex_) = false;
  };
  struct Class_hash {
    std::size_t operator()(const std::shared_ptr<const Labeling::Label_class>& label_class) const {
      return std::hash<const Labeling::Label_class*>()(label_class.get());
    }
  };
  using Class_set = std::unordered_set<std::shared_ptr<const Labeling::Label_class>, Class_hash>;

  std::shared_ptr<Label_layer> self_label_layer_();
  void update_labels_();
  void check_texture_fonts_();
  void stop_labeling_();
  void start_animation_thread_if_needed_();
  // Runs operation on the graphic id when the layer holds it; a graphic
  // removed meanwhile (a fade-out ending on the animation thread) is
  // ignored like an unknown one.
  template <class Operation>
  void on_label_graphic_(int id, Operation&& operation);
  // One graphic's step (mutex_ held): false when all its changes are done.
  bool step_graphic_(Graphic_2D& graphic, int id, std::vector<int>& removals);
  void add_animated_(int id);
  void erase_animated_(int id);

  // Set once in the constructor.
  const std::shared_ptr<Labeling::Label_engine> label_engine_;

  // Pulse thread only (and the test hook on the same thread).
  double last_extent_change_;
  Geometry::Envelope_2D last_visible_extent_{0, 0, 0, 0};
  // A view change cancelled the engine's pass since the last reload.
  bool reload_owed_ = false;
  // Written by the Pulse thread at a reload, read by the animation step.
  std::atomic<float> reload_rotation_{0};

  // The tracked texture-font classes, guarded by label_classes_mutex_.
  Common::Mutex label_classes_mutex_;
  Class_set texture_font_label_classes_ PELLTIDE_GUARDED_BY(label_classes_mutex_) = Class_set(10);  // buckets
  std::atomic<bool> font_check_done_{false};
  std::atomic<bool> labels_ready_{false};

  std::atomic<bool> update_running_{false};
  std::atomic<bool> update_stop_{false};
  Signal update_signal_;
  // Set by either thread as it ends.
  Signal finished_signal_;
  // The threads' own ids while they run, so that an unbinding completed on
  // one of them (by its binding locker) does not wait for itself.
  std::atomic<std::thread::id> update_thread_id_{};
  std::atomic<std::thread::id> animation_thread_id_{};

  // The animated graphics, guarded by animation_mutex_.
  mutable Common::Mutex animation_mutex_;
  std::unordered_set<int> animated_graphics_ PELLTIDE_GUARDED_BY(animation_mutex_) =
      std::unordered_set<int>(10);  // buckets
  std::atomic<bool> animation_running_{false};
  std::atomic<bool> animation_stop_{false};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
