// What the batch fuzz targets share: the bytes after a header split at
// line ends into a batch of NUL-terminated strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Fuzz {

struct Lines {
  std::vector<std::string> texts;
  std::vector<const char*> pointers;  // into texts
  int count() const { return static_cast<int>(texts.size()); }
};

inline Lines split_lines(const std::uint8_t* data, std::size_t size) {
  Lines lines;
  lines.texts.emplace_back();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.texts.emplace_back();
    else
      lines.texts.back().push_back(static_cast<char>(data[i]));
  }
  for (const std::string& t : lines.texts) lines.pointers.push_back(t.c_str());
  return lines;
}

}  // namespace Fuzz
}  // namespace Kaldo_pelltide
