// The scratch folders of the fuzz targets: "pelltide_<target>_fuzz_XXXXXX"
// in the temporary folder (TMPDIR, else /tmp), made on demand and removed
// with what they hold when the process exits (a run that dies on a signal or
// a sanitizer report leaves its folder, as it leaves the input). Made once
// per target by its static setup; one thread.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Fuzz {

class Scratch_folders_ {
 public:
  ~Scratch_folders_() {
    for (const std::string& folder : made_) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
  void add(std::string folder) { made_.push_back(std::move(folder)); }

 private:
  std::vector<std::string> made_;
};

// A new empty folder for `target`, removed at exit; aborts when none can be
// made.
inline std::string make_scratch_folder(const std::string& target) {
  // Made on the first call, so destroyed after the statics of the callers
  // that hold files open in their folders.
  static Scratch_folders_ folders;
  std::error_code error;
  std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) temporary = "/tmp";
  std::string folder = (temporary / ("pelltide_" + target + "_fuzz_XXXXXX")).string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  folders.add(folder);
  return folder;
}

}  // namespace Fuzz
}  // namespace Kaldo_pelltide
