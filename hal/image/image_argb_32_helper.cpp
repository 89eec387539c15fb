/*
 * Filters 32-bit bitmaps with a box mean or a maximum, treating each row and column as a ring. A
 * two-dimensional filter is split into an x pass and a y pass, and both are expressed as a Line,
 * so one routine per filter serves both directions. The public methods take one of two routes:
 * two_passes sets up the destination itself and reports success, while checked_pass needs a
 * matching destination and silently does nothing otherwise. Both routes check for pixels first,
 * since the line routines divide by the line length, and both keep source and destination storage
 * apart while a pass runs.
 */
#include "hal/image/image_argb_32_helper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// A line of n elements, each `width` bytes, `stride` bytes apart. The x pass
// runs along each row (elements are pixels); the y pass runs once down the
// whole image with whole rows as elements, so both passes walk memory row by
// row.
struct Line {
  const std::uint8_t* source;
  std::uint8_t* destination;
  std::size_t source_stride;
  std::size_t destination_stride;
  // Must be at least 1: wrap and the window arithmetic divide by it.
  std::int64_t n;
  std::size_t width;
};

// C++ remainders take the sign of the dividend, so a negative result needs n added: for n = 5, -3
// gives -3 and then 2, and -7 gives -2 and then 3.
std::int64_t wrap(std::int64_t i, std::int64_t n) {
  const std::int64_t r = i % n;
  return r < 0 ? r + n : r;
}

// Mean of each byte over the window, from running sums. A window longer than
// the line holds whole turns of it, counted once each.
void blur_line(const Line& line, std::int64_t radius, std::vector<std::uint64_t>& sums) {
  const std::int64_t n = line.n;
  // With n = 5 and radius 3 the window is 7: one whole turn plus a rest of 2. For element 0 it
  // covers -3 to 3, which is all five elements once and elements 2 and 3 a second time.
  const std::int64_t window = 2 * radius + 1;
  const std::uint64_t turns = std::uint64_t(window / n);
  const std::int64_t rest = window % n;
  // The vector is reused from line to line, so it must be zeroed here. The sums need 64 bits: at
  // radius 2^24 a window of 255s adds up to about 8.6 billion.
  sums.assign(line.width, 0);
  auto element = [&line](std::int64_t j) { return line.source + std::size_t(j) * line.source_stride; };
  if (turns != 0)
    for (std::int64_t j = 0; j < n; ++j) {
      const std::uint8_t* p = element(j);
      for (std::size_t k = 0; k < line.width; ++k) sums[k] += turns * p[k];
    }
  // The oldest element of the first window. The leftover part is summed from here, and the same
  // index is the first to be subtracted when the window slides.
  std::int64_t leave = wrap(-radius, n);
  for (std::int64_t t = 0, j = leave; t < rest; ++t, j = j + 1 == n ? 0 : j + 1) {
    const std::uint8_t* p = element(j);
    for (std::size_t k = 0; k < line.width; ++k) sums[k] += p[k];
  }
  std::int64_t enter = wrap(radius + 1, n);
  const std::uint64_t divisor = std::uint64_t(window);
  for (std::int64_t i = 0; i < n; ++i) {
    std::uint8_t* out = line.destination + std::size_t(i) * line.destination_stride;
    const std::uint8_t* in = element(enter);
    const std::uint8_t* out_of = element(leave);
    for (std::size_t k = 0; k < line.width; ++k) {
      // The mean is written before the window slides on to the next element. A lone 255 in a line
      // of zeros with radius 1 becomes 255 / 3 = 85 in three places.
      out[k] = std::uint8_t(sums[k] / divisor);
      // Both values come from the source, which is why the destination must be separate storage:
      // an element already overwritten would be subtracted with a value that was never added.
      sums[k] = sums[k] + in[k] - out_of[k];
    }
    enter = enter + 1 == n ? 0 : enter + 1;
    leave = leave + 1 == n ? 0 : leave + 1;
  }
}

// Maximum of each byte over the window; a window as long as the line or
// longer sees all of it.
void dilate_line(const Line& line, std::int64_t radius) {
  const std::int64_t n = line.n;
  // Capping at n avoids visiting an element twice. Unlike the blur, the work per element grows
  // with the radius, up to this cap.
  const std::int64_t window = std::min<std::int64_t>(2 * radius + 1, n);
  const std::int64_t first = window == n ? 0 : -radius;
  for (std::int64_t i = 0; i < n; ++i) {
    std::uint8_t* out = line.destination + std::size_t(i) * line.destination_stride;
    // With n = 10 and radius 2, element 0 starts at wrap(-2) = 8 and reads 8, 9, 0, 1, 2. A full
    // window starts at 0 for every element, as the order does not affect a maximum.
    const std::int64_t start = window == n ? first : wrap(i + first, n);
    std::memcpy(out, line.source + std::size_t(start) * line.source_stride, line.width);
    for (std::int64_t t = 1, j = start + 1 == n ? 0 : start + 1; t < window; ++t, j = j + 1 == n ? 0 : j + 1) {
      const std::uint8_t* p = line.source + std::size_t(j) * line.source_stride;
      for (std::size_t k = 0; k < line.width; ++k) out[k] = std::max(out[k], p[k]);
    }
  }
}

bool is_32_bit_with_pixels(const SkBitmap& bitmap) {
  return bitmap.config() == SkBitmap::kARGB_8888_Config && !bitmap.drawsNothing();
}

enum class Axis { x, y };
enum class Filter { blur, dilate };

// Requires: both 32-bit with pixels, of the same size, not sharing storage.
void run_pass(const SkBitmap& source, const SkBitmap& destination, std::int64_t radius, Axis axis, Filter filter) {
  const auto* from = static_cast<const std::uint8_t*>(source.getPixels());
  auto* to = static_cast<std::uint8_t*>(destination.getPixels());
  std::vector<std::uint64_t> sums;
  auto run = [&](const Line& line) {
    // Both filters get the same Line; sums lives outside the lambda so that the x pass does not
    // allocate for each row.
    if (filter == Filter::blur)
      blur_line(line, radius, sums);
    else
      dilate_line(line, radius);
  };
  if (axis == Axis::x) {
    // A 100 × 50 image gives 50 lines of 100 four-byte elements here, but in the y branch a single
    // line of 50 elements of 400 bytes. Strides come from rowBytes and widths from the pixel
    // count, so bytes beyond the pixels of a row are not touched.
    for (int y = 0; y < source.height(); ++y)
      run(Line{from + std::size_t(y) * source.rowBytes(), to + std::size_t(y) * destination.rowBytes(), 4, 4,
               source.width(), 4});
  } else {
    run(Line{from, to, source.rowBytes(), destination.rowBytes(), source.height(), std::size_t(source.width()) * 4});
  }
}

void copy_rows(const SkBitmap& source, const SkBitmap& destination) {
  for (int y = 0; y < source.height(); ++y)
    std::memcpy(destination.getAddr(0, y), source.getAddr(0, y), std::size_t(source.width()) * 4);
}

void checked_pass(const std::shared_ptr<SkBitmap>& source, const std::shared_ptr<SkBitmap>& destination, int radius,
                  Axis axis, Filter filter) {
  if (!source || !destination || radius < 0 || !is_32_bit_with_pixels(*source) ||
      !is_32_bit_with_pixels(*destination) || source->width() != destination->width() ||
      source->height() != destination->height())
    return;
  // The same storage would be read after being overwritten, so the source is copied first. If that
  // copy fails, the destination keeps its old pixels.
  if (source->getPixels() == destination->getPixels()) {
    SkBitmap copy;
    if (!source->copyTo(&copy, SkBitmap::kARGB_8888_Config)) return;
    run_pass(copy, *destination, radius, axis, filter);
    return;
  }
  run_pass(*source, *destination, radius, axis, filter);
}

bool two_passes(const std::shared_ptr<SkBitmap>& source, const std::shared_ptr<SkBitmap>& destination, int x_radius,
                int y_radius, Filter filter) {
  if (!source || !destination || !is_32_bit_with_pixels(*source)) return false;
  // Holds the source's pixels should destination be the same bitmap.
  const SkBitmap from = *source;
  // The size is read from the local copy, since destination may be the very object source points
  // to.
  destination->setConfig(SkBitmap::kARGB_8888_Config, from.width(), from.height());
  if (!destination->allocPixels()) return false;
  // By now the destination has been set up anew, so a false result for a negative radius does not
  // mean its former pixels are still there.
  if (x_radius < 0 || y_radius < 0) return false;
  if (x_radius == 0 && y_radius == 0) {
    copy_rows(from, *destination);
  } else if (x_radius > 0 && y_radius > 0) {
    // The y pass must read rows already filtered along x, and no pass may run in place, hence a
    // third bitmap. The blur truncates once in each pass.
    SkBitmap between;
    between.setConfig(SkBitmap::kARGB_8888_Config, from.width(), from.height());
    if (!between.allocPixels()) return false;
    run_pass(from, between, x_radius, Axis::x, filter);
    run_pass(between, *destination, y_radius, Axis::y, filter);
  } else {
    // Exactly one radius is positive here, so a single pass straight into the destination is
    // enough.
    run_pass(from, *destination, x_radius > 0 ? x_radius : y_radius, x_radius > 0 ? Axis::x : Axis::y, filter);
  }
  return true;
}

}  // namespace

bool Image_ARGB_32_helper::blur_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                            const std::shared_ptr<SkBitmap>& destination, int x_radius,
                                            int y_radius) {
  return two_passes(source, destination, x_radius, y_radius, Filter::blur);
}

bool Image_ARGB_32_helper::dilate_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                              const std::shared_ptr<SkBitmap>& destination, int x_radius,
                                              int y_radius) {
  // One positive radius dilates along that axis only, as the blur does.
  return two_passes(source, destination, x_radius, y_radius, Filter::dilate);
}

// The four single-axis methods write into the destination's existing pixels, where the two-axis
// ones allocate new ones. Radius 0 is accepted and gives a window of one, which amounts to a copy.
void Image_ARGB_32_helper::blur_x_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                              const std::shared_ptr<SkBitmap>& destination, int radius) {
  checked_pass(source, destination, radius, Axis::x, Filter::blur);
}

void Image_ARGB_32_helper::blur_y_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                              const std::shared_ptr<SkBitmap>& destination, int radius) {
  checked_pass(source, destination, radius, Axis::y, Filter::blur);
}

void Image_ARGB_32_helper::dilate_x_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                                const std::shared_ptr<SkBitmap>& destination, int radius) {
  checked_pass(source, destination, radius, Axis::x, Filter::dilate);
}

// Source and destination may be the same bitmap here too, since checked_pass then works from a
// copy.
void Image_ARGB_32_helper::dilate_y_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                                const std::shared_ptr<SkBitmap>& destination, int radius) {
  checked_pass(source, destination, radius, Axis::y, Filter::dilate);
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
