// Uncompressed_zip_reader: reads a ZIP archive of stored entries (a tile
// package) in place and hands out each entry as a read-only stream window onto
// the archive file. Always owned by a shared pointer; every open entry keeps
// the reader alive. open and close belong to one owner; file_exists,
// open_file, read and find_folder_containing may be called from any thread
// between them, each open entry reading through a pooled file of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "common/stream.h"
#include "common/sub_stream.h"
#include "map_renderer/tiles/cache/little_endian.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Uncompressed_zip_reader : public std::enable_shared_from_this<Uncompressed_zip_reader> {
  struct Private_key {};

 public:
  struct File_entry {
    std::string name;  // standardised
    std::int64_t local_header_offset = 0;
    // Filled once by update_file_data_pos_ under mutex; known is set last.
    std::atomic<bool> data_position_known{false};
    Common::Mutex mutex;
    std::int64_t data_offset = INT64_MAX;
    std::int64_t data_length = -1;
  };

  // A window onto an entry's data over a borrowed pool stream, which goes back
  // to the pool when the window is deleted.
  class Pooled_zip_stream : public Common::Sub_stream {
   public:
    Pooled_zip_stream(std::shared_ptr<Uncompressed_zip_reader> reader, Common::Stream* stream, std::int64_t offset,
                      std::int64_t length);
    ~Pooled_zip_stream() override;

   private:
    Common::Stream* stream_;
    std::shared_ptr<Uncompressed_zip_reader> reader_;
  };

  explicit Uncompressed_zip_reader(Private_key);
  virtual ~Uncompressed_zip_reader();
  Uncompressed_zip_reader(const Uncompressed_zip_reader&) = delete;
  Uncompressed_zip_reader& operator=(const Uncompressed_zip_reader&) = delete;

  // A new, closed reader.
  static std::shared_ptr<Uncompressed_zip_reader> create();

  // Opens the archive and reads its central directory; true at once when
  // already open. False for an unreadable file, a trailing archive comment,
  // any compressed entry, and any length or offset outside the file.
  bool open(const std::string& path);
  // Closes the pooled files; streams lent out return to the pool later.
  void close();
  bool file_exists(const std::string& name) const;
  // The entry's data as a stream owned by the caller; null when closed, the
  // entry is unknown or its local header is not acceptable.
  std::unique_ptr<Common::Stream> open_file(const std::string& name);
  bool read(std::vector<unsigned char>& bytes, const std::string& name);
  // count bytes from offset within the entry (-1: to the end); false when the
  // range leaves the entry. A count of 0 reads nothing and succeeds.
  bool read(std::vector<unsigned char>& bytes, const std::string& name, std::int64_t offset, std::int64_t count);
  // Every standardised entry name, in name order.
  void filenames(std::list<std::string>& names) const;
  // The folder of the first entry, in name order, named folder + "/" + name
  // with a non-empty folder. name is compared exactly (give it in lower case).
  bool find_folder_containing(const std::string& name, std::string& folder) const;

 private:
  using Entries = std::map<std::string, File_entry>;

  bool read_central_directory_(Common::Stream& stream, Entries& entries);
  bool update_file_data_pos_(Common::Stream& stream, File_entry& entry);
  Common::Stream* obtain_stream_();
  void release_stream_(Common::Stream* stream);
  static bool read_bytes_(std::vector<unsigned char>& bytes, Common::Stream& stream, std::int64_t position,
                          std::int64_t count);
  static bool signature_valid_(const std::vector<unsigned char>& bytes, std::uint32_t signature);
  static std::string standardise_filename_(const std::string& name);
  File_entry* find_(const std::string& name);

  // Guarded by pool_mutex_; the pool owns the streams in it.
  std::deque<Common::Stream*> stream_pool_ PELLTIDE_GUARDED_BY(pool_mutex_);
  Common::Mutex pool_mutex_;
  // Changed by open and close only.
  std::string archive_path_;
  Entries entries_;
  bool open_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
