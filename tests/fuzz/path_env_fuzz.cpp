// Fuzzes what the projection engine reads from files and the environment by
// path and name: pe_path_load_str on a file of the bytes, with the buffer
// size the first byte picks; the data home and its file lookups with the
// lines of the text as home, directory, subdirectory, name and extension
// (as PEDATAHOME and the grid names of definitions give them); and the text
// as a database list (PEDATABASE) with PEDBLANG languages, opened and
// closed again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "projection/factory/database.h"
#include "projection/support/datahome.h"
#include "projection/support/paths.h"
#include "tests/fuzz/fuzz_lines.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;
namespace fz = Kaldo_pelltide::Fuzz;

const std::string& path_env_file_() {
  static const std::string path = Kaldo_pelltide::Fuzz::make_scratch_folder("path_env") + "/input.txt";
  return path;
}

const char* line_(const fz::Lines& lines, int i) { return i < lines.count() ? lines.pointers[i] : ""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FILE* out = std::fopen(path_env_file_().c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, out);
  std::fclose(out);
  std::vector<char> buffer(data[0] + 1);
  pe::pe_path_load_str(path_env_file_().c_str(), buffer.data(), static_cast<int>(buffer.size()));

  const fz::Lines lines = fz::split_lines(data + 1, size - 1);
  pe::pe_datahome_setdir(line_(lines, 0));
  (void)pe::pe_datahome_getdir();
  char path[256];
  pe::pe_datahome_find(path, line_(lines, 1), line_(lines, 2), line_(lines, 3), line_(lines, 4), data[0] & 1);
  if (FILE* f = pe::pe_datahome_open(path, line_(lines, 1), line_(lines, 2), line_(lines, 3), line_(lines, 4), 1))
    std::fclose(f);
  pe::pe_objedithome_setdir(line_(lines, 0));

  pe::pe_database_language_set(line_(lines, 5));
  pe::pe_database_init(line_(lines, 6), 0);
  pe::pe_database_uninit();
  return 0;
}
