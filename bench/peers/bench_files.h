// A fresh temporary directory for the files of a side-by-side benchmark's
// rounds, removed with everything in it when the object goes. One thread.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace Kaldo_pelltide {
namespace Bench {

class Bench_files {
 public:
  /// Makes /tmp/pelltide_bench_<label>_XXXXXX.
  explicit Bench_files(const std::string& label) {
    std::string name = "/tmp/pelltide_bench_" + label + "_XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  Bench_files(const Bench_files&) = delete;
  Bench_files& operator=(const Bench_files&) = delete;
  ~Bench_files() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  /// The path of a file in the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// Removes a database file with its journals.
  void remove(const std::string& name) const {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((file(name) + suffix).c_str());
  }

 private:
  std::string path_;
};

}  // namespace Bench
}  // namespace Kaldo_pelltide
