// Placeholder_sequence: a sequence without vertices that stands in a
// multi-sequence for one waiting on a resource (an image or a texture font).
// Never added to a buffer. Made only by create.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/pipeline/sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Placeholder_sequence : public Sequence {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Placeholder_sequence> create(const std::string& resource_name, Sequence_type stands_for);
  Placeholder_sequence(Private_key, const std::string& resource_name, Sequence_type stands_for);

  Sequence_type type() const override { return Sequence_type::placeholder; }
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return HAL::Vertex_attributes_format::placeholder;
  }
  const std::string& resource_name() const { return m_resource_name; }
  Sequence_type stands_for() const { return m_stands_for; }

 private:
  std::string m_resource_name;
  Sequence_type m_stands_for;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
