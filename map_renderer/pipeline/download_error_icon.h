// The picture a layer gets for a symbol image that cannot be obtained: a
// 32 x 32 RGBA PNG of a red prohibition sign (a ring with a diagonal bar),
// as base64. Generated (scripts/render_download_error_icon.py); a constant,
// read from any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

extern const char* const c_image_download_error_icon;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
