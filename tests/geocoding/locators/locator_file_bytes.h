// Test support: a locator file's bytes read whole and written back, for the
// tests and fuzz targets that damage copies of the generated locators.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace Kaldo_pelltide {
namespace Test_support {

// The file's bytes; empty when it does not open.
inline std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` as the whole file at `path`.
inline void write_file_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
