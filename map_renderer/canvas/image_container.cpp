// Image_drawable::Image_container: cutting images into 256-pixel chunks,
// merging redrawn chunks, disposing of chunks and drawing them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "hal/resources/texture.h"
#include "hal/resources/texture_desc.h"
#include "hal/renderers/tex_quad_shader_program.h"
#include "map_renderer/canvas/image_drawable.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Container = Image_drawable::Image_container;

// A new chunk fades in over this many seconds.
constexpr double k_image_container_fade_seconds = 0.25;

Geometry::Point_2D image_container_centre(const Geometry::Envelope_2D& e) {
  return Geometry::Point_2D((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
}

}  // namespace

// Turns the chunk's pixels into a texture the first time it is drawn; later calls return at once.
// A chunk holds its bitmap until the upload succeeds, then only the texture, so a failed creation
// can be tried again at the next draw.
bool Container::Chunk::texturize(const std::shared_ptr<HAL::Device>& device) {
  if (texture) return true;
  if (!bitmap) return false;
  HAL::Texture_desc desc;
  desc.texture_type = 1;
  desc.pixel_format = Graphics_abstraction::Pixel_format::b8g8r8a8;
  desc.usage = 1;
  desc.wrap_mode = Graphics_abstraction::Texture_wrap_mode::clamp;
  desc.mipmap_mode = Graphics_abstraction::Texture_mipmap_mode::none;
  desc.sampling_mode = Graphics_abstraction::Texture_sampling_mode::linear;
  // Row 0 of the bitmap is the chunk's north edge, as the quad program reads it.
  desc.flip_on_upload = false;
  desc.width = bitmap->width();
  desc.height = bitmap->height();
  std::shared_ptr<HAL::Texture> made = HAL::Texture::create(device, bitmap, desc);
  if (!made) return false;
  texture = std::move(made);
  bitmap.reset();
  return true;
}

std::shared_ptr<Container> Container::create(const Geometry::Envelope_2D& envelope, double resolution,
                                             float fade_start, const std::shared_ptr<Image_container>& old) {
  auto container = std::make_shared<Image_container>(envelope, resolution, fade_start);
  // Chunks are moved out of the old container, not shared with it, so the old one loses those that
  // fall inside the new envelope.
  if (old) container->push_chunks_(*old);
  return container;
}

Container::Image_container(const Geometry::Envelope_2D& envelope, double resolution, float fade_start)
    : envelope_(envelope), resolution_(resolution), fade_start_(fade_start) {}

// Derives the grid key from the centre, not a corner, so small shifts in an envelope don't change
// the cell. At resolution 2 a cell is 512 units wide; a chunk from 1024 to 1536 has its centre at
// 1280, which gives 2.5 and so column 3.
bool Container::index_of(const Geometry::Envelope_2D& envelope, Chunk_index& index) const {
  const double unit = k_chunk_size * resolution_;
  const Geometry::Point_2D c = image_container_centre(envelope);
  const double column = std::ceil(c.x / unit);
  const double row = std::ceil(c.y / unit);
  // Far from the origin at a fine resolution (or from a host's huge
  // envelope) the grid has no 32-bit key: such a chunk is not made.
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  // Written as a negated range test so that NaN, for which each comparison is false, is refused
  // too. The casts below would be undefined for values out of range.
  if (!(column >= low && column <= high && row >= low && row <= high)) return false;
  index = Chunk_index{static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)};
  return true;
}

void Container::push_chunks_(Image_container& old) {
  for (auto it = old.chunks_.begin(); it != old.chunks_.end();) {
    if (envelope_.contains(image_container_centre(it->second->envelope))) {
      // The key is carried over unchanged. Keys depend on the resolution, so they match later
      // lookups only if both containers have the same one. Chunks left behind stay in the old
      // container, where dispose_chunks can still release their textures.
      chunks_.emplace(it->first, std::move(it->second));
      it = old.chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

void Container::dispose_chunks(Layer_host* map, const Geometry::Envelope_2D& keep) {
  // Without a map there is no queue to take the textures, so nothing is dropped.
  if (map == nullptr) return;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    // An empty keep envelope means that all chunks go; otherwise a chunk stays if its centre lies
    // inside.
    if (!keep.is_empty() && keep.contains(image_container_centre(it->second->envelope))) {
      ++it;
      continue;
    }
    if (it->second->texture) map->queue_for_release(it->second->texture);
    it = chunks_.erase(it);
  }
  if (keep.is_empty()) {
    envelope_.set_empty();
  } else {
    envelope_.intersect(keep);
  }
}

// Copies one chunk from the bitmap, with x0, y0 as its top left pixel; both must lie inside the
// bitmap, or the copy sizes go negative. The four bytes per pixel rely on the callers' ARGB_8888
// check. Returns null if the pixels can't be allocated.
std::shared_ptr<Container::Chunk> Container::cut_(const SkBitmap& bitmap, const Geometry::Point_2D& origin, int x0,
                                                   int y0) const {
  auto chunk = std::make_shared<Chunk>();
  const double r = resolution_;
  chunk->envelope.xmin = origin.x + x0 * r;
  chunk->envelope.xmax = chunk->envelope.xmin + k_chunk_size * r;
  // Rows count down from the north while origin is the south-west corner, so y is flipped. For a
  // bitmap 600 high at resolution 2 with origin.y 0, row 0 gives 688 to 1200; row 512 gives -336
  // to 176, with only 88 rows of image in it.
  chunk->envelope.ymin = origin.y + (bitmap.height() - y0 - k_chunk_size) * r;
  chunk->envelope.ymax = chunk->envelope.ymin + k_chunk_size * r;
  auto pixels = std::make_shared<SkBitmap>();
  pixels->setConfig(SkBitmap::kARGB_8888_Config, k_chunk_size, k_chunk_size);
  if (!pixels->allocPixels()) return nullptr;
  // allocPixels zeroes: the parts outside the image stay transparent.
  const int rows = std::min(k_chunk_size, bitmap.height() - y0);
  const std::size_t bytes = 4 * std::size_t(std::min(k_chunk_size, bitmap.width() - x0));
  for (int y = 0; y < rows; ++y) std::memcpy(pixels->getAddr(0, y), bitmap.getAddr(x0, y0 + y), bytes);
  chunk->bitmap = std::move(pixels);
  return chunk;
}

bool Container::create_chunks(const SkBitmap& bitmap, const Geometry::Point_2D& origin) {
  if (bitmap.config() == SkBitmap::kARGB_8888_Config && !bitmap.drawsNothing()) {
    for (int y0 = 0; y0 < bitmap.height(); y0 += k_chunk_size) {
      for (int x0 = 0; x0 < bitmap.width(); x0 += k_chunk_size) {
        std::shared_ptr<Chunk> chunk = cut_(bitmap, origin, x0, y0);
        if (!chunk) {
          // Chunks cut before the failed allocation are kept, and the result tells whether there
          // are any.
          pending_slices_ = 0;
          return !chunks_.empty();
        }
        Chunk_index key;
        if (!index_of(chunk->envelope, key)) continue;
        chunk->fader.reset(Fader::fade_in, 1.0f, k_image_container_fade_seconds);
        chunk->fader.start();
        chunk->pending = 0;
        // emplace doesn't overwrite, so a chunk already held under this key, such as one taken
        // over from an old container, stays.
        chunks_.emplace(key, std::move(chunk));
      }
    }
  }
  pending_slices_ = 0;
  return !chunks_.empty();
}

bool Container::merge_chunks(Layer_host* map, const SkBitmap& bitmap, const Geometry::Point_2D& origin,
                             const std::vector<Geometry::Envelope_2D>& envelopes, std::int32_t pending) {
  constexpr int half = k_chunk_size / 2;
  if (bitmap.config() == SkBitmap::kARGB_8888_Config && !bitmap.drawsNothing()) {
    // Only tiles whose centre lies inside the bitmap are merged, unlike in create_chunks. A width
    // of 600 gives two columns, as 512 + 128 is past the edge; a width of 700 gives three.
    for (int y0 = 0; y0 + half < bitmap.height(); y0 += k_chunk_size) {
      for (int x0 = 0; x0 + half < bitmap.width(); x0 += k_chunk_size) {
        const double r = resolution_;
        // Must stay the same arithmetic as in cut_, so that the key found here fits the chunk cut
        // below. Working it out first avoids copying pixels for tiles that are then skipped.
        const Geometry::Envelope_2D tile(origin.x + x0 * r, origin.y + (bitmap.height() - y0 - k_chunk_size) * r,
                                         origin.x + (x0 + k_chunk_size) * r, origin.y + (bitmap.height() - y0) * r);
        const Geometry::Point_2D c = image_container_centre(tile);
        // Only tiles centred in one of the redrawn envelopes are touched; an empty list changes no
        // chunk.
        if (std::none_of(envelopes.begin(), envelopes.end(),
                         [&c](const Geometry::Envelope_2D& e) { return e.contains(c); })) {
          continue;
        }
        Chunk_index key;
        if (!index_of(tile, key)) continue;
        bool replaces = false;
        auto found = chunks_.find(key);
        if (found != chunks_.end()) {
          // A lower pending count marks the more complete image, so a chunk at 2 is kept against
          // an incoming 3 but replaced by a 2 or a 0. Without a map the old texture couldn't be
          // queued for release, so the old chunk stays.
          if (found->second->pending < pending || map == nullptr) continue;
          if (found->second->texture) map->queue_for_release(found->second->texture);
          chunks_.erase(found);
          replaces = true;
        }
        std::shared_ptr<Chunk> chunk = cut_(bitmap, origin, x0, y0);
        if (!chunk) return false;
        // A replacement or a partial result starts at full opacity, so an area already showing an
        // image doesn't fade out and in again; only a new, finished chunk starts from fade_start_.
        chunk->fader.reset(Fader::fade_in, replaces || pending > 0 ? 1.0f : fade_start_,
                           k_image_container_fade_seconds);
        chunk->fader.start();
        chunk->pending = pending;
        chunks_.emplace(key, std::move(chunk));
      }
    }
  }
  pending_slices_ = pending;
  return !chunks_.empty();
}

// An empty container counts as faded in.
bool Container::faded_in() const {
  return std::all_of(chunks_.begin(), chunks_.end(),
                     [](const Chunk_map::value_type& entry) { return entry.second->fader.alpha() >= 1.0f; });
}

bool Container::draw(const std::shared_ptr<HAL::Device>& device, HAL::Tex_quad_shader_program& program,
                     const Display_properties& display, Graphics_abstraction::Texture_sampling_mode sampling) {
  if (chunks_.empty()) return false;
  Geometry::Point_2D lower_left;
  Geometry::Point_2D upper_right;
  display.query_north_aligned_visible_bounds(lower_left, upper_right);
  const Geometry::Envelope_2D view(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
  const Geometry::Point_2D& o = display.world_origin();
  bool fading = false;
  for (const auto& entry : chunks_) {
    Chunk& chunk = *entry.second;
    // The fader advances before the visibility test, so chunks outside the view finish their fade
    // too and don't keep the result true.
    chunk.fader.step();
    if (chunk.fader.alpha() < 1.0f) fading = true;
    if (!chunk.envelope.is_intersecting(view) || !chunk.texturize(device)) continue;
    const Geometry::Envelope_2D& e = chunk.envelope;
    // Corners are made relative to the world origin while still in double precision, in the order
    // south-west, north-west, south-east, north-east.
    const double corners[8] = {e.xmin - o.x, e.ymin - o.y, e.xmin - o.x, e.ymax - o.y,
                               e.xmax - o.x, e.ymin - o.y, e.xmax - o.x, e.ymax - o.y};
    program.draw_quad(device, chunk.texture, chunk.fader.alpha(), sampling, corners);
  }
  // True means at least one chunk is still below full opacity, so a further frame is needed to
  // complete the fade.
  return fading;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
