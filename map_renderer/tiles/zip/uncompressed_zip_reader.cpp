// Record layouts are those of the published ZIP file format (APPNOTE 6.3):
// 4.3.16 end of central directory, 4.3.15 zip64 locator, 4.3.14 zip64 end of
// central directory, 4.3.12 central directory header, 4.5.3 zip64 extended
// information, 4.3.7 local file header. Every length and offset read from the
// archive is checked against the file's length before it is used.
#include "map_renderer/tiles/zip/uncompressed_zip_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "common/file_stream.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Reads archives whose entries are stored uncompressed, so a file's bytes are a plain slice of the
// archive. open walks the directory once and notes each name's local header offset; where the data
// starts is worked out at the first access to that file. Streams come from a pool: read borrows
// one for the call, while open_file wraps one in a Pooled_zip_stream that hands it back when
// destroyed. entries_ is filled before open_ is set, and find_ and file_exists refuse until then.
constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t directory_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::int64_t end_size = 22;
constexpr std::int64_t zip64_locator_size = 20;
constexpr std::int64_t zip64_end_size = 56;
// Only the fixed part of a header. Name, extra data and, in the directory, a comment follow it,
// with lengths that have to be read from the header.
constexpr std::int64_t directory_header_size = 46;
constexpr std::int64_t local_header_size = 30;
constexpr std::uint16_t zip64_extra_id = 1;
constexpr std::uint32_t marker_32 = 0xFFFFFFFFu;
constexpr std::uint16_t marker_16 = 0xFFFFu;

}  // namespace

// Holding reader_ keeps the reader and its pool alive as long as this stream exists, so the
// destructor always has a pool to return the borrowed stream to.
Uncompressed_zip_reader::Pooled_zip_stream::Pooled_zip_stream(std::shared_ptr<Uncompressed_zip_reader> reader,
                                                              Common::Stream* stream, std::int64_t offset,
                                                              std::int64_t length)
    : Common::Sub_stream(stream, offset, length, false), stream_(stream), reader_(std::move(reader)) {}

Uncompressed_zip_reader::Pooled_zip_stream::~Pooled_zip_stream() { reader_->release_stream_(stream_); }

Uncompressed_zip_reader::Uncompressed_zip_reader(Private_key) {}

Uncompressed_zip_reader::~Uncompressed_zip_reader() { close(); }

// open_file calls shared_from_this, which works only for an object owned by a shared_ptr; the
// Private_key parameter steers construction through here.
std::shared_ptr<Uncompressed_zip_reader> Uncompressed_zip_reader::create() {
  return std::make_shared<Uncompressed_zip_reader>(Private_key{});
}

// If an archive is already open this returns true without looking at path, so close it before
// opening another. The stream used to read the directory becomes the first one in the pool.
bool Uncompressed_zip_reader::open(const std::string& path) {
  if (open_) return true;
  auto stream = std::make_unique<Common::File_stream>(path, Common::File_stream::mode_read);
  if (stream->length() < 0) return false;
  if (!read_central_directory_(*stream, entries_)) return false;
  {
    Common::Mutex_lock lock(pool_mutex_);
    stream_pool_.push_back(stream.release());
  }
  archive_path_ = path;
  open_ = true;
  return true;
}

void Uncompressed_zip_reader::close() {
  if (!open_) return;
  std::deque<Common::Stream*> pool;
  {
    Common::Mutex_lock lock(pool_mutex_);
    // The pool is swapped out under the lock and its streams are deleted after the lock is
    // released, so closing files does not hold up other threads.
    pool.swap(stream_pool_);
  }
  for (Common::Stream* stream : pool) delete stream;
  archive_path_.clear();
  open_ = false;
}

bool Uncompressed_zip_reader::read_central_directory_(Common::Stream& stream, Entries& entries) {
  const std::int64_t length = stream.length();
  // A file of exactly 22 bytes could hold only an end record without entries, and is refused too.
  if (length <= end_size) return false;
  std::vector<unsigned char> record;
  // The end record must end the file: an archive comment is not supported.
  if (!read_bytes_(record, stream, length - end_size, end_size) || !signature_valid_(record, end_signature) ||
      to_uint16(record, 20) != 0)
    return false;
  std::uint64_t count = to_uint16(record, 10);
  std::uint64_t directory = to_uint32(record, 16);
  // Either field at its marker means the true value lies in the zip64 record;
  // a count of 0xFFFF read as it stands would skip or misread entries.
  if (directory == marker_32 || count == marker_16) {
    if (length < end_size + zip64_locator_size) return false;
    if (!read_bytes_(record, stream, length - end_size - zip64_locator_size, zip64_locator_size) ||
        !signature_valid_(record, zip64_locator_signature))
      return false;
    const std::uint64_t zip64_end = to_uint64(record, 8);
    if (zip64_end > static_cast<std::uint64_t>(length - zip64_end_size)) return false;
    if (!read_bytes_(record, stream, static_cast<std::int64_t>(zip64_end), zip64_end_size) ||
        !signature_valid_(record, zip64_end_signature))
      return false;
    count = to_uint64(record, 32);
    directory = to_uint64(record, 48);
  }
  // Must precede the count test, whose unsigned subtraction would wrap round if the directory
  // began beyond the end of the file. With 1000 bytes and a directory at 540, at most 460 / 46 =
  // 10 entries are accepted.
  if (directory > static_cast<std::uint64_t>(length)) return false;
  // Every header takes at least its fixed part, so a larger count cannot be true.
  if (count > (static_cast<std::uint64_t>(length) - directory) / directory_header_size) return false;

  std::int64_t at = static_cast<std::int64_t>(directory);
  std::vector<unsigned char> name_bytes, extra;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!read_bytes_(record, stream, at, directory_header_size) || !signature_valid_(record, directory_signature))
      return false;
    const std::uint16_t method = to_uint16(record, 10);
    const std::uint16_t name_length = to_uint16(record, 28);
    const std::uint16_t extra_length = to_uint16(record, 30);
    const std::uint16_t comment_length = to_uint16(record, 32);
    std::uint64_t local_offset = to_uint32(record, 42);
    // The next header starts after the three variable parts. The step is taken even for an entry
    // without a name, which is otherwise ignored.
    const std::int64_t next = at + directory_header_size + name_length + extra_length + comment_length;
    if (next > length) return false;
    if (name_length != 0) {
      // A single named entry with a compression method makes the whole archive unusable, not just
      // that entry.
      if (method != 0) return false;
      if (!read_bytes_(name_bytes, stream, at + directory_header_size, name_length)) return false;
      if (local_offset == marker_32) {
        // The zip64 field must come first in the extra data and be 8 bytes long, so that it holds
        // the offset and nothing else: 2 bytes of id, 2 of size, then the offset at byte 4. Hence
        // the minimum of 12.
        if (extra_length < 12 ||
            !read_bytes_(extra, stream, at + directory_header_size + name_length, extra_length) ||
            to_uint16(extra, 0) != zip64_extra_id || to_uint16(extra, 2) != 8)
          return false;
        local_offset = to_uint64(extra, 4);
      }
      if (local_offset > static_cast<std::uint64_t>(length)) return false;
      const std::string name = standardise_filename_(std::string(name_bytes.begin(), name_bytes.end()));
      // Names that are equal after standardising share one entry, and the last one in the
      // directory wins.
      File_entry& entry = entries[name];
      entry.name = name;
      entry.local_header_offset = static_cast<std::int64_t>(local_offset);
      // Placeholders until update_file_data_pos_ has read the local header.
      entry.data_offset = INT64_MAX;
      entry.data_length = -1;
      entry.data_position_known = false;
    }
    at = next;
  }
  return true;
}

// Finds where the data begins. This takes the local header, since its name and extra lengths can
// differ from those in the directory. Doing it at first access spares open a seek per entry.
bool Uncompressed_zip_reader::update_file_data_pos_(Common::Stream& stream, File_entry& entry) {
  if (entry.data_position_known) return true;
  Common::Mutex_lock lock(entry.mutex);
  // Another thread may have finished the work while this one waited for the mutex.
  if (entry.data_position_known) return true;
  std::vector<unsigned char> header;
  if (!read_bytes_(header, stream, entry.local_header_offset, local_header_size) ||
      !signature_valid_(header, local_signature))
    return false;
  const std::uint32_t compressed = to_uint32(header, 18);
  // Stored data has equal sizes before and after. A size at the marker would be held in zip64
  // data, which is not read here, so such a file is refused.
  if (compressed != to_uint32(header, 22) || compressed == marker_32) return false;
  // With a local header at 100, a name of 9 bytes and 4 extra bytes, the data starts at 100 + 30 +
  // 9 + 4 = 143.
  const std::int64_t data_offset =
      entry.local_header_offset + local_header_size + to_uint16(header, 26) + to_uint16(header, 28);
  if (data_offset + static_cast<std::int64_t>(compressed) > stream.length()) return false;
  entry.data_offset = data_offset;
  entry.data_length = compressed;
  entry.data_position_known = true;
  return true;
}

// Takes a stream from the pool or, if all are in use, opens the archive once more. The pool thus
// grows to the largest number of streams used at one time. A stream that is not null must go back
// through release_stream_.
Common::Stream* Uncompressed_zip_reader::obtain_stream_() {
  {
    Common::Mutex_lock lock(pool_mutex_);
    if (!stream_pool_.empty()) {
      Common::Stream* stream = stream_pool_.back();
      stream_pool_.pop_back();
      return stream;
    }
  }
  auto stream = std::make_unique<Common::File_stream>(archive_path_, Common::File_stream::mode_read);
  if (stream->length() < 0) return nullptr;
  return stream.release();
}

void Uncompressed_zip_reader::release_stream_(Common::Stream* stream) {
  Common::Mutex_lock lock(pool_mutex_);
  stream_pool_.push_back(stream);
}

Uncompressed_zip_reader::File_entry* Uncompressed_zip_reader::find_(const std::string& name) {
  if (!open_) return nullptr;
  const auto it = entries_.find(standardise_filename_(name));
  return it == entries_.end() ? nullptr : &it->second;
}

bool Uncompressed_zip_reader::file_exists(const std::string& name) const {
  return open_ && entries_.count(standardise_filename_(name)) != 0;
}

// The returned stream has an archive stream of its own, so several files can be read side by side
// without disturbing each other's position.
std::unique_ptr<Common::Stream> Uncompressed_zip_reader::open_file(const std::string& name) {
  File_entry* entry = find_(name);
  if (entry == nullptr) return nullptr;
  Common::Stream* stream = obtain_stream_();
  if (stream == nullptr) return nullptr;
  if (!update_file_data_pos_(*stream, *entry)) {
    release_stream_(stream);
    return nullptr;
  }
  return std::make_unique<Pooled_zip_stream>(shared_from_this(), stream, entry->data_offset, entry->data_length);
}

bool Uncompressed_zip_reader::read(std::vector<unsigned char>& bytes, const std::string& name) {
  return read(bytes, name, 0, -1);
}

// A count of -1 means everything from offset to the end. The borrowed stream is returned on
// success and failure alike.
bool Uncompressed_zip_reader::read(std::vector<unsigned char>& bytes, const std::string& name, std::int64_t offset,
                                   std::int64_t count) {
  File_entry* entry = find_(name);
  if (entry == nullptr) return false;
  Common::Stream* stream = obtain_stream_();
  if (stream == nullptr) return false;
  bool ok = update_file_data_pos_(*stream, *entry);
  if (ok) {
    // For a file of 100 bytes, offset 30 gives 70. Offset 120 gives -20, which the test for a
    // negative count then refuses.
    if (count == -1) count = entry->data_length - offset;
    // Comparing count with what remains after offset avoids the sum offset + count, which could
    // overflow.
    ok = offset >= 0 && count >= 0 && offset <= entry->data_length && count <= entry->data_length - offset &&
         read_bytes_(bytes, *stream, entry->data_offset + offset, count);
  }
  release_stream_(stream);
  return ok;
}

void Uncompressed_zip_reader::filenames(std::list<std::string>& names) const {
  names.clear();
  for (const auto& entry : entries_) names.push_back(entry.first);
}

// Returns the folder of the first match in the order of entries_: for "conf.xml", the entry
// "a/b/conf.xml" gives "a/b". Files at the top level have no slash before the name and never
// match. Entry names are in standardised form while name is compared as given, so pass it in lower
// case with forward slashes.
bool Uncompressed_zip_reader::find_folder_containing(const std::string& name, std::string& folder) const {
  const std::string suffix = "/" + name;
  for (const auto& entry : entries_) {
    const std::string& path = entry.first;
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      folder = path.substr(0, path.size() - suffix.size());
      return true;
    }
  }
  return false;
}

// Either fills bytes with exactly count bytes or returns false, so callers can read fixed offsets
// in a record without further length checks. After a failure the contents of bytes are not usable.
bool Uncompressed_zip_reader::read_bytes_(std::vector<unsigned char>& bytes, Common::Stream& stream,
                                          std::int64_t position, std::int64_t count) {
  bytes.resize(static_cast<std::size_t>(count));
  if (count == 0) return true;
  if (stream.seek(position, Common::Stream::seek_begin) != position) return false;
  std::int64_t done = 0;
  while (done < count) {
    // read_data takes an int, so longer reads are split, and a short read just leads to another
    // round.
    const int chunk = static_cast<int>(std::min<std::int64_t>(count - done, INT_MAX));
    const int got = stream.read_data(bytes.data() + done, chunk);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

bool Uncompressed_zip_reader::signature_valid_(const std::vector<unsigned char>& bytes, std::uint32_t signature) {
  return bytes.size() >= 4 && to_uint32(bytes, 0) == signature;
}

// Applied both to names from the directory and to names looked up, so that "Tiles\\A.png" and
// "tiles/a.png" mean the same file.
std::string Uncompressed_zip_reader::standardise_filename_(const std::string& name) {
  std::string out(name);
  for (char& c : out) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
