// Bit_set: a growable array of bits in 32-bit words with a maintained count of
// set bits. The uniform states (all clear, all set) hold no words: the count
// says which; words are made only when one bit must differ. Not locked: one
// thread at a time.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Map_renderer {

// Invariants: bit i (0 <= i < size) is bit i % 32 of word i / 32; bits of the
// last word beyond the size are zero. Without words the set is all clear
// (set count 0) or all set (set count == size); with words the set count is
// the number of their set bits.
class Bit_set {
 public:
  Bit_set();
  explicit Bit_set(int size);
  Bit_set(const Bit_set& other);
  // From raw values. With words, (size + 31) / 32 of them are copied and the
  // set count is recounted from them; without, the set holds no words and
  // takes capacity, set count and words in use as given.
  Bit_set(const std::uint32_t* words, int capacity, int size, int set_count, int words_in_use);
  Bit_set& operator=(const Bit_set& other);
  virtual ~Bit_set();

  int get_size() const { return size_; }
  int count() const { return set_count_; }
  // Set bits at positions 0 to k inclusive.
  int count(int k) const;
  bool is_set(int i) const;
  void set(int i);
  void clear(int i);
  void set_all();
  void clear_all();
  void set_range(int first, int last);
  void clear_range(int first, int last);
  void not_();
  void and_(const Bit_set& other);
  void or_(const Bit_set& other);
  void xor_(const Bit_set& other);
  bool equals(const Bit_set& other) const;
  // The smallest set position above i (i = -1 starts at 0); -1 when none.
  int get_next_set(int i) const;
  // The largest set position below i; -1 when none.
  int get_prev_set(int i) const;
  void set_size(int n);
  void extend(int n, bool value);
  // Hands out the five members; the set itself is unchanged and still owns the words.
  void move(std::uint32_t*& words, int& capacity, int& size, int& set_count, int& words_in_use) const;

 private:
  static int num_dwords_used_(int size) { return (size + 31) / 32; }
  static int desired_size_(int words) { return (words / 32 + 1) * 32; }
  bool all_set_() const { return size_ > 0 && set_count_ == size_; }
  bool uniform_() const { return set_count_ == 0 || set_count_ == size_; }
  void alloc_bits_();
  void free_bits_();
  void mask_last_();
  void calc_num_set_();
  void fill_words_(std::uint32_t value);
  void copy_words_from_(const Bit_set& other);

  std::uint32_t* words_ = nullptr;
  int capacity_ = 0;
  int size_ = 0;
  int set_count_ = 0;
  int words_in_use_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
