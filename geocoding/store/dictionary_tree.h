// The dictionary tree: a sorted key list stored as a compressed character
// tree flattened into one table of 32-bit words, read whole into memory or
// word by word through a compressed storage. It answers navigation only; the
// dictionary (dictionary_impl.h) searches through it. A tree loaded whole is
// read-only and may be shared between threads; one read through a storage
// changes the storage's cache and serves one thread at a time.
//
// Node table: word 0 = word index of the root record. Record at word p:
//   p        first_key  smallest key id below the node
//   p+1      last_key   largest key id below the node
//   p+2      count c
//   p+3 ..   c characters (32-bit codes)
//   p+3+c .. c child word indexes
// A branching node (first_key < last_key) has edges with strictly ascending
// characters, character 0 first leading to an empty record (k, k, 0) of the
// key k that ends there. A single-key node (first_key == last_key) holds the
// rest of its key as a chain of characters; its child words are not read.
// The key count is the root's last_key + 1.
//
// Checks on outside tables (Geocode_exception code 1): every word read lies
// inside the table, each record lies inside it, and every child index is
// below its parent's index (the builder writes children first), so links
// cannot loop and every walk ends; the key count is at most a third of the
// table (each key needs its own record).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geocoding/store/const_array.h"
#include "geocoding/store/memory_manager.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;
class Dictionary;

class Dictionary_tree : public Memory_consumer_proxy {
 public:
  // A position in the tree: a node (chain_index −1) reached by `character`,
  // or the position after chain character chain_index of a single-key node.
  struct Node_id {
    unsigned node_index = 0;
    wchar_t character = 0;
    int chain_index = -1;
  };

  Dictionary_tree();
  ~Dictionary_tree() override;
  Dictionary_tree(const Dictionary_tree&) = delete;
  Dictionary_tree& operator=(const Dictionary_tree&) = delete;

  // Reads the tree from a compressed storage of 32-bit words at the stream's
  // current position (at most 1,000 cached blocks); `load_whole` copies it
  // into memory. Throws Geocode_exception code 1 on a damaged storage or
  // table.
  void initialize(const std::shared_ptr<Bit_stream>& stream, bool load_whole);
  // Reads the tree from `table`; `load_whole` copies the words and releases
  // the table. Throws Geocode_exception code 1 when word 0, the root record
  // or the key count do not fit the table.
  void initialize(const std::shared_ptr<Const_array<unsigned int>>& table, bool load_whole);
  void deinitialize();

  unsigned num_keys() const { return key_count_; }
  Node_id get_root_node() const { return Node_id{root_, 0, -1}; }
  unsigned get_first(const Node_id& id) { return word_(id.node_index); }
  unsigned get_last(const Node_id& id) { return word_(static_cast<unsigned long long>(id.node_index) + 1); }
  bool has_id(const Node_id& id, unsigned key) { return get_first(id) <= key && key <= get_last(id); }
  bool is_terminal(const Node_id& id) { return get_first(id) == get_last(id); }
  // The character this position stands for (0 past a chain's end).
  wchar_t get_char(const Node_id& id);
  unsigned get_num_children(const Node_id& id);
  // The character of child i (0 for an end of key). Requires: i below
  // get_num_children(id).
  wchar_t get_child_char(const Node_id& id, unsigned i);
  void get_child(const Node_id& id, unsigned i, Node_id& out);
  // The child for `ch` (binary search, signed comparison); false and `out`
  // untouched when there is none.
  bool find_child(const Node_id& id, wchar_t ch, Node_id& out);

 protected:
  unsigned _mc_get_own_consumption() override { return own_bytes_; }
  Memory_consumer* _mc_get_child_consumer() override { return inner_consumer_; }

 private:
  static constexpr unsigned base_bytes_ = 32;

  unsigned word_(unsigned long long index);
  // The count of the record at `p`, checked to lie inside the table.
  unsigned count_(unsigned p);
  unsigned child_index_(unsigned p, unsigned count, unsigned i);

  // Set by initialize, read-only afterwards.
  unsigned own_bytes_ = base_bytes_;
  std::unique_ptr<unsigned[]> plain_table_;
  std::shared_ptr<Const_array<unsigned int>> table_;
  Memory_consumer* inner_consumer_ = nullptr;
  unsigned key_count_ = 0;
  unsigned root_ = 0;
  unsigned size_ = 0;
};

// A dictionary over `words` built in memory: key id k is words[k].
// Requires: at least one word, ascending by signed 32-bit character codes
// (a prefix before its extensions), no duplicates; otherwise throws
// std::invalid_argument "Invalid dictionary words".
std::shared_ptr<Dictionary> build_dictionary(std::vector<std::wstring> words);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
