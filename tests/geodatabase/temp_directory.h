// A fresh temporary directory, removed with everything in it. Apart from the
// rest of the geodatabase test support: the generators of the installed
// samples use it, and they build without the test framework.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace Kaldo_pelltide {
namespace Geodatabase_test {

struct Temp_directory {
  std::string path;
  Temp_directory() {
    char name[] = "/tmp/pelltide_gdb_XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Temp_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
