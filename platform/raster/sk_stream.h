// Byte streams the codecs read and write: SkStream (read) over memory or a
// file, SkWStream (write) into growing memory or a file. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class SkStream {
 public:
  virtual ~SkStream() = default;
  // Reads up to size bytes into buffer (skips them for a null buffer); returns the count.
  virtual std::size_t read(void* buffer, std::size_t size) = 0;
  // Back to the first byte; false when the stream cannot go back.
  virtual bool rewind() = 0;
  // The total length, when the stream knows it (else 0).
  virtual std::size_t getLength() const = 0;
};

// Reads bytes in memory: the caller's (which must outlive the stream) unless copyData is set.
class SkMemoryStream : public SkStream {
 public:
  SkMemoryStream() = default;
  SkMemoryStream(const void* data, std::size_t length, bool copyData = false);
  std::size_t read(void* buffer, std::size_t size) override;
  bool rewind() override;
  std::size_t getLength() const override { return length_; }
  const void* getMemoryBase() const { return data_; }

 private:
  std::vector<std::uint8_t> copy_;
  const std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t offset_ = 0;
};

// Reads a file; isValid() is false when it cannot be opened.
class SkFILEStream : public SkStream {
 public:
  explicit SkFILEStream(const char* path);
  ~SkFILEStream() override;
  SkFILEStream(const SkFILEStream&) = delete;
  SkFILEStream& operator=(const SkFILEStream&) = delete;
  bool isValid() const { return file_ != nullptr; }
  std::size_t read(void* buffer, std::size_t size) override;
  bool rewind() override;
  std::size_t getLength() const override;

 private:
  std::FILE* file_ = nullptr;
};

class SkWStream {
 public:
  virtual ~SkWStream() = default;
  // False when not every byte could be written.
  virtual bool write(const void* buffer, std::size_t size) = 0;
  virtual std::size_t bytesWritten() const = 0;
};

// Collects the written bytes in memory.
class SkDynamicMemoryWStream : public SkWStream {
 public:
  bool write(const void* buffer, std::size_t size) override;
  std::size_t bytesWritten() const override { return bytes_.size(); }
  std::size_t getOffset() const { return bytes_.size(); }
  // Copies every written byte to dst (which holds getOffset() bytes).
  void copyTo(void* dst) const;
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  void reset() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes a file (created or truncated); isValid() is false when it cannot be opened.
class SkFILEWStream : public SkWStream {
 public:
  explicit SkFILEWStream(const char* path);
  ~SkFILEWStream() override;
  SkFILEWStream(const SkFILEWStream&) = delete;
  SkFILEWStream& operator=(const SkFILEWStream&) = delete;
  bool isValid() const { return file_ != nullptr; }
  bool write(const void* buffer, std::size_t size) override;
  std::size_t bytesWritten() const override { return written_; }
  // Flushes and closes; false when the bytes did not all reach the file.
  bool close();

 private:
  std::FILE* file_ = nullptr;
  std::size_t written_ = 0;
  bool failed_ = false;
};
