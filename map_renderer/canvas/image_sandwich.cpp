/*
 * Collects one image per layer for a render pass and reduces them to a single picture.
 * set_image_slice applies the layer opacity outside the mutex, stores the result and lets
 * merge_ajacent_ composite neighbouring final slices, returning how many are still pending.
 * get_flattened_image can be called at any stage and draws together whatever images remain. An
 * opacity counts only at the moment of storing, so set_slice_opacity has to come before the store
 * it is meant for.
 */
#include "map_renderer/canvas/image_sandwich.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/exception.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Sandwich = Canvas_layer::Render_properties::Image_sandwich;

const char k_image_sandwich_allocation_failure[] = "Failed to allocate bitmap pixels.";

// A new 32-bit bitmap of the size; throws when its pixels cannot be had.
std::shared_ptr<SkBitmap> image_sandwich_new_bitmap(int width, int height, const char* where) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  // Throwing here spares callers a check for missing pixels.
  if (!bitmap->allocPixels()) Common::throw_exception(k_image_sandwich_allocation_failure, where);
  return bitmap;
}

// Premultiplied pixels times k / 256, every byte alike.
void image_sandwich_scale(const std::uint8_t* from, std::uint8_t* to, std::size_t size, unsigned k) {
  // Scaling colour and alpha alike keeps the pixels premultiplied. With k = 127 a byte of 200
  // becomes 25400 >> 8 = 99. Each byte is read before it is written, so from and to may be the
  // same buffer.
  for (std::size_t i = 0; i < size; ++i) to[i] = static_cast<std::uint8_t>((from[i] * k) >> 8);
}

}  // namespace

// Opacity and the skip flag survive either way; storing an image also takes back an earlier
// finished mark.
void Sandwich::Slice::set_image(std::shared_ptr<SkBitmap> bitmap, bool is_partial) {
  if (bitmap) {
    image = std::move(bitmap);
    partial = is_partial;
    finished = false;
  } else {
    image.reset();
    partial = false;
    finished = true;
  }
}

Sandwich::Image_sandwich(int width, int height, std::size_t slice_count)
    : width_(width), height_(height), slice_count_(slice_count), slices_(slice_count) {}

Sandwich::~Image_sandwich() = default;

// The copy shares its bitmap with the stored slice; only the pointer is duplicated. A bad index
// throws std::out_of_range.
Sandwich::Slice Sandwich::slice(std::size_t index) const {
  Common::Mutex_lock guard(mutex_);
  return slices_.at(index);
}

void Sandwich::set_slice_opacity(std::size_t index, float opacity) {
  Common::Mutex_lock guard(mutex_);
  slices_.at(index).opacity = opacity;
}

bool Sandwich::skip_next_partial(std::size_t index) const {
  Common::Mutex_lock guard(mutex_);
  return slices_.at(index).skip_next_partial;
}

bool Sandwich::complete() const {
  Common::Mutex_lock guard(mutex_);
  return complete_;
}

// A failed copy throws before anything is stored, so the slice keeps its former image.
int Sandwich::set_image_slice(std::shared_ptr<SkBitmap> image, std::size_t index, bool partial) {
  static const char where[] =
      "int Kaldo_pelltide::Map_renderer::Canvas_layer::Render_properties::Image_sandwich::set_image_slice("
      "std::shared_ptr<SkBitmap>, std::size_t, bool)";
  float opacity = 1.0f;
  {
    Common::Mutex_lock guard(mutex_);
    opacity = slices_.at(index).opacity;
  }
  if (image && !image->isNull()) {
    const std::size_t size = image->getSize();
    const auto* pixels = static_cast<const std::uint8_t*>(image->getPixels());
    if (opacity < 1) {
      // Truncates: opacity 0.5 gives 127, which turns a byte of 255 into 126. Opacity must not be
      // negative. Exactly 1 skips this branch and leaves the pixels as they are.
      const unsigned k = static_cast<std::uint16_t>(opacity * 255);
      if (partial) {
        auto copy = image_sandwich_new_bitmap(image->width(), image->height(), where);
        image_sandwich_scale(pixels, static_cast<std::uint8_t*>(copy->getPixels()), std::min(size, copy->getSize()), k);
        image = std::move(copy);
      } else {
        // Overwrites the caller's bitmap, so whoever drew a final image must be finished with it.
        image_sandwich_scale(pixels, static_cast<std::uint8_t*>(image->getPixels()), size, k);
      }
    } else if (partial) {
      auto copy = image_sandwich_new_bitmap(image->width(), image->height(), where);
      std::memcpy(copy->getPixels(), pixels, std::min(size, copy->getSize()));
      image = std::move(copy);
    }
  }
  Common::Mutex_lock guard(mutex_);
  slices_.at(index).set_image(std::move(image), partial);
  const int pending = merge_ajacent_();
  if (pending == 0) complete_ = true;
  if (partial) {
    // Partial stores alternate. With slices 0 and 1, a partial for 0 flags 1; the next partial for
    // 1 merely clears that flag; a further one for 1 then flags 0.
    if (slices_[index].skip_next_partial) {
      slices_[index].skip_next_partial = false;
    } else {
      for (std::size_t i = 0; i < slices_.size(); ++i) {
        if (i != index) slices_[i].skip_next_partial = true;
      }
    }
  }
  return pending;
}

// Walks from the bottom up, drawing each final slice into the first of its run. For final,
// finished, final, pending, final, slice 2 is drawn into slice 0 and marked finished, slice 4
// starts a new run, and 1 is returned.
int Sandwich::merge_ajacent_() {
  Slice* accumulator = nullptr;
  std::unique_ptr<SkCanvas> canvas;
  int pending = 0;
  for (Slice& slice : slices_) {
    if (slice.final_image()) {
      if (accumulator == nullptr) {
        accumulator = &slice;
        canvas.reset();
      } else {
        if (!canvas) canvas = std::make_unique<SkCanvas>(*accumulator->image);
        canvas->drawBitmap(*slice.image, 0, 0);
        // Marked finished so that its pixels, now in the accumulator, are not drawn a second time.
        slice.set_image(nullptr, false);
      }
    } else if (slice.pending()) {
      // A pending layer ends the run, because its image must still go between those below and
      // those above it.
      accumulator = nullptr;
      canvas.reset();
      ++pending;
    }
  }
  return pending;
}

std::shared_ptr<SkBitmap> Sandwich::get_flattened_image() const {
  static const char where[] =
      "std::shared_ptr<SkBitmap> Kaldo_pelltide::Map_renderer::Canvas_layer::Render_properties::Image_sandwich::"
      "get_flattened_image() const";
  Common::Mutex_lock guard(mutex_);
  const Slice* only = nullptr;
  int count = 0;
  for (const Slice& slice : slices_) {
    if (!slice.image) continue;
    // With nothing pending, all final slices form a single run, so the first image found is the
    // whole picture.
    if (complete_) return slice.image;
    if (count++ == 0) only = &slice;
  }
  if (count <= 1) return only != nullptr ? only->image : nullptr;
  auto flat = image_sandwich_new_bitmap(width_, height_, where);
  SkCanvas canvas(*flat);
  for (const Slice& slice : slices_) {
    if (slice.image) canvas.drawBitmap(*slice.image, 0, 0);
  }
  return flat;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
