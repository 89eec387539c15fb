// Xml_writer: builds one catalog definition document in a growable memory
// buffer, in a single pass, exactly as its callers append it: no declaration,
// no whitespace, content escaped, attribute values not. A plain object used by
// one thread; the bytes it hands out stay its own.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Xml_writer {
 public:
  /// The document being built. Invariants: bytes.size() == capacity;
  /// length <= capacity; capacity starts at 512 and only doubles.
  struct Vector_bytes {
    Vector_bytes() : bytes(capacity, '\0') {}
    Vector_bytes(Vector_bytes&& other) noexcept = default;
    Vector_bytes& operator=(Vector_bytes&& other) noexcept = default;
    Vector_bytes(const Vector_bytes&) = delete;
    Vector_bytes& operator=(const Vector_bytes&) = delete;

    /// Appends n bytes, doubling the capacity (zero-filled) as often as
    /// needed.
    void append(const char* text, std::size_t n);
    void append(char c) {
      if (length + 1 > capacity) grow_(length + 1);
      bytes[length++] = c;
    }

    char scratch[128] = {};  // where a number is printed before it is appended
    unsigned capacity = 512;
    std::vector<char> bytes;
    unsigned length = 0;  // bytes written

   private:
    void grow_(std::size_t needed);
  };

  Xml_writer() = default;
  Xml_writer(Xml_writer&&) noexcept = default;
  Xml_writer& operator=(Xml_writer&&) noexcept = default;

  /// "<" and the name.
  void begin_start_element(const char* name);
  void begin_start_element(const std::string& name) { begin_start_element(name.c_str()); }
  /// ` name="value"`, the value unchanged: callers pass only fixed tokens.
  void add_attribute(const char* name, const char* value);
  void add_attribute(const char* name, const std::string& value) { add_attribute(name, value.c_str()); }
  /// ">".
  void end_start_element();
  /// " />".
  void end_empty_element();
  /// "</name>".
  void add_end_element(const char* name);
  void add_end_element(const std::string& name) { add_end_element(name.c_str()); }

  // Content. Numbers as printf prints them ("%hi", PRId32, "%lli", "%.9g" of
  // the float widened to double, "%.17g"; non-finite values as the C library
  // spells them); bool as "true" or "false"; a GUID braced and upper-case.
  void add_content(std::int16_t value);
  void add_content(std::int32_t value);
  void add_content(std::int64_t value);
  void add_content(long long value) { add_content(static_cast<std::int64_t>(value)); }
  void add_content(float value);
  void add_content(double value);
  void add_content(bool value);
  void add_content(const boost::uuids::uuid& value);
  /// The text with < > & ' " escaped as the five predefined entities; a
  /// std::string up to its first NUL.
  void add_content(const char* text);
  void add_content(const std::string& text) { add_content(text.c_str()); }
  /// The text unchanged (ready-made markup); a std::string up to its first NUL.
  void add_raw_content(const char* text);
  void add_raw_content(const std::string& text) { add_raw_content(text.c_str()); }

  /// Appends a NUL that is not counted and returns the first byte; valid
  /// until the next append or the writer's end.
  const char* get_bytes();
  unsigned get_byte_len() const { return buffer_.length; }

 private:
  void append_printed_(int printed);

  Vector_bytes buffer_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
