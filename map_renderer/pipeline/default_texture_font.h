// The document of the built-in texture font "Sys_default": metrics, the 95
// printable ASCII characters (codes 32 to 126) with their rectangles, anchors
// and advances, and a 2048 x 40 PNG atlas as base64. Every shared atlas
// carries it. Generated (scripts/render_default_texture_font.sh); a constant,
// read from any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

extern const char* const c_default_texfont_json;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
