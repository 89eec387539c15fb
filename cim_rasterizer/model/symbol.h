// Symbol: the root of the CIM symbol model, an ordered list of symbol-level
// geometric effects and an ordered list of layers drawn in order (a later
// layer over an earlier one). Point, line, polygon and text symbols are all
// this class. Symbols travel as std::shared_ptr (the self-reference that
// get_graphic_envelope needs is set when one first owns it); the lists share
// their elements. No locks: read from several threads only while nobody
// modifies the symbol.
#pragma once

#include <atomic>
#include <memory>

#include "cim_rasterizer/model/effect_list.h"
#include "cim_rasterizer/model/shared_list.h"
#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Cim_rasterizer {

class Symbol_layer;

class Symbol : public Effect_list, public std::enable_shared_from_this<Symbol> {
 public:
  Symbol() = default;
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;
  ~Symbol();

  // The layer list, as the effect list (Effect_list) with the message
  // "layer index out of range".
  unsigned get_layer_count() const { return layers_.size(); }
  const std::shared_ptr<Symbol_layer>& get_layer(unsigned index) const;
  // Changing the layers makes the next draw prepare the symbol again.
  void add_layer(std::shared_ptr<Symbol_layer> layer) {
    layers_.append(std::move(layer));
    set_draw_prepared(false);
  }
  void insert_layer(unsigned index, std::shared_ptr<Symbol_layer> layer) {
    layers_.insert(index, std::move(layer));
    set_draw_prepared(false);
  }
  void remove_layer(unsigned index);
  void remove_layers() {
    layers_.clear();
    set_draw_prepared(false);
  }
  /// The layers in drawing order, for range loops (entries may be empty).
  const Shared_list<Symbol_layer>& layers() const { return layers_; }

  /// Set once by the traversal when it has resolved the layer alignments.
  bool get_alignments_resolved() const { return alignments_resolved_; }
  void set_alignments_resolved(bool resolved) {
    alignments_resolved_ = resolved;
    if (!resolved)
      set_draw_prepared(false);
  }

  /// Whether a top-level draw has filled the layers' caches and resolved the
  /// alignments (acquire): a draw that sees true reads what that preparation
  /// wrote without taking the preparation lock. Set (release) by the draw
  /// traversal once preparation is complete; a copy starts unprepared.
  bool get_draw_prepared() const { return draw_prepared_.load(std::memory_order_acquire); }
  void set_draw_prepared(bool prepared) { draw_prepared_.store(prepared, std::memory_order_release); }

  /// How far, in points around the symbol's anchor, the drawn symbol can
  /// reach; contains the origin. The symbol's effects inflate every layer's
  /// share, each layer's effects its own; a stroke adds its half width (w/√2
  /// for square caps or miter joins), a marker layer its placement's inflate
  /// size and the sides of its marker's envelope (moved by the marker offset)
  /// that lie beyond the origin.
  Geometry::Envelope_2D get_inflate_envelope() const;
  /// The envelope the symbol covers when drawn on geometry, measured by the
  /// envelope draw helper (in the geometry's units; markers in points about
  /// their placement points). Throws std::bad_weak_ptr when no shared pointer
  /// owns this symbol. The helper comes with the draw traversal, which
  /// installs it at start-up; a program without the traversal measures the
  /// empty envelope.
  Geometry::Envelope_2D get_graphic_envelope(const std::shared_ptr<Geometry::Geometry>& geometry) const;

  /// How get_graphic_envelope measures: set once, before threads start, by
  /// the draw floor (the model lies below it and cannot name it).
  using Graphic_envelope_measure = Geometry::Envelope_2D (*)(const std::shared_ptr<const Symbol>& symbol,
                                                             const std::shared_ptr<Geometry::Geometry>& geometry);
  static void set_graphic_envelope_measure(Graphic_envelope_measure measure);

  /// Appends clones of this symbol's effects and layers to target's (target's
  /// own stay in front) and copies the alignments-resolved flag.
  void copy_to(Symbol& target) const;
  /// A deep copy sharing nothing with this symbol, owned by the caller, who
  /// wraps it in a shared pointer at once (clone_shared does).
  Symbol* clone() const;

 private:
  Shared_list<Symbol_layer> layers_;
  bool alignments_resolved_ = false;
  std::atomic<bool> draw_prepared_{false};
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
