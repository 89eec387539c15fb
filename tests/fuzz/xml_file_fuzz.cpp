// Fuzzes the XML reader's file and stream entries: the bytes after the first
// as a file read through its path and through an open stream, and through
// the read callback in chunks of the size the first byte picks (so that
// every split of a tag, a name or a character across chunks is tried), with
// the element callback keeping or freeing the root's children; each tree
// read is written back and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "projection/xml/vxml_reader.h"
#include "projection/xml/vxml_writer.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

struct Source_ {
  const char* bytes;
  std::size_t size, at, chunk;
};

int read_(void* handle, char* chunk, int capacity, char*) {
  auto* s = static_cast<Source_*>(handle);
  std::size_t n = s->size - s->at;
  if (n > s->chunk) n = s->chunk;
  if (n > static_cast<std::size_t>(capacity)) n = static_cast<std::size_t>(capacity);
  for (std::size_t i = 0; i < n; ++i) chunk[i] = s->bytes[s->at + i];
  s->at += n;
  return static_cast<int>(n);
}

int keep_every_other_(void* data, pe::pe_xd_t*) { return (*static_cast<int*>(data))++ % 2; }

const std::string& xml_file_file_() {
  static const std::string path = Kaldo_pelltide::Fuzz::make_scratch_folder("xml_file") + "/input.xml";
  return path;
}

void round_trip_(pe::pe_xd_t* tree) {
  if (tree == nullptr) return;
  std::vector<char> text(1 << 16);
  char err[pe::PE_VXML_ERR_LEN];
  if (pe::pe_vxml_save_buf(text.data(), static_cast<int>(text.size()), tree, 0, err) == 0)
    pe::pe_xd_free_list(pe::pe_vxml_load_buf(text.data(), err));
  pe::pe_xd_free_list(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  const std::size_t length = size - 1;
  char err[pe::PE_VXML_ERR_LEN];

  FILE* out = std::fopen(xml_file_file_().c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(bytes, 1, length, out);
  std::fclose(out);
  round_trip_(pe::pe_vxml_load_file(xml_file_file_().c_str(), err));
  if (FILE* in = std::fopen(xml_file_file_().c_str(), "rb")) {
    int calls = 0;
    pe::pe_xd_free_list(pe::pe_vxml_load_fp_cb(in, keep_every_other_, &calls, err));
    std::fclose(in);
  }

  Source_ source{bytes, length, 0, static_cast<std::size_t>(data[0] % 17) + 1};
  round_trip_(pe::pe_vxml_get(&source, read_, err));
  return 0;
}
