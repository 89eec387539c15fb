// Ruvalo::Matrix<T> and its two storages: the stop-to-stop cost matrices of
// stop sequencing. Dense_matrix is one row-major array; Sparse_matrix keeps
// only the cells written. A cell never written reads as the default value
// (route solving uses the largest finite double: unreachable). Owned by the
// solve step that makes it; not locked.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

template <typename T>
class Matrix {
 public:
  Matrix(int row_count, int column_count, const T& default_cell)
      : rows(row_count), columns(column_count), default_value(default_cell) {}
  virtual ~Matrix() = default;
  /// Requires (dense): 0 <= row < rows and 0 <= column < columns.
  virtual const T& get_value(int row, int column) const = 0;
  virtual void set_value(int row, int column, const T& value) = 0;

  int rows;
  int columns;
  T default_value;
};

template <typename T>
class Dense_matrix : public Matrix<T> {
 public:
  /// The largest matrix: 2^29 - 1 cells. Throws std::length_error
  /// "Dense_matrix" above it (the size is computed in 64 bits, so no
  /// product of two ints can wrap into a small allocation) and for a
  /// negative dimension.
  static constexpr std::int64_t max_cells = (std::int64_t{1} << 29) - 1;

  Dense_matrix(int row_count, int column_count, const T& default_cell)
      : Matrix<T>(row_count, column_count, default_cell),
        values(checked_cells_(row_count, column_count), default_cell) {}

  const T& get_value(int row, int column) const override {
    return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(this->columns) +
                  static_cast<std::size_t>(column)];
  }
  void set_value(int row, int column, const T& value) override {
    values[static_cast<std::size_t>(row) * static_cast<std::size_t>(this->columns) +
           static_cast<std::size_t>(column)] = value;
  }

  std::vector<T> values;

 private:
  static std::size_t checked_cells_(int row_count, int column_count) {
    const std::int64_t cells = static_cast<std::int64_t>(row_count) * static_cast<std::int64_t>(column_count);
    if (row_count < 0 || column_count < 0 || cells > max_cells) throw std::length_error("Dense_matrix");
    return static_cast<std::size_t>(cells);
  }
};

template <typename T>
class Sparse_matrix : public Matrix<T> {
 public:
  Sparse_matrix(int row_count, int column_count, const T& default_cell)
      : Matrix<T>(row_count, column_count, default_cell) {
    cells.max_load_factor(1.0f);
    if (row_count > 0) cells.reserve(static_cast<std::size_t>(row_count));
  }
  ~Sparse_matrix() override { cells.clear(); }

  /// A missing cell answers a reference to default_value, valid while the
  /// matrix lives.
  const T& get_value(int row, int column) const override {
    const auto r = cells.find(row);
    if (r == cells.end()) return this->default_value;
    const auto c = r->second.find(column);
    return c == r->second.end() ? this->default_value : c->second;
  }
  void set_value(int row, int column, const T& value) override {
    auto r = cells.find(row);
    if (r == cells.end()) {
      r = cells.emplace(row, std::unordered_map<int, T>()).first;
      r->second.max_load_factor(1.0f);
    }
    r->second[column] = value;
  }

  std::unordered_map<int, std::unordered_map<int, T>> cells;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
