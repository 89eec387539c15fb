// Fuzzes the stored-zip reader: the bytes are written to a file and opened as
// an archive; every entry is then read whole, in a range and as a stream, and
// the folder holding a conf.xml is looked for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "map_renderer/tiles/zip/uncompressed_zip_reader.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

const std::string& zip_reader_file_() {
  static const std::string path = Kaldo_pelltide::Fuzz::make_scratch_folder("zip_reader") + "/input.zip";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace mr = Kaldo_pelltide::Map_renderer;
  FILE* out = std::fopen(zip_reader_file_().c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  auto reader = mr::Uncompressed_zip_reader::create();
  if (!reader->open(zip_reader_file_())) return 0;
  std::list<std::string> names;
  reader->filenames(names);
  std::vector<unsigned char> bytes;
  int read = 0;
  for (const std::string& name : names) {
    if (++read > 64) break;
    if (reader->read(bytes, name) && bytes.size() > size) __builtin_trap();
    reader->read(bytes, name, 1, 2);
    reader->read(bytes, name, 0, 0);
    if (std::unique_ptr<Kaldo_pelltide::Common::Stream> stream = reader->open_file(name)) {
      char chunk[64];
      while (stream->read_data(chunk, sizeof chunk) > 0) {
      }
    }
  }
  std::string folder;
  reader->find_folder_containing("conf.xml", folder);
  return 0;
}
