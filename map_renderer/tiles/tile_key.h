// Tile_key: the name of one tile of a tile layer (level, row, view column and
// the column folded into the world) with the keys of the tiles it stands in
// for. A value type, copied freely; any thread.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {

struct Tile_key {
  std::int32_t level = 0;
  std::int32_t row = 0;
  // The column in the view; with wrap-around it runs on into the
  // neighbouring worlds and may lie outside the scheme's columns.
  std::int32_t column = 0;
  // The column folded into the world: the one a tile source is asked for.
  std::int32_t wrap_column = 0;
  // The tiles this one substitutes for (a parent requested after they
  // failed); empty for an ordinary request.
  std::vector<Tile_key> children;

  Tile_key() = default;
  Tile_key(std::int32_t level_, std::int32_t row_, std::int32_t column_, std::int32_t wrap_column_)
      : level(level_), row(row_), column(column_), wrap_column(wrap_column_) {}

  // Whether key (level, row, column and wrap column) is among the children
  // at any depth, depth first.
  bool sub_key_exists(const Tile_key& key) const;
  // The same four values; children are not compared.
  bool same_tile(const Tile_key& key) const {
    return level == key.level && row == key.row && column == key.column && wrap_column == key.wrap_column;
  }
};

// Lexicographic by (level, row, column, wrap column); children take no part
// in the order or in equality.
inline bool operator<(const Tile_key& a, const Tile_key& b) {
  return std::tie(a.level, a.row, a.column, a.wrap_column) < std::tie(b.level, b.row, b.column, b.wrap_column);
}
inline bool operator==(const Tile_key& a, const Tile_key& b) { return a.same_tile(b); }
inline bool operator!=(const Tile_key& a, const Tile_key& b) { return !a.same_tile(b); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
