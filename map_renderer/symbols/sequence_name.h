// Sequence_name: the name of a sequence part or of a visitor's run lists. A
// value; copies share one immutable string. Names order as their strings do,
// byte by byte, a proper prefix first (std::less<Sequence_name> is this
// order). Any thread.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_name {
 public:
  explicit Sequence_name(std::string name) : m_name(std::make_shared<const std::string>(std::move(name))) {}
  explicit Sequence_name(const char* name) : Sequence_name(std::string(name)) {}
  // A name kept to the end of the process, for the fixed names of symbols
  // and visitors: its copies share the string without counting references.
  // The same text gives the same string. Any thread.
  static Sequence_name lasting(const char* name);

  const std::string& str() const { return *m_name; }
  bool operator<(const Sequence_name& other) const { return *m_name < *other.m_name; }
  bool operator==(const Sequence_name& other) const { return *m_name == *other.m_name; }
  bool operator!=(const Sequence_name& other) const { return !(*this == other); }

  static const Sequence_name empty_name;  // ""

 private:
  explicit Sequence_name(std::shared_ptr<const std::string> name) : m_name(std::move(name)) {}

  std::shared_ptr<const std::string> m_name;  // never null; without an owner for a lasting name
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
