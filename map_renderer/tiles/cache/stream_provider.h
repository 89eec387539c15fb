// Stream_provider: opens the files of a tile cache by a path relative to the
// cache ("/" between parts), whether the cache is a folder or a package.
// Providers hold no mutable state: any thread may open files through one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/stream.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Stream_provider {
 public:
  Stream_provider() = default;
  explicit Stream_provider(std::string root) : root_path_(std::move(root)) {}
  virtual ~Stream_provider();

  virtual bool file_exists(const std::string& name) const = 0;
  // A new stream owned by the caller, or null.
  virtual std::unique_ptr<Common::Stream> open_file(const std::string& name) const = 0;
  // The whole file; false when it is missing or reads short.
  virtual bool read_file(std::vector<unsigned char>& bytes, const std::string& name) const = 0;

  const std::string& root_path() const { return root_path_; }

 protected:
  std::string root_path_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
