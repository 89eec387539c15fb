/*
 * Manages a symbol's layer list, deep-copies symbols and computes how far a drawn symbol can
 * reach. The reach is estimated from widths, markers and effects without drawing, while the
 * envelope on a given geometry comes from a measuring function installed from outside. Copying
 * appends to the target, so clone starts from a new, empty symbol, and clone_shared puts the
 * result under the shared ownership that get_graphic_envelope needs.
 */
#include "cim_rasterizer/model/symbol.h"

#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/properties/property.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

const char k_layer_index_out_of_range[] = "layer index out of range";
constexpr double k_sqrt_2 = 1.4142135623730951;

// Adds the sides of marker_envelope that lie beyond the origin to envelope.
void add_outer_sides_(Geometry::Envelope_2D& envelope, const Geometry::Envelope_2D& marker_envelope) {
  // Sides are added, not merged: a share of -1..1 with a marker of -3..5 gives -4..6. A marker at
  // 2..6 lies wholly to the right of the origin, so it leaves xmin alone and adds 6 to xmax.
  if (marker_envelope.xmin < 0)
    envelope.xmin += marker_envelope.xmin;
  if (marker_envelope.xmax > 0)
    envelope.xmax += marker_envelope.xmax;
  if (marker_envelope.ymin < 0)
    envelope.ymin += marker_envelope.ymin;
  if (marker_envelope.ymax > 0)
    envelope.ymax += marker_envelope.ymax;
}

}  // namespace

Symbol::~Symbol() = default;

const std::shared_ptr<Symbol_layer>& Symbol::get_layer(unsigned index) const {
  return layers_.at(index, k_layer_index_out_of_range);
}

void Symbol::remove_layer(unsigned index) {
  layers_.remove(index, k_layer_index_out_of_range);
  set_draw_prepared(false);
}

Geometry::Envelope_2D Symbol::get_inflate_envelope() const {
  Geometry::Envelope_2D symbol_share(0, 0, 0, 0);
  inflate_by_effects(symbol_share);
  // Starting from a zero box at the origin keeps the origin inside the result, even without
  // layers.
  Geometry::Envelope_2D result(0, 0, 0, 0);
  for (const std::shared_ptr<Symbol_layer>& layer : layers_) {
    if (!layer)
      continue;
    // A fresh copy per layer keeps one layer's effects and width out of the next layer's share.
    Geometry::Envelope_2D share = symbol_share;
    layer->inflate_by_effects(share);
    const Symbol_layer_type type = layer->get_symbol_layer_type();
    if (type == Symbol_layer_type::stroke) {
      const auto& stroke = static_cast<const Stroke_layer&>(*layer).get_stroke();
      if (stroke) {
        const double width = stroke->get_width();
        // The corner of a square cap lies half the width along and half the width across, so its
        // distance is width / √2: about 2.83 for width 4, against 2 for a round cap.
        const double d = stroke->get_cap_type() == Cap_type::square || stroke->get_join_type() == Join_type::miter
                             ? width / k_sqrt_2
                             : 0.5 * width;
        share.inflate(d, d);
      }
    } else if (type == Symbol_layer_type::marker) {
      const auto& markers = static_cast<const Marker_layer&>(*layer);
      if (const auto& placement = markers.get_marker_placement()) {
        const double p = placement->get_inflate_size();
        share.inflate(p, p);
      }
      if (const auto& marker = markers.get_marker()) {
        // The marker's envelope is already moved by its offset; inflating by
        // the offset again only over-covers, which a reach may do.
        Geometry::Envelope_2D marker_envelope = marker->get_envelope();
        marker_envelope.inflate(marker->get_offset_x(), marker->get_offset_y());
        add_outer_sides_(share, marker_envelope);
      }
    }
    // Comparisons with an empty share's NaN sides fail, leaving result as is.
    if (share.xmin < result.xmin)
      result.xmin = share.xmin;
    if (share.ymin < result.ymin)
      result.ymin = share.ymin;
    if (share.xmax > result.xmax)
      result.xmax = share.xmax;
    if (share.ymax > result.ymax)
      result.ymax = share.ymax;
  }
  return result;
}

namespace {

// Written once during static initialisation, read from then on.
Symbol::Graphic_envelope_measure g_graphic_envelope_measure = nullptr;

}  // namespace

void Symbol::set_graphic_envelope_measure(Graphic_envelope_measure measure) { g_graphic_envelope_measure = measure; }

Geometry::Envelope_2D Symbol::get_graphic_envelope(const std::shared_ptr<Geometry::Geometry>& geometry) const {
  // Taken before the check below, so an unowned symbol throws whether or not a measure is
  // installed.
  std::shared_ptr<const Symbol> self = shared_from_this();
  // Measuring means drawing the symbol with the envelope draw helper, which
  // the draw traversal brings; without it nothing is measured.
  if (g_graphic_envelope_measure == nullptr) return Geometry::Envelope_2D();
  return g_graphic_envelope_measure(self, geometry);
}

void Symbol::copy_to(Symbol& target) const {
  if (&target == this)
    return;
  target.append_effect_clones_(*this);
  // An empty entry is appended as an empty entry, so the copied layers keep their relative
  // positions.
  for (const std::shared_ptr<Symbol_layer>& layer : layers_)
    target.layers_.append(layer ? std::shared_ptr<Symbol_layer>(layer->clone()) : std::shared_ptr<Symbol_layer>());
  target.alignments_resolved_ = alignments_resolved_;
}

Symbol* Symbol::clone() const {
  // The unique_ptr frees the half-made copy if copy_to throws.
  std::unique_ptr<Symbol> copy(new Symbol());
  copy_to(*copy);
  return copy.release();
}

std::shared_ptr<Symbol> clone_shared(const Symbol& symbol) { return std::shared_ptr<Symbol>(symbol.clone()); }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
