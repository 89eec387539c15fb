// Canvas_layer::Render_properties::Image_sandwich: the per-layer images of
// one render pass, one slice per layer of the canvas drawable (bottom
// first), stacked, merged and flattened into the one image the drawable
// shows. Workers store slices; the pulse thread makes sandwiches and moves
// slice opacities and finished marks in merges. Every slice access is under
// the sandwich mutex; pixel scaling and copies happen before it is taken.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/canvas/canvas_layer.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace Map_renderer {

class Canvas_layer::Render_properties::Image_sandwich {
 public:
  // One layer's image of the pass. Pending: no image or a partial one, and
  // not finished. Final: an image that is not partial.
  struct Slice {
    // Already multiplied by opacity.
    std::shared_ptr<SkBitmap> image;
    // The layer's opacity times its group opacity.
    float opacity = 1.0f;
    // An intermediate result of progressive drawing.
    bool partial = false;
    // No image and none needed (nothing drawn, not drawn, merged below).
    bool finished = false;
    // The next partial image is stored, not published.
    bool skip_next_partial = false;

    // With an image: stores it as partial or final. With none: finished.
    void set_image(std::shared_ptr<SkBitmap> bitmap, bool is_partial);
    bool pending() const { return !finished && (!image || partial); }
    bool final_image() const { return image && !partial; }
  };

  // Requires: width, height >= 0. Every slice pending, opacity 1.
  Image_sandwich(int width, int height, std::size_t slice_count);
  ~Image_sandwich();
  Image_sandwich(const Image_sandwich&) = delete;
  Image_sandwich& operator=(const Image_sandwich&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t slice_count() const { return slice_count_; }
  // A copy of slice index (for readers that must not hold the mutex).
  // Requires: index < slice_count().
  Slice slice(std::size_t index) const;
  void set_slice_opacity(std::size_t index, float opacity);
  bool skip_next_partial(std::size_t index) const;
  // True once no slice is pending; stays true.
  bool complete() const;

  // Stores a layer's image (none: finished) scaled by the slice opacity, in
  // place for a final image, into a copy for a partial one (whose bitmap the
  // worker keeps drawing in), merges runs of final slices and returns how
  // many slices are still pending. Partial stores take turns between slices
  // (skip_next_partial). Throws Common::Exception "Failed to allocate bitmap
  // pixels." when a copy cannot be made.
  int set_image_slice(std::shared_ptr<SkBitmap> image, std::size_t index, bool partial);
  // The one image of the pass so far: the merged image of a complete
  // sandwich, the only image when one slice has one (not copied), a new
  // image with every slice image drawn in slice order when several have,
  // none when none has. Throws as set_image_slice.
  std::shared_ptr<SkBitmap> get_flattened_image() const;

 private:
  // Composites each run of final slices into its lowest slice (finished
  // slices between them do not break a run); the pending count.
  int merge_ajacent_() PELLTIDE_REQUIRES(mutex_);

  // Set once in the constructor.
  const int width_;
  const int height_;
  const std::size_t slice_count_;

  mutable Common::Mutex mutex_;
  std::vector<Slice> slices_ PELLTIDE_GUARDED_BY(mutex_);
  bool complete_ PELLTIDE_GUARDED_BY(mutex_) = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
