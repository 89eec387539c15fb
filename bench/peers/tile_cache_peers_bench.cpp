// A warm compact-bundle lookup (the bundle open, a tile of 16 KB asked by
// level, row and column) against one pread of the same bytes on a descriptor
// open on the same file, from a cache folder and from a package. The 64 tiles
// of the bundle are asked in turn, so no lookup repeats the one before.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "bench_tile_caches.h"
#include "map_renderer/tiles/bundles/tile_reader.h"
#include "map_renderer/tiles/bundles/vfile_index.h"
#include "map_renderer/tiles/cache/tile_cache_stream_provider.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace mr = Kaldo_pelltide::Map_renderer;

constexpr int tiles = 64;

struct Tile_place {
  int row, column;
  off_t offset;  // of the tile's data in the file the peer reads
  std::size_t length;
};

std::vector<unsigned char> file_bytes_(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  std::vector<unsigned char> bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
  if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  close(fd);
  return bytes;
}

// Where each tile's bytes lie: in the bundle file, moved by where the bundle
// lies in the file read (the bundle itself, or the package holding it).
std::vector<Tile_place> places_(const std::string& file) {
  const std::string bundle = std::string(PELLTIDE_BENCH_TILE_CACHES) + "/folder/_alllayers/L10/R0000C0000.bundle";
  const std::vector<unsigned char> bundle_bytes = file_bytes_(bundle);
  const std::vector<unsigned char> file_bytes = file_bytes_(file);
  const auto at = std::search(file_bytes.begin(), file_bytes.end(), bundle_bytes.begin(), bundle_bytes.end());
  if (at == file_bytes.end()) std::abort();
  mr::Vfile_index index(bundle.substr(0, bundle.size() - 1) + "x", nullptr);
  if (!index.open()) std::abort();
  std::vector<Tile_place> out;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int record = row + column * 128 + 1;
      out.push_back({row, column, static_cast<off_t>((at - file_bytes.begin()) + index.get_file_position(record) + 4),
                     16384});
    }
  }
  return out;
}

void bundle_against_pread_(benchmark::State& state, const std::string& root, const std::string& file) {
  const std::vector<Tile_place> places = places_(file);
  mr::Tile_reader reader(mr::Tile_cache_stream_provider(root).append_path("_alllayers"), 128);
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  std::vector<unsigned char> engine_bytes, peer_bytes(16384);
  // Both sides must read the same bytes.
  for (const Tile_place& p : places) {
    if (!reader.get_tile(engine_bytes, 10, p.row, p.column) ||
        pread(fd, peer_bytes.data(), p.length, p.offset) != static_cast<ssize_t>(p.length) ||
        engine_bytes != peer_bytes)
      std::abort();
  }
  int engine_next = 0, peer_next = 0;
  std::size_t check = 0;
  Bench::side_by_side(
      state,
      [&] {
        const Tile_place& p = places[engine_next++ % tiles];
        reader.get_tile(engine_bytes, 10, p.row, p.column);
        check += engine_bytes[100];
      },
      [&] {
        const Tile_place& p = places[peer_next++ % tiles];
        peer_bytes.resize(p.length);
        check += static_cast<std::size_t>(pread(fd, peer_bytes.data(), p.length, p.offset)) + peer_bytes[100];
      },
      tiles);
  benchmark::DoNotOptimize(check);
  close(fd);
}

void BM_bundle_tile_folder(benchmark::State& state) {
  const std::string root = std::string(PELLTIDE_BENCH_TILE_CACHES) + "/folder";
  bundle_against_pread_(state, root, root + "/_alllayers/L10/R0000C0000.bundle");
}

void BM_bundle_tile_package(benchmark::State& state) {
  const std::string package = std::string(PELLTIDE_BENCH_TILE_CACHES) + "/bench.tpk";
  bundle_against_pread_(state, package, package);
}

}  // namespace

BENCHMARK(BM_bundle_tile_folder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bundle_tile_package)->Unit(benchmark::kMicrosecond);
