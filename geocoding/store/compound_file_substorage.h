// One open folder of a compound container: its child list, read once, over
// the root storage. Shares the root; one thread at a time.
//
// Child list layout: child count C (4 bytes), then C children, each a name
// (bytes + 0) and the child's entry identifier in the root's file table (4).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/store/stream_factory.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Compound_file_substorage : public Storage_ex,
                                 public std::enable_shared_from_this<Compound_file_substorage> {
 public:
  struct File_item {
    std::string name;
    int id = -1;  // entry identifier in the root storage
  };

  Compound_file_substorage() = default;
  ~Compound_file_substorage() override;
  Compound_file_substorage(const Compound_file_substorage&) = delete;
  Compound_file_substorage& operator=(const Compound_file_substorage&) = delete;

  // Keeps both and reads the child list from `list`. Throws
  // Geocode_exception code 1 when the list is negative or runs past the
  // folder's content.
  void initialize(std::shared_ptr<Storage_ex> parent, std::shared_ptr<Input_stream> list);

  // The child's entry identifier; -1 for a position outside the list.
  int get_parent_fid(int position) const;

  std::shared_ptr<Input_stream> open_file(const std::string& name) override;
  std::shared_ptr<Stream_factory> open_storage(const std::string& name) override;
  // Lists every child, those whose names begin with "." included.
  bool get_first(bool* is_storage, long long* size, std::string* name) override;
  bool get_next(bool* is_storage, long long* size, std::string* name) override;
  void close() override;
  bool is_open() override;

  // By child position, forwarded to the parent with the child's identifier.
  int read_segment(int position, int segment, void* buffer) override;
  std::shared_ptr<Storage_ex> open_storage_by_id(int position) override;
  std::shared_ptr<Input_stream> open_file_by_id(int position) override;
  bool describe_file_by_id(int position, bool* is_storage, long long* size, std::string* name) override;
  void close_by_id(int position) override;

 private:
  // Set by initialize, released by close.
  std::shared_ptr<Storage_ex> parent_;
  std::shared_ptr<Input_stream> list_;
  std::vector<File_item> children_;
  std::unordered_map<std::string, int> name_index_;  // name -> child position
  int cursor_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
