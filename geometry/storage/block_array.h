// Block_array<T>: a long sequence kept as a list of equal power-of-two blocks,
// so that growth never moves the elements of full blocks and indexing is a
// shift and a mask. The array owns its blocks; no locking, no bounds checks on
// element access. The blocks come from the thread's scratch cache, so that
// the storage of a shape made and dropped per call (an edit shape's streams
// and pools) reuses mapped pages. Instances for signed char, int, long long,
// float and double are compiled once in block_array.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "geometry/core/dynamic_array.h"
#include "geometry/storage/scratch_memory.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Block array of T. The block size, fixed at construction, is the smallest
/// power of two >= max(hint, 16), at most 2^30. Every block but the last holds
/// exactly block-size elements; an empty array has no block.
template <typename T>
class Block_array {
 public:
  using Block = Dynamic_array<T, 4, Scratch_pool>;

  /// An empty array.
  explicit Block_array(int block_size_hint) { set_block_size_(block_size_hint); }

  /// size elements equal to value: full blocks of capacity exactly the block
  /// size, then one block of exactly the remainder.
  /// Requires: size >= 0, else std::invalid_argument.
  Block_array(int block_size_hint, int size, const T& value) {
    if (size < 0) throw std::invalid_argument("");
    set_block_size_(block_size_hint);
    const int full = size >> shift_;
    const int rest = size & mask_;
    blocks_.reserve(full + 1);
    for (int b = 0; b < full; ++b) {
      add_block_(block_size());
      blocks_.back().resize(block_size(), value);
    }
    if (rest > 0) {
      add_block_(rest);
      blocks_.back().resize(rest, value);
    }
    size_ = size;
  }

  /// Deep copy with the same block size; blocks of more than four elements
  /// get capacity floor(3m/2) + 1.
  Block_array(const Block_array& other) : shift_(other.shift_), mask_(other.mask_) {
    blocks_.reserve(other.blocks_.size());
    for (const Block& block : other.blocks_) blocks_.add(block);
    size_ = other.size_;
  }

  Block_array(Block_array&& other) noexcept
      : blocks_(std::move(other.blocks_)), size_(other.size_), shift_(other.shift_), mask_(other.mask_) {
    other.size_ = 0;
  }

  Block_array& operator=(const Block_array& other) {
    if (this != &other) *this = Block_array(other);
    return *this;
  }

  Block_array& operator=(Block_array&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    size_ = other.size_;
    shift_ = other.shift_;
    mask_ = other.mask_;
    other.size_ = 0;
    return *this;
  }

  ~Block_array() = default;

  int size() const noexcept { return size_; }
  int block_size() const noexcept { return mask_ + 1; }
  int block_shift() const noexcept { return shift_; }
  int block_count() const noexcept { return blocks_.size(); }
  Block& block(int b) noexcept { return blocks_[b]; }
  const Block& block(int b) const noexcept { return blocks_[b]; }

  // Unchecked element access.
  T& operator[](int i) noexcept { return blocks_[i >> shift_][i & mask_]; }
  const T& operator[](int i) const noexcept { return blocks_[i >> shift_][i & mask_]; }

  /// Sets the total size; new elements are uninitialised. Resizing to 0
  /// releases every block. Requires: n >= 0, else std::invalid_argument.
  void resize(int n) {
    if (n < 0) throw std::invalid_argument("");
    if (blocks_.size() == 0) add_block_(4);
    const int needed = blocks_needed_(n);
    if (needed != blocks_.size()) {
      resize_impl_(n, T(), false);
      return;
    }
    Block& last = blocks_.back();
    const int m = n - (needed - 1) * block_size();
    last.resize_limited(m, block_size());
    size_ = n;
  }

  /// As resize(n), the new elements receiving value.
  void resize(int n, const T& value) {
    if (n < 0) throw std::invalid_argument("");
    T copy(value);
    resize_impl_(n, copy, true);
  }

  /// Appends one element, starting a new block when the last one is full.
  /// The first block grows by half again; every later block gets the whole
  /// block size at once, since an array that filled a block keeps growing
  /// (so appends never copy the elements of a later block).
  void add(const T& value) {
    const int count = blocks_.size();
    if (count != 0) {
      Block& last = blocks_[count - 1];
      const int used = last.size();
      if (used < last.capacity() && used <= mask_) {
        last.add(value);
        ++size_;
        return;
      }
      if (used <= mask_) {
        last.reserve(capped_capacity_(used + 1));
        last.add(value);
        ++size_;
        return;
      }
    }
    T copy(value);  // value may live in this array
    add_block_(count == 0 ? 4 : block_size());
    blocks_.back().add(std::move(copy));
    ++size_;
  }

  /// Moves [index, size - spare) to [index + distance, size - spare + distance);
  /// the last spare elements are slack that may be overwritten. Grows the array
  /// by distance - spare when distance > spare. The opened range keeps stale
  /// values. Requires: index <= size, else std::out_of_range.
  void shift(int index, int distance, int spare) {
    if (index > size_) throw std::out_of_range("");
    const int source_last = size_ - spare - 1;
    if (distance > spare) resize(size_ + distance - spare);
    if (distance == 0 || source_last < index) return;
    copy_run_(index + distance, *this, index, source_last - index + 1);
  }

  /// Copies count elements of source from source_index to index here, without
  /// growing either array. Without forward the range is copied as groups of
  /// stride elements in reverse group order, each group keeping its order.
  /// A copy within one array is correct forward when index >= source_index;
  /// a reversed copy of overlapping ranges of one array throws
  /// std::out_of_range before anything is written.
  void write(int index, const Block_array& source, int source_index, int count, bool forward, int stride) {
    if (count <= 0) return;
    if (forward) {
      copy_run_(index, source, source_index, count);
      return;
    }
    if (&source == this && index < source_index + count && source_index < index + count) throw std::out_of_range("");
    for (int g = 0; g < count; g += stride) copy_run_(index + g, source, source_index + count - g - stride, stride);
  }

  /// Reverses the order of the groups of stride elements in [index, index + count),
  /// clipped at the end of the array; each group keeps its inner order.
  /// Requires: index < size and count >= 0 (else std::out_of_range); stride >= 1
  /// and the clipped span a multiple of stride (else std::invalid_argument).
  /// The checks run before anything moves.
  void reverse(int index, int count, int stride) {
    if (index >= size_ || index < 0 || count < 0) throw std::out_of_range("");
    if (stride < 1 || count % stride != 0) throw std::invalid_argument("");
    const int last = std::int64_t(index) + count - 1 < size_ ? index + count - 1 : size_ - 1;
    const int span = last - index + 1;
    if (span < 2) return;
    if (span % stride != 0) throw std::invalid_argument("");
    if ((index >> shift_) == (last >> shift_)) {
      // Within one block (a ring of a stream read whole): through a pointer.
      T* const run = &(*this)[index];
      for (int front = 0, back = span - stride; front < back; front += stride, back -= stride) {
        for (int j = 0; j < stride; ++j) std::swap(run[front + j], run[back + j]);
      }
      return;
    }
    for (int front = index, back = last + 1 - stride; front < back; front += stride, back -= stride) {
      for (int j = 0; j < stride; ++j) std::swap((*this)[front + j], (*this)[back + j]);
    }
  }

  /// A deep copy owned by the caller.
  std::unique_ptr<Block_array> clone() const { return std::make_unique<Block_array>(*this); }

 private:
  static constexpr int min_block_size_ = 16;
  static constexpr int max_block_shift_ = 30;

  // The bit width of hint - 1 is the shift of the smallest power of two
  // >= hint; computed at once, as every stream made runs this.
  void set_block_size_(int hint) {
    shift_ = 4;
    if (hint > min_block_size_) {
      const int width = 32 - __builtin_clz(static_cast<unsigned>(hint - 1));
      shift_ = width < max_block_shift_ ? width : max_block_shift_;
    }
    mask_ = (1 << shift_) - 1;
  }

  int blocks_needed_(int n) const { return int((std::int64_t(n) + mask_) >> shift_); }

  // Growth of one block, never beyond the block size.
  int capped_capacity_(int m) const {
    const std::int64_t c = std::int64_t(m) * 3 / 2 + 1;
    return c < block_size() ? int(c) : block_size();
  }

  // Appends one empty inline block whose capacity is then raised to reserve.
  void add_block_(int reserve) {
    if (blocks_.size() == blocks_.capacity()) {
      if (blocks_.size() == INT_MAX) throw std::invalid_argument("");
      blocks_.reserve(int(std::min<std::int64_t>(INT_MAX, (std::int64_t(blocks_.size()) + 1) * 3 / 2 + 1)));
    }
    blocks_.resize(blocks_.size() + 1);
    blocks_.back().reserve(reserve);
  }

  void resize_impl_(int n, const T& value, bool fill) {
    const int needed = blocks_needed_(n);
    const int bs = block_size();
    if (blocks_.size() < needed) {
      if (blocks_.size() > 0) {
        Block& last = blocks_.back();
        last.reserve(bs);
        resize_block_(last, bs, value, fill);
      }
      if (blocks_.capacity() < needed)
        blocks_.reserve(int(std::min<std::int64_t>(INT_MAX, std::int64_t(needed) * 3 / 2 + 1)));
      while (blocks_.size() < needed - 1) {
        add_block_(bs);
        resize_block_(blocks_.back(), bs, value, fill);
      }
      const int r = n - (needed - 1) * bs;
      add_block_(r);
      resize_block_(blocks_.back(), r, value, fill);
    } else {
      blocks_.resize(needed);  // destroys the blocks past the end
      if (needed > 0) {
        Block& last = blocks_.back();
        const int m = n - (needed - 1) * bs;
        if (fill) {
          if (last.capacity() < m) last.reserve(capped_capacity_(m));
          last.resize(m, value);
        } else {
          last.resize_limited(m, bs);
        }
      }
    }
    size_ = n;
  }

  static void resize_block_(Block& block, int m, const T& value, bool fill) {
    if (fill) {
      block.resize(m, value);
    } else {
      block.resize(m);
    }
  }

  // Copies count elements of source from source_index to index, walking both
  // ranges backwards in runs that stay inside one block of each array.
  void copy_run_(int index, const Block_array& source, int source_index, int count) {
    int d = index + count - 1;
    int s = source_index + count - 1;
    while (count > 0) {
      int run = (d & mask_) + 1;
      run = run < (s & source.mask_) + 1 ? run : (s & source.mask_) + 1;
      run = run < count ? run : count;
      T* to = &(*this)[d - run + 1];
      const T* from = &source[s - run + 1];
      if (to != from) move_elements_(to, from, run);
      d -= run;
      s -= run;
      count -= run;
    }
  }

  static void move_elements_(T* to, const T* from, int n) {
    if constexpr (std::is_trivially_copyable<T>::value) {
      std::memmove(static_cast<void*>(to), from, sizeof(T) * size_t(n));
    } else if (to < from) {
      for (int i = 0; i < n; ++i) to[i] = from[i];
    } else {
      for (int i = n - 1; i >= 0; --i) to[i] = from[i];
    }
  }

  // The first block is kept inline: most arrays never need a second, and a
  // short array then costs no allocation beyond its elements'.
  Dynamic_array<Block, 1> blocks_;
  int size_ = 0;   // total number of elements
  int shift_ = 4;  // log2 of the block size
  int mask_ = 15;  // block size - 1
};

extern template class Dynamic_array<signed char, 4, Scratch_pool>;
extern template class Dynamic_array<int, 4, Scratch_pool>;
extern template class Dynamic_array<long long, 4, Scratch_pool>;
extern template class Dynamic_array<float, 4, Scratch_pool>;
extern template class Dynamic_array<double, 4, Scratch_pool>;
extern template class Block_array<signed char>;
extern template class Block_array<int>;
extern template class Block_array<long long>;
extern template class Block_array<float>;
extern template class Block_array<double>;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
