// The draw traversal's overrides (written into the symbol's layers with an
// undo list, and written back from it) and the alignment of layer boxes, whose
// offsets are computed once per symbol and stored in the alignment objects.
#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Property codes of override records.
constexpr int k_text_code = -1;
constexpr int k_marker_code = 1;
// A rotation record counts only together with a marker record of the same identifier, because
// apply_overrides_ looks for it inside the branch that has already found a new marker.
constexpr int k_marker_rotation_code = 3;

// Properties of an alignment.
constexpr int k_src_anchor_x = 1;
constexpr int k_src_anchor_y = 2;
constexpr int k_dst_anchor_x = 3;
constexpr int k_dst_anchor_y = 4;

// The value of the first record with identifier and code when it holds a T;
// null when there is no such record or its value is of another kind.
template <typename T>
const T* find_override_(const Overrides& overrides, const std::string& identifier, int code) {
  // The first match ends the search even when its value is of another kind, so a later duplicate
  // is not tried. The returned pointer refers into overrides and stays valid only while that
  // record keeps its value.
  for (const Overrides::Override& record : overrides.get_overrides()) {
    if (record.property_code == code && record.identifier == identifier)
      return dynamic_cast<const T*>(record.value.get());
  }
  return nullptr;
}

// Every undo record of identifier and code takes value (a fresh copy each),
// then a record of value is appended.
template <typename T>
void record_undo_(Overrides& undo, const std::string& identifier, int code, const T& value) {
  // find_override_ returns the first match, so the older records must take the new value too for
  // the value recorded last to be the one read back. With "A" recorded and then "B", the list
  // holds B, B.
  for (Overrides::Override& record : undo.get_overrides()) {
    if (record.property_code == code && record.identifier == identifier)
      record.value = std::make_unique<T>(value);
  }
  undo.get_overrides().push_back(Overrides::Override{identifier, code, std::make_unique<T>(value)});
}

// A point on box by an anchor value: horizontal Left 0, Center 1, Right 2;
// vertical Top 0, Center 1, Bottom 3; any other value 0.
double anchor_x_(const Geometry::Envelope_2D& box, int anchor) {
  switch (anchor) {
    case 0:
      return box.xmin;
    case 1:
      return (box.xmin + box.xmax) / 2;
    case 2:
      return box.xmax;
    default:
      return 0;
  }
}

// The y axis points up here, so top is ymax. The vertical code 2 is no edge and falls to the
// default, which yields the coordinate 0 and not a point of the box.
double anchor_y_(const Geometry::Envelope_2D& box, int anchor) {
  switch (anchor) {
    case 0:
      return box.ymax;
    case 1:
      return (box.ymin + box.ymax) / 2;
    case 3:
      return box.ymin;
    default:
      return 0;
  }
}

}  // namespace

// Called with the undo list as overrides and a null undo, the same walk writes the old values back
// without recording anything.
void Symbol_draw_helper::apply_overrides_(const std::shared_ptr<Symbol>& symbol,
                                          const std::shared_ptr<Overrides>& overrides,
                                          const std::shared_ptr<Overrides>& undo) {
  if (!symbol || !overrides)
    return;
  for (const std::shared_ptr<Symbol_layer>& layer : symbol->layers())
    apply_overrides_(layer, overrides, undo);
}

void Symbol_draw_helper::apply_overrides_(const std::shared_ptr<Symbol_layer>& layer,
                                          const std::shared_ptr<Overrides>& overrides,
                                          const std::shared_ptr<Overrides>& undo) {
  if (!layer || !overrides)
    return;
  switch (layer->get_symbol_layer_type()) {
    case Symbol_layer_type::text: {
      auto& text_layer = static_cast<Text_layer&>(*layer);
      const std::string& id = text_layer.get_identifier();
      // The pointer found here refers into overrides, and record_undo_ replaces values in undo, so
      // the two must be different lists or text would dangle before it is read.
      if (const auto* text = find_override_<Property_val<std::string>>(*overrides, id, k_text_code)) {
        // The old text has to be recorded before set_text replaces it.
        if (undo)
          record_undo_(*undo, id, k_text_code, Property_val<std::string>(text_layer.get_text()));
        text_layer.set_text(text->get());
      }
      break;
    }
    case Symbol_layer_type::marker: {
      auto& marker_layer = static_cast<Marker_layer&>(*layer);
      const std::string& id = marker_layer.get_identifier();
      // A record that holds a null marker still counts as found: the layer's marker becomes null
      // and the rotation is then skipped.
      if (const auto* marker = find_override_<Property_ref<Marker>>(*overrides, id, k_marker_code)) {
        if (undo)
          record_undo_(*undo, id, k_marker_code, Property_ref<Marker>(marker_layer.get_marker()));
        marker_layer.set_marker(marker->get());
        // The rotation goes onto the marker just installed; draw puts the
        // installed marker's own rotation back afterwards.
        const auto* rotation = find_override_<Property_val<double>>(*overrides, id, k_marker_rotation_code);
        if (rotation && marker->get())
          marker->get()->set_rotation(rotation->get());
      }
      break;
    }
    // Only the children are matched against the records; the group's own identifier is not looked
    // up.
    case Symbol_layer_type::group:
      for (const std::shared_ptr<Symbol_layer>& child : static_cast<const Group_layer&>(*layer).layers())
        apply_overrides_(child, overrides, undo);
      break;
    default:
      break;
  }
}

// Pairs each marker that a rotation record will turn with the rotation it has now, so it must run
// before apply_overrides_ changes that rotation. A marker at 30 degrees with a record of 90 yields
// (marker, 30). Two rotation records may yield the same marker twice, with equal values.
std::vector<std::pair<std::shared_ptr<Marker>, double>> Symbol_draw_helper::rotated_markers_(
    const Overrides& overrides) {
  std::vector<std::pair<std::shared_ptr<Marker>, double>> rotated;
  for (const Overrides::Override& record : overrides.get_overrides()) {
    if (record.property_code != k_marker_rotation_code)
      continue;
    // The marker comes from the override list and not from a layer, since that is the object
    // apply_overrides_ installs and turns.
    const auto* marker = find_override_<Property_ref<Marker>>(overrides, record.identifier, k_marker_code);
    if (marker && marker->get())
      rotated.emplace_back(marker->get(), marker->get()->get_rotation());
  }
  return rotated;
}

// Moves target so that its destination anchor lands on the source anchor of source, and keeps the
// shift in the alignment. For source x 0 to 10 with anchor 2 and target x -2 to 2 with anchor 0,
// dx is 10 - (-2) = 12 and target becomes 10 to 14.
void Symbol_draw_helper::resolve_alignment_(const Geometry::Envelope_2D& source, Geometry::Envelope_2D& target,
                                            const std::shared_ptr<Alignment>& alignment) {
  if (!alignment)
    return;
  const double dx = anchor_x_(source, alignment->get_as_integer(k_src_anchor_x)) -
                    anchor_x_(target, alignment->get_as_integer(k_dst_anchor_x));
  const double dy = anchor_y_(source, alignment->get_as_integer(k_src_anchor_y)) -
                    anchor_y_(target, alignment->get_as_integer(k_dst_anchor_y));
  alignment->set_offset(dx, dy);
  // The caller takes the moved box as the source for the next layer, so shifts add up along the
  // chain. An empty box has no edges to move.
  if (!target.is_empty()) {
    target.xmin += dx;
    target.xmax += dx;
    target.ymin += dy;
    target.ymax += dy;
  }
}

// Walks the layers in order and aligns each to the one before it. The flag on the symbol makes
// later calls return at once, as the offsets stay in the alignment objects.
void Symbol_draw_helper::resolve_alignments_(const std::shared_ptr<Symbol>& symbol) {
  if (!symbol || symbol->get_alignments_resolved())
    return;
  bool aligned = false;
  std::vector<std::shared_ptr<Symbol_layer>> groups;
  for (const std::shared_ptr<Symbol_layer>& layer : symbol->layers()) {
    if (get_layer_alignment_(layer))
      aligned = true;
    if (layer && layer->get_symbol_layer_type() == Symbol_layer_type::group)
      groups.push_back(layer);
  }
  if (aligned) {
    Geometry::Envelope_2D previous;
    for (const std::shared_ptr<Symbol_layer>& layer : symbol->layers()) {
      Geometry::Envelope_2D box;
      // A layer of a kind without a box leaves previous as it is, so a stroke between two markers
      // does not break their chain.
      if (!get_layer_box_(layer, box))
        continue;
      const std::shared_ptr<Alignment> alignment = get_layer_alignment_(layer);
      // The box moved here is a local copy. The box cached in the layer stays unaligned, and the
      // shift is carried by the alignment's offset alone.
      if (!previous.is_empty() && !box.is_empty() && alignment)
        resolve_alignment_(previous, box, alignment);
      // An empty box becomes previous as well, and the layer after it is then not aligned.
      previous = box;
    }
  } else {
    // The boxes are discarded; the calls are made because computing a group's box resolves the
    // alignments among its children. The aligned branch reaches the groups through its own loop.
    Geometry::Envelope_2D box;
    for (const std::shared_ptr<Symbol_layer>& group : groups)
      get_layer_box_(group, box);
  }
  symbol->set_alignments_resolved(true);
}

// Adds the layer's own offset to the innermost entry of alignment_offsets_: an entry of (3, 0) and
// an offset of (12, 0) give (15, 0). Without an alignment the entry alone applies.
Geometry::Point_2D Symbol_draw_helper::get_align_offset_(const std::shared_ptr<Alignment>& alignment) const {
  Geometry::Point_2D offset = alignment_offsets_.empty() ? Geometry::Point_2D(0, 0) : alignment_offsets_.back();
  if (alignment) {
    double x = 0, y = 0;
    alignment->get_offset(x, y);
    offset.x += x;
    offset.y += y;
  }
  return offset;
}

std::shared_ptr<Alignment> Symbol_draw_helper::get_layer_alignment_(const std::shared_ptr<Symbol_layer>& layer) const {
  if (!layer)
    return nullptr;
  switch (layer->get_symbol_layer_type()) {
    case Symbol_layer_type::marker:
      return static_cast<const Marker_layer&>(*layer).get_alignment();
    case Symbol_layer_type::text:
      return static_cast<const Text_layer&>(*layer).get_alignment();
    case Symbol_layer_type::group:
      return static_cast<const Group_layer&>(*layer).get_alignment();
    default:
      return nullptr;
  }
}

// True means the layer is of a kind that has a box, not that the box has an extent; callers test
// is_empty themselves.
bool Symbol_draw_helper::get_layer_box_(const std::shared_ptr<Symbol_layer>& layer, Geometry::Envelope_2D& box) {
  if (!layer)
    return false;
  switch (layer->get_symbol_layer_type()) {
    case Symbol_layer_type::marker:
      get_marker_layer_box_(std::static_pointer_cast<Marker_layer>(layer), box);
      return true;
    case Symbol_layer_type::text:
      get_text_layer_box_(std::static_pointer_cast<Text_layer>(layer), box);
      return true;
    case Symbol_layer_type::group:
      get_group_layer_box_(std::static_pointer_cast<Group_layer>(layer), box);
      return true;
    default:
      return false;
  }
}

// The box is computed on first use and cached in the layer, already multiplied by the marker's
// resize factor. Without a marker it stays empty and nothing is cached. layer must not be null.
void Symbol_draw_helper::get_marker_layer_box_(const std::shared_ptr<Marker_layer>& layer,
                                               Geometry::Envelope_2D& box) {
  box = layer->get_box();
  if (!box.is_empty())
    return;
  if (const std::shared_ptr<Marker>& marker = layer->get_marker()) {
    box = marker->get_envelope();
    box.scale(marker->get_resize_factor());
    layer->set_box(box);
  }
}

void Symbol_draw_helper::get_text_layer_box_(const std::shared_ptr<Text_layer>& layer, Geometry::Envelope_2D& box) {
  box = layer->get_box();
  if (!box.is_empty())
    return;
  // Empty text is not measured, so its box stays empty and the check repeats on the next call.
  if (!layer->get_text().empty()) {
    box = get_text_box(layer->get_text(), layer->get_font(), layer->get_text_info());
    layer->set_box(box);
  }
}

// The group's box is the union of its children's boxes after alignment, and the offsets of those
// children are set on the way. Children spanning x 0 to 10 and, once moved, 10 to 14 give a group
// of 0 to 14. With a cached box that is not empty, the children are not visited again.
void Symbol_draw_helper::get_group_layer_box_(const std::shared_ptr<Group_layer>& layer, Geometry::Envelope_2D& box) {
  box = layer->get_box();
  if (!box.is_empty())
    return;
  Geometry::Envelope_2D previous;
  for (const std::shared_ptr<Symbol_layer>& child : layer->layers()) {
    Geometry::Envelope_2D child_box;
    if (!get_layer_box_(child, child_box))
      continue;
    const std::shared_ptr<Alignment> alignment = get_layer_alignment_(child);
    if (!previous.is_empty() && !child_box.is_empty() && alignment)
      resolve_alignment_(previous, child_box, alignment);
    // The child's box is already moved here, so both the next sibling and the union see its final
    // position.
    previous = child_box;
    box.merge(child_box);
  }
  layer->set_box(box);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
