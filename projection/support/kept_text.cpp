#include "projection/support/kept_text.h"

#include <cstdlib>
#include <cstring>

#include "projection/support/engine_mutex.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// One kept text; the list only grows, and nothing in it is ever freed.
struct Kept_ {
  Kept_* next;
  char text[1];  // the text and its NUL, allocated beyond the struct
};

Engine_mutex kept_lock_;
Kept_* kept_ PELLTIDE_GUARDED_BY(kept_lock_) = nullptr;

}  // namespace

const char* kept_text(const char* text, size_t limit) noexcept {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  if (length >= limit) length = limit - 1;
  Engine_lock lock(kept_lock_);
  for (const Kept_* k = kept_; k != nullptr; k = k->next)
    if (std::strncmp(k->text, text, length) == 0 && k->text[length] == '\0') return k->text;
  auto* k = static_cast<Kept_*>(std::malloc(sizeof(Kept_) + length));
  if (k == nullptr) return nullptr;
  std::memcpy(k->text, text, length);
  k->text[length] = '\0';
  k->next = kept_;
  kept_ = k;
  return k->text;
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
