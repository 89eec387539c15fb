// What the examples that draw a map share: the host that draws the frames
// a map asks for, on the thread of the GL context, and a PNG writer over
// libpng. Included by the examples next to it ("map_frame.h").
#pragma once

#include <png.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hal/device/device.h"
#include "hal/gl/headless_context.h"
#include "map_renderer/core/map.h"

namespace Example_frame {

namespace HAL = Kaldo_pelltide::HAL;
namespace Mr = Kaldo_pelltide::Map_renderer;

// What an app's GL view does for the map: it draws when asked, and learns
// when the map has nothing more in preparation. The map calls both from its
// pulse thread; the drawing itself stays on the thread of the GL context.
class Host final : public Mr::Map::Draw_request_callback, public Mr::Map::Track_drawing_callback {
 public:
  void request_draw() override { tell([this] { draw_requested_ = true; }); }
  void drawing_started() override { tell([this] { drawing_ = true; }); }
  void drawing_stopped() override { tell([this] { drawing_ = false, stopped_ = true; }); }

  // Before a change to a map that was idle: the next draw_until_idle waits
  // for the frames the change brings.
  void expect_more() {
    tell([this] { stopped_ = false; });
  }

  // Draws each frame asked for until the map stops preparing frames; false
  // when that takes longer than the timeout.
  bool draw_until_idle(Mr::Map& map, const std::shared_ptr<HAL::Device>& device, std::chrono::seconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopped_ || drawing_ || draw_requested_) {
      if (!changed_.wait_until(lock, give_up, [this] { return draw_requested_ || (stopped_ && !drawing_); }))
        return false;
      if (draw_requested_) {
        draw_requested_ = false;
        lock.unlock();
        map.draw(device);
        lock.lock();
      }
    }
    return true;
  }

 private:
  template <class Change>
  void tell(Change change) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      change();
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool draw_requested_ = false;  // guarded by mutex_
  bool drawing_ = false;         // guarded by mutex_
  bool stopped_ = false;         // guarded by mutex_
};

// RGBA rows, top row first, written as an 8-bit RGBA PNG.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {  // libpng reports its errors by longjmp to here
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba.data() + std::size_t(y) * std::size_t(width) * 4);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

// The frame once the map's drawing has come to rest: drawn and read back
// until two reads 50 ms apart agree (layers whose new content fades in
// change from draw to draw while it does), for at most `timeout`.
inline std::vector<std::uint8_t> settled_frame(Mr::Map& map, const std::shared_ptr<HAL::Device>& device,
                                               const HAL::Headless_frame& frame, std::chrono::seconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  frame.bind();
  map.draw(device);
  std::vector<std::uint8_t> last = frame.read_back();
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    map.draw(device);
    std::vector<std::uint8_t> next = frame.read_back();
    if (next == last) break;
    last = std::move(next);
  }
  return last;
}

// Whether the pixel showing map point (x, y) of a frame read back (RGBA,
// top row first, `width` x `height`) has the colour `want` within
// `tolerance` per channel; `seen` tells where and what it found.
inline bool pixel_matches(const Mr::Map& map, const std::vector<std::uint8_t>& rgba, int width, int height, double x,
                          double y, const std::uint8_t (&want)[4], int tolerance, std::string& seen) {
  float sx = 0, sy = 0;
  map.map_to_display(sx, sy, x, y);
  const int px = int(sx), py = int(sy);
  seen = "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")";
  if (px < 0 || py < 0 || px >= width || py >= height) {
    seen += " outside the frame";
    return false;
  }
  const std::uint8_t* p = rgba.data() + (std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4;
  bool ok = true;
  for (int c = 0; c < 4; ++c) ok = ok && std::abs(int(p[c]) - int(want[c])) <= tolerance;
  seen += ": " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
          std::to_string(p[3]);
  return ok;
}

// How many pixels of the box [left, right) x [top, bottom) (clamped to the
// frame) of a frame read back (RGBA, top row first, `width` x `height`) are
// dark, each colour channel below 80: where black text was drawn.
inline int dark_pixels(const std::vector<std::uint8_t>& rgba, int width, int height, int left, int top, int right,
                       int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
      const std::uint8_t* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
      if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++n;
    }
  }
  return n;
}

}  // namespace Example_frame
