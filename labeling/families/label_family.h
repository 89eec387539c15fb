// Label and Label_family: the labels one label class gives one feature, one
// label per geometry part, with the text, its measured box and each label's
// placement state (visibility, review and pending flags, what changed for
// the label layer, position, render position, footprint). A feature family
// owns its label families; a label family owns its labels and must not move
// once it has them (labels point back to it). Label update thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "labeling/placement/footprint.h"
#include "labeling/placement/points.h"
#include "labeling/placement/render_position.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Feature_family;
class Label_class_;
class Label_family;

// The footprint of a label's first candidate in the last pass, with what it
// was computed from: the engine's count of view changes (units per pixel,
// world width, rotation; 0 for nothing kept), the feature family's change
// count, the class's settings version and the position. While all of them
// stay, the layout would give the same bits (the render position too, which
// only a label holding it keeps).
// Also the point symbol that blocks that footprint (null for none) and the
// cells of the placed labels' index that the footprint grown by the class's
// buffer (query) and the footprint itself (own) cover, valid while the
// engine's point obstacles and cell size are those of build `obstacles` (0
// none) and the footprint stays. What every pass reads comes first.
struct Layout_memo {
  // Where the first cell sits in the index's flat array when all of them
  // are flat cells (else -1, and the cells are found from the box again),
  // and how many more columns and rows they span (a range that fits spans
  // at most 64 cells). Small: every pass reads them for every label.
  struct Cells {
    std::int32_t flat = -1;
    std::uint8_t x_span = 0, y_span = 0;
  };
  std::uint32_t view = 0;
  std::uint32_t feature = 0;
  // The engine's feature epoch when `feature` was last found equal to the
  // family's count (0 never): while the epoch stays, it still is.
  std::uint32_t feature_epoch = 0;
  std::uint32_t settings = 0;
  std::int32_t position = -1;
  std::uint32_t obstacles = 0;
  // The label holds this layout, placed from it since it was computed, and
  // placing it again would change nothing: a pass that places the label
  // here copies nothing.
  bool held = false;
  // Whether the footprint is axis-aligned.
  bool aligned = false;
  const Feature_family* blocking = nullptr;
  Cells query_cells, own_cells;
  Footprint footprint;
};

struct Label {
  // What changed since the label layer last received the label.
  enum Dirty_flag : std::uint32_t {
    anchor_dirty = 1,
    text_dirty = 2,
    offset_dirty = 4,
    angle_dirty = 8,
    any_dirty = 0xFFFF
  };

  explicit Label(Label_family* owner) : family(owner) {}

  // What the placement pass reads of every label comes first: the flags,
  // the position and the kept layout, in as few cache lines as they fit.
  bool visible = false;
  // To be decided again by the next placement pass.
  bool needs_review = true;
  // A line label placed in the running pass, shown when the pass commits.
  bool pending = false;
  std::uint32_t graphic_dirty = 0;
  // The Label_position last placed at; -1 never placed (or nothing fitted).
  std::int32_t position = -1;
  // The label layer's graphic label for this label; -1 while it has none.
  std::int32_t graphic_id = -1;
  // Kept by the placement pass.
  Layout_memo first_layout;
  Label_family* family;
  Render_position_ render_position;
  Footprint footprint;

  void set_is_visible(bool is_visible) { visible = is_visible; }
  bool is_visible() const { return visible; }
  bool is_invisible() const { return !visible; }
  void set_graphic_dirty(std::uint32_t flag) { graphic_dirty |= flag; }
  void set_graphic_clean() { graphic_dirty = 0; }
  bool is_graphic_dirty(std::uint32_t mask) const { return (graphic_dirty & mask) != 0; }
  // Takes the new position, flagging what changed; an anchor moved by whole
  // world widths (wrap_width > 0) counts as unchanged and is kept.
  void set_render_position(const Render_position& rp, double wrap_width);
  // The feature family's part this label is for; null when the label is not
  // among its family's labels or the part does not exist.
  const Points* get_geometry() const;
  const std::string& get_text() const;
};

class Label_family {
 public:
  // One new label per part of the feature family. Both must outlive the family.
  Label_family(const Label_class_& label_class, const Feature_family& feature_family);
  Label_family(const Label_family&) = delete;
  Label_family& operator=(const Label_family&) = delete;

  // Stores a different text and flags every label's text; the same text
  // does nothing.
  void set_text(const std::string& new_text);
  void set_offset_angle(double radians) { offset_angle = radians; }
  const Feature_family& get_feature_family() const { return *feature_family; }

  // The text box at that scale (map units per pixel).
  double width(double scale) const { return box_size.x * scale; }
  double height(double scale) const { return box_size.y * scale; }
  Geometry::Point_2D size(double scale) const { return Geometry::Point_2D(width(scale), height(scale)); }

  bool any_labels_need_review() const;
  bool any_labels_visible() const;
  bool any_labels_invisible() const;
  // Drops labels from the end (on_remove gets each one's graphic id first,
  // last label first) or appends new ones until there are n.
  void resize_labels(std::size_t n, const std::function<void(int)>& on_remove);

  std::vector<Label> labels;
  const Label_class_* label_class;
  const Feature_family* feature_family;
  // Write through set_text.
  std::string text;
  // The text box's width and height in pixels at scale 1.
  Geometry::Point_2D box_size;
  // The feature's own offset angle, radians.
  double offset_angle = 0.0;
  // The text's drawing origin from the box's lower-left corner, pixels.
  Geometry::Point_2D origin;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
