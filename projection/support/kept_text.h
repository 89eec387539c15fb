#pragma once
// Texts kept for the life of the process, for settings whose text is handed
// out while another thread may set them again: a pointer once returned
// stays readable and unchanged. Equal texts share one copy. Any thread.

#include <cstddef>

namespace Kaldo_pelltide {
namespace Projection {

// The kept copy of text (null as empty) cut to limit - 1 characters
// (limit >= 1); null when memory runs out.
const char* kept_text(const char* text, size_t limit) noexcept;

}  // namespace Projection
}  // namespace Kaldo_pelltide
