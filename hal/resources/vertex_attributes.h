// HAL::Vertex_attributes: how the vertices of one or more streams feed the
// attributes of a shader program; resolved against the program once and
// enabled before each draw with the buffers bound in the bind cache.
// Vertex_attributes_OGL is the OpenGL ES one (attribute pointers, or
// vertex-array objects cached per combination of buffers where the context
// names ARB_vertex_array_object; Mesa's ES 2 contexts name only the OES
// extension, so the tests here run the attribute pointers). GL thread only;
// always held by std::shared_ptr.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hal/device/graphics_hardware_resource.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Shader_program;

class Vertex_attributes : public Graphics_hardware_resource, public std::enable_shared_from_this<Vertex_attributes> {
 public:
  using Device_ptr = std::shared_ptr<Device>;
  // 0-4: 32-bit floats, not normalised; 5-6: unsigned bytes normalised to 0..1.
  enum class Vertex_element_type : int {
    float1 = 0,
    float2 = 1,
    float3 = 2,
    float4 = 3,
    float_other = 4,
    ubyte4 = 5,
    ubyte4_color = 6,
  };
  struct Vertex_element {
    Vertex_element_type type;
    unsigned char stream;
    int components;  // 1..4
    std::string name;  // as declared in the shader
    int offset;  // bytes within the stream's vertex
  };
  using Strides = std::map<unsigned char, unsigned int>;

  // A layout of the elements; returned whatever set_vertex_elements gave
  // (its exceptions pass through).
  static std::shared_ptr<Vertex_attributes> create(const Device_ptr& device, const std::vector<Vertex_element>& elements,
                                                   const Strides& strides);

  Vertex_attributes();
  ~Vertex_attributes() override;

  // Looks every attribute up in the program; true when all were found.
  virtual bool initialize(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) = 0;
  virtual void reset_state(const Device_ptr&) {}
  // Makes the layout current with the bound buffers; base is added to every offset.
  virtual void enable_attributes(const Device_ptr& device, void* base) = 0;
  virtual void disable_attributes(const Device_ptr& device) = 0;
  // False for empty lists or an invalid element type. Throws
  // std::shared_ptr<Common::Exception> when the element streams and the
  // stride keys differ.
  virtual bool set_vertex_elements(const Device_ptr& device, const std::vector<Vertex_element>& elements,
                                   const Strides& strides) = 0;

  int id() const { return id_; }

 private:
  const int id_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
