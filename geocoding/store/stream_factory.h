// The directory interfaces of the data store: named entries and folders of a
// container, opened as streams or sub-directories, enumerated, and (Storage_ex)
// reached by entry identifier. The compound container and its folders are the
// implementations; open_stream_factory opens one. One thread at a time.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

class Input_stream;

class Stream_factory {
 public:
  virtual ~Stream_factory() = default;

  // The entry's content as a stream; empty when there is no such entry.
  virtual std::shared_ptr<Input_stream> open_file(const std::string& name) = 0;
  // The folder; empty when there is no such entry or it is no folder.
  virtual std::shared_ptr<Stream_factory> open_storage(const std::string& name) = 0;
  // Restart the enumeration and describe its first entry; false when there is
  // none. Null out-pointers are left alone.
  virtual bool get_first(bool* is_storage, long long* size, std::string* name) = 0;
  // Describe the next entry; false when there are no more.
  virtual bool get_next(bool* is_storage, long long* size, std::string* name) = 0;
  virtual void close() = 0;
  virtual bool is_open() = 0;

  // Opens the container file at `path` (a new Compound_file_storage). Throws
  // Geocode_exception code 0 when the file does not open and code 1 when its
  // metadata does not fit the file (see Compound_file_storage::initialize).
  static std::shared_ptr<Stream_factory> open_stream_factory(const std::string& path);
};

// The operations by entry identifier (an index into the container's file
// table; in a folder, a child position).
class Storage_ex : public Stream_factory {
 public:
  // Reads segment `segment` of entry `file_id` into `buffer` and returns its
  // byte count (0 when the entry has no such segment). Requires: `buffer`
  // holds the container's segment size.
  virtual int read_segment(int file_id, int segment, void* buffer) = 0;
  virtual std::shared_ptr<Storage_ex> open_storage_by_id(int id) = 0;
  virtual std::shared_ptr<Input_stream> open_file_by_id(int id) = 0;
  virtual bool describe_file_by_id(int id, bool* is_storage, long long* size, std::string* name) = 0;
  virtual void close_by_id(int id) = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
