// Test support of host resource requests: a host that serves resources from
// files in a temp directory (answered when the test says so, as a host on
// its own thread would), and a layer that records what it is told.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "map_renderer/pipeline/resource_request_manager.h"
#include "map_renderer/pipeline/symbol_resource_bind.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Resource_test {

class Temp_dir {
 public:
  Temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelltide_resources_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Temp_dir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  // Writes bytes to a file of that name in the directory; returns its path.
  std::string write(const std::string& file, const std::string& bytes) const {
    const auto full = (path / file).string();
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  std::filesystem::path path;
};

// Requests arrive on a dispatch worker and are recorded; answer_all then
// serves each from the file registered for its name, or reports it
// unavailable.
class File_host : public Resource_request_callback {
 public:
  void serve(const std::string& name, const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    files_[name] = path;
  }
  void request_resource(const std::string& name) override {
    std::lock_guard<std::mutex> guard(mutex_);
    requests_.push_back(name);
    arrived_.notify_all();
  }
  // Waits (bounded) until n requests have arrived in all; false when they did not.
  bool wait_for_requests(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= n; });
  }
  // In arrival order, which need not be the order of posting: each request
  // runs on whichever worker is idle.
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
  }
  std::vector<std::string> sorted_requests() {
    auto names = requests();
    std::sort(names.begin(), names.end());
    return names;
  }
  // Answers the requests not answered yet through the receiver (the map or
  // its manager); returns how many.
  template <class Receiver>
  std::size_t answer_all(Receiver& receiver) {
    std::vector<std::string> names;
    std::map<std::string, std::string> files;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      names.assign(requests_.begin() + static_cast<std::ptrdiff_t>(answered_), requests_.end());
      answered_ = requests_.size();
      files = files_;
    }
    for (const auto& name : names) {
      const auto file = files.find(name);
      std::ifstream in;
      if (file != files.end()) in.open(file->second, std::ios::binary);
      if (!in.is_open()) {
        receiver.on_resource_unavailable(name);
        continue;
      }
      Resource resource;
      resource.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      receiver.on_resource_available(name, resource);
    }
    return names.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> requests_;
  std::size_t answered_ = 0;
  std::map<std::string, std::string> files_;
};

// A layer: records every bind it is told of; on_image / on_font run inside.
class Recording_layer : public Symbol_resource_bind {
 public:
  struct Image_bind {
    std::shared_ptr<Symbol_image> symbol;
    std::shared_ptr<HAL::Image_ARGB_32> image;
  };
  struct Font_bind {
    std::shared_ptr<Texture_font_symbol> symbol;
    std::shared_ptr<Texture_font> font;
  };

  void bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                      const std::shared_ptr<HAL::Image_ARGB_32>& image) override {
    images.push_back({symbol, image});
    if (on_image) on_image(symbol, image);
  }
  void bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                      const std::shared_ptr<Texture_font>& font) override {
    fonts.push_back({symbol, font});
    if (on_font) on_font(symbol, font);
  }

  std::vector<Image_bind> images;
  std::vector<Font_bind> fonts;
  std::function<void(const std::shared_ptr<Symbol_image>&, const std::shared_ptr<HAL::Image_ARGB_32>&)> on_image;
  std::function<void(const std::shared_ptr<Texture_font_symbol>&, const std::shared_ptr<Texture_font>&)> on_font;
};

}  // namespace Resource_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
