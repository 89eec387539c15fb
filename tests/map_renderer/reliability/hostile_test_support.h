// Test support of the hostile-input tests: a live map on headless Mesa GL
// (Hostile_map_GL: a square frame, the map's pulses and draws on a clock the
// test moves, frames run until what is looked for shows), the generated tile
// caches' colours and files, and scratch folders and byte patches for caches
// whose headers lie.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fuzz_corpus_dir.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/map_renderer/reliability/live_map.h"
#include "tests/map_renderer/tiles/tile_cache_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Hostile_test {

using Bytes = std::vector<unsigned char>;
using Test_support::Rgba;

inline Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// The seeds of a fuzz target's corpus, in name order (the b64 notes left out).
inline std::vector<std::string> corpus_seeds(const std::string& target) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(PELLTIDE_FUZZ_CORPUS) + "/" + target)) {
    if (entry.is_regular_file() && entry.path().extension() != ".b64") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A PNG of one colour (8-bit RGBA): signature, IHDR, an optional tEXt chunk
// of text_bytes bytes, one IDAT, IEND.
inline Bytes solid_png(std::uint32_t width, std::uint32_t height, const Rgba& colour, std::size_t text_bytes = 0) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto be32 = [](Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
  };
  const auto chunk = [&](const char* type, const Bytes& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    be32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  Bytes header;
  be32(header, width);
  be32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  if (text_bytes > 0) {
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    text.resize(text_bytes, 'x');
    chunk("tEXt", text);
  }
  Bytes rows;
  rows.reserve((std::size_t(width) * 4 + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x) rows.insert(rows.end(), {colour.r, colour.g, colour.b, colour.a});
  }
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  Bytes compressed(size);
  compress(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
  compressed.resize(size);
  chunk("IDAT", compressed);
  chunk("IEND", {});
  return png;
}

// A zip archive of stored entries, as a tile package is written.
inline Bytes stored_zip(const std::vector<std::pair<std::string, Bytes>>& entries) {
  using Fields = std::initializer_list<std::pair<std::uint64_t, int>>;  // value, size in bytes
  const auto put = [](Bytes& to, Fields fields) {
    for (const auto& [value, size] : fields)
      for (int i = 0; i < size; ++i) to.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  Bytes out;
  Bytes directory;
  for (const auto& [name, data] : entries) {
    const std::uint64_t offset = out.size();
    const std::uint64_t crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
    // Signature, version 2.0, no flags, stored, a 1980 date, CRC, both sizes, name length, no extra.
    put(out, {{0x04034b50, 4}, {20, 2}, {0, 2}, {0, 2}, {0, 2}, {0x21, 2}, {crc, 4}, {data.size(), 4},
              {data.size(), 4}, {name.size(), 2}, {0, 2}});
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    // The same, made by version 2.0, with no comment, disk, attributes; then the local header's offset.
    put(directory, {{0x02014b50, 4}, {20, 2}, {20, 2}, {0, 2}, {0, 2}, {0, 2}, {0x21, 2}, {crc, 4},
                    {data.size(), 4}, {data.size(), 4}, {name.size(), 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4},
                    {offset, 4}});
    directory.insert(directory.end(), name.begin(), name.end());
  }
  const std::uint64_t at = out.size();
  out.insert(out.end(), directory.begin(), directory.end());
  put(out, {{0x06054b50, 4}, {0, 2}, {0, 2}, {entries.size(), 2}, {entries.size(), 2}, {directory.size(), 4},
            {at, 4}, {0, 2}});
  return out;
}

// Little-endian fields, as the bundles store them.
inline void put_le(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
  ASSERT_LE(at + std::size_t(size), bytes.size());
  for (int i = 0; i < size; ++i) bytes[at + std::size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}
inline std::uint64_t get_le(const Bytes& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + std::size_t(i));
  return value;
}

// A folder of the test's own under /tmp, removed with what it holds.
class Scratch_folder {
 public:
  Scratch_folder() {
    char pattern[] = "/tmp/pelltide_hostile_XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~Scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch_folder(const Scratch_folder&) = delete;
  Scratch_folder& operator=(const Scratch_folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The generated caches: a tile's colour (level 0: 4 × 4 tiles of 256 units,
// level 1: 8 × 8 tiles of 128 units, 64 pixels each, origin (0, 1024)).
inline Rgba tile_rgba(int level, int row, int column) {
  const std::uint32_t c = Tile_cache_test::tile_argb(level, row, column);
  return Rgba{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)};
}
inline std::string caches() { return PELLTIDE_TILE_CACHES; }

// A map drawn into a k_size × k_size frame of a surfaceless context, the GL
// objects the engine keeps alive counted.
class Hostile_map_GL : public Test_support::Gl_test {
 protected:
  static constexpr int k_size = 256;

  Hostile_map_GL() : frame_(k_size, k_size) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  ~Hostile_map_GL() override { map_.reset(); }

  // A map on Web Mercator showing extent over the frame, cleared to white.
  std::shared_ptr<Map> show(const Geometry::Envelope_2D& extent) {
    map_ = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                       Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
    {
      std::lock_guard<std::mutex> lock(map_->map_lock());
      map_->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map_->set_extent_(extent);
    }
    map_->set_size(k_size, k_size);
    map_->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0,
                         0, true);
    return map_;
  }
  void set_extent(const Geometry::Envelope_2D& extent) {
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_extent_(extent);
  }
  Test_support::Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  // Pulses and draws, moving the clock past every fade, until done holds
  // for the frame drawn; false when it never does within frames.
  bool frames_until(const std::function<bool(const Test_support::Rgba_image&)>& done, int frames = 20000) {
    for (int i = 0; i < frames; ++i) {
      clock_.advance(1.0);
      map_->on_pulse_();
      image_ = draw();
      if (done(image_)) return true;
      std::this_thread::yield();
    }
    return false;
  }
  // Pulses and draws a number of frames.
  void run_frames(int frames) {
    for (int i = 0; i < frames; ++i) {
      clock_.advance(1.0);
      map_->on_pulse_();
      image_ = draw();
      std::this_thread::yield();
    }
  }

  // Counts the engine's GL objects from before the device is made.
  Reliability::Gl_object_counter gl_objects_;
  Testing::Manual_clock clock_;
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::shared_ptr<Map> map_;
  Test_support::Rgba_image image_;
};

}  // namespace Hostile_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
