// Replays seed inputs through one fuzz target without libFuzzer, so the test
// run exercises every target with any compiler:
//   pelltide_fuzz_replay <target> <file or directory>...
// No input at all is a failure, since it means the corpus went missing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/replay_targets.h"

namespace {

using Kaldo_pelltide::Fuzz_replay::Target;

const Target* replay_target_named(const char* name) {
  for (const Target& target : Kaldo_pelltide::Fuzz_replay::targets())
    if (std::strcmp(target.name, name) == 0) return &target;
  return nullptr;
}

void replay_file(const Target& target, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  target.test_one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const Target* target = argc > 1 ? replay_target_named(argv[1]) : nullptr;
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s <target> <file or directory>...; no target %s\n", argv[0],
                 argc > 1 ? argv[1] : "given");
    return 2;
  }
  int inputs = 0;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        replay_file(*target, entry.path());
        ++inputs;
      }
    } else if (std::filesystem::is_regular_file(path)) {
      replay_file(*target, path);
      ++inputs;
    }
  }
  std::printf("replayed %d inputs\n", inputs);
  return inputs > 0 ? 0 : 1;
}
