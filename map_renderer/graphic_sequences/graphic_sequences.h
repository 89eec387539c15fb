// What the simple symbols' GPU sequences take from the graphic they draw and
// from the graphic buffer they are built for. Called on the builder thread;
// the textures manager guards itself.
#pragma once

#include <functional>
#include <memory>
#include <tuple>

namespace Kaldo_pelltide {
namespace Geometry {
struct Point_2D;
}
namespace Map_renderer {

class Graphic;
class Graphic_buffer;
class Line_symbol;
class Multi_sequence;
class Sequence;
class Sequence_name;
class Textures_manager;
class Vector_pipeline;

namespace Graphic_sequences {

// Whether the graphic is selected and shows its selection as a halo (the
// default selection draw mode).
bool selected_with_halo(const Graphic& graphic);
// The draw-order key of a sequence of the graphic: its draw index, its
// identifier and the sub-order (1 a symbol's own sequence, 2 a fill's outline).
std::tuple<int, int, short> z_order(const Graphic& graphic, short sub_order);
// Shows the sequence when the graphic is visible and inside the current time
// extent, hides it otherwise, and applies the graphic's opacity below 255.
void follow_graphic(Sequence& sequence, const Graphic& graphic);
// A marker's sequence before its glyphs go in: indexed unless the buffer
// (when given) draws without indices, not scale dependent, turned with the
// map or with the screen, shown as the graphic is.
void set_up_marker(Sequence& sequence, const Graphic_buffer* buffer, const Graphic& graphic, bool map_aligned);
// After its glyphs: the graphic's scale factor about the pivot (pixels) and
// its opacity below 255.
void finish_marker(Sequence& sequence, const Graphic& graphic, const Geometry::Point_2D& pivot);
// The buffer's pipeline, empty once the pipeline is gone.
std::shared_ptr<Vector_pipeline> pipeline_of(const Graphic_buffer& buffer);
// Its textures manager, empty once the pipeline is gone.
std::shared_ptr<Textures_manager> textures_of(const Graphic_buffer& buffer);

// Whether a fill's outline draws a line: it is set and, for a simple line,
// not of the null style (another line class has none).
bool draws_outline(const std::shared_ptr<Line_symbol>& outline);

// Redoes a fill's outline, stored under name, after a scale change: an
// outline that is not scale dependent stays; without one nothing happens
// unless the graphic is selected with a halo. A fresh outline (from make;
// null for none) gives its vertices to the existing one, or joins the
// buffer and the set when there was none; an existing one that is no longer
// drawn leaves both.
void refresh_outline(const std::shared_ptr<Graphic_buffer>& buffer, Multi_sequence& current, const Sequence_name& name,
                     const Graphic& graphic, const std::function<std::shared_ptr<Sequence>()>& make);

}  // namespace Graphic_sequences

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
