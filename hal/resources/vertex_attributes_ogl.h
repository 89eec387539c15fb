// HAL::Vertex_attributes_OGL: resolved attributes per stream and the VAO cache.
#pragma once

#include <vector>

#include "hal/resources/vertex_attributes.h"

namespace Kaldo_pelltide {
namespace HAL {

class Vertex_attributes_OGL : public Vertex_attributes {
 public:
  struct Attribute_data {
    int location = -1;  // -1 until resolved, or when the program lacks it
    std::string name;
    int components = 0;
    unsigned gl_type = 0;
    int offset = 0;
    unsigned stride = 0;
    bool normalized = false;
  };
  // The bound index buffer (-1 none), the vertex buffer of each stream, the
  // layout's streams; ordered by index buffer, stream count, then buffers.
  struct VAO_key {
    int index_buffer = -1;
    std::map<unsigned, int> vertex_buffers;
    std::vector<unsigned char> streams;
    bool operator<(const VAO_key& o) const;
  };

  Vertex_attributes_OGL();
  // Deletes the cached VAOs.
  ~Vertex_attributes_OGL() override;

  bool initialize(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) override;
  void reset_state(const Device_ptr& device) override;
  void enable_attributes(const Device_ptr& device, void* base) override;
  void disable_attributes(const Device_ptr& device) override;
  bool set_vertex_elements(const Device_ptr& device, const std::vector<Vertex_element>& elements,
                           const Strides& strides) override;

  // Whether the context offers "ARB_vertex_array_object"; asked once per process.
  static bool test_for_vao_support();

  const std::map<unsigned char, std::vector<Attribute_data>>& attributes() const { return attributes_; }

 private:
  void enable_stream_(unsigned char stream, void* base) const;

  std::map<unsigned char, std::vector<Attribute_data>> attributes_;
  bool resolved_ = false;
  std::vector<unsigned char> streams_;
  std::map<VAO_key, unsigned> vaos_;
  unsigned vaos_epoch_ = 0;  // of the arrays (hal/gl/gl_context_epoch.h)
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
