// HAL::Vertex_attributes_OGL: describing, resolving and enabling attributes.
#include "hal/resources/vertex_attributes.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "common/exception.h"
#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/device/id_generator.h"
#include "hal/gl/gl_functions.h"
#include "hal/resources/index_buffer_ogl.h"
#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/vertex_attributes_ogl.h"
#include "hal/resources/vertex_buffer_ogl.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// Turns a list of vertex elements into GL attribute pointers in three stages that must run in
// order: set_vertex_elements groups the elements by stream, initialize looks up their locations in
// a program, and enable_attributes points them at the buffers held in the device's bind cache.
// Without vertex-array objects the pointers are set again on each enable. With them, the pointers
// are recorded once per combination of buffers and later enables only bind the recorded array.
// disable_attributes undoes either form after the draw.
const char* const set_elements_where_ =
    "virtual bool Kaldo_pelltide::HAL::Vertex_attributes_OGL::set_vertex_elements(const Device_ptr&, const "
    "std::vector<Kaldo_pelltide::HAL::Vertex_attributes::Vertex_element>&, const Strides&)";
const char* const enable_where_ =
    "virtual void Kaldo_pelltide::HAL::Vertex_attributes_OGL::enable_attributes(const Device_ptr&, void*)";

// -1: not asked yet.
int vao_support_ = -1;

// Puts the stream's buffer on the array-buffer target, where attribute
// pointers take it from, through the bind cache, so that the cache names
// what GL has bound (no GL call when it is there already).
void bind_stream_buffer_(Bind_helper& cache, unsigned char stream) {
  auto bound = cache.stream_map().find(stream);
  std::shared_ptr<Vertex_buffer> buffer = bound == cache.stream_map().end() ? nullptr : bound->second;
  // A stream missing from the map and a stream with a null buffer both arrive here as null, and
  // the cast of null gives null, so one test covers them along with a buffer of another kind.
  if (dynamic_cast<const Vertex_buffer_OGL*>(buffer.get()) == nullptr) {
    Common::throw_exception("Vertex_attributes_OGL::enable_attributes ERROR, no valid buffer is bound to stream!",
                            enable_where_);
  }
  cache.bind_named_vertex_buffer(buffer);
}

}  // namespace

std::shared_ptr<Vertex_attributes> Vertex_attributes::create(const Device_ptr& device,
                                                             const std::vector<Vertex_element>& elements,
                                                             const Strides& strides) {
  std::shared_ptr<Vertex_attributes> layout = std::make_shared<Vertex_attributes_OGL>();
  layout->set_vertex_elements(device, elements, strides);
  return layout;
}

Vertex_attributes::Vertex_attributes() : id_(Id_generator<Vertex_attributes>::next()) {}
Vertex_attributes::~Vertex_attributes() = default;

// Compares the cheap parts first, then the buffers stream by stream, a stream without an entry
// counting as -1. With equal index buffers and streams 0 and 1, buffers 5 and 7 sort before 5 and
// 9: stream 0 ties and stream 1 decides.
bool Vertex_attributes_OGL::VAO_key::operator<(const VAO_key& o) const {
  if (index_buffer != o.index_buffer) return index_buffer < o.index_buffer;
  if (streams.size() != o.streams.size()) return streams.size() < o.streams.size();
  for (unsigned char stream : streams) {
    auto a = vertex_buffers.find(stream);
    auto b = o.vertex_buffers.find(stream);
    int ia = a == vertex_buffers.end() ? -1 : a->second;
    int ib = b == o.vertex_buffers.end() ? -1 : b->second;
    if (ia != ib) return ia < ib;
  }
  return streams < o.streams;
}

Vertex_attributes_OGL::Vertex_attributes_OGL() = default;

// The device argument is unused by reset_state, so null will do. During destruction the call
// resolves to this class's own version.
Vertex_attributes_OGL::~Vertex_attributes_OGL() { reset_state(nullptr); }

bool Vertex_attributes_OGL::test_for_vao_support() {
  if (vao_support_ < 0) vao_support_ = check_if_gl_extension_is_supported("ARB_vertex_array_object") ? 1 : 0;
  return vao_support_ == 1;
}

bool Vertex_attributes_OGL::set_vertex_elements(const Device_ptr&, const std::vector<Vertex_element>& elements,
                                                const Strides& strides) {
  // Returns before anything is changed, so an earlier layout stays in place.
  if (elements.empty() || strides.empty()) return false;
  test_for_vao_support();
  std::vector<Vertex_element> sorted = elements;
  // Stable, so elements of one stream keep the order the caller gave them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Vertex_element& a, const Vertex_element& b) { return a.stream < b.stream; });
  std::set<unsigned char> element_streams;
  for (const Vertex_element& element : sorted) element_streams.insert(element.stream);
  // Elements in streams 0, 0 and 1 need exactly two strides. Equal counts also keep the walk below
  // from running past the last stride.
  if (element_streams.size() != strides.size()) {
    Common::throw_exception(
        "Vertex_attributes_OGL::set_vertex_elements ERROR, number of elemnt streams does not mathc the number of "
        "strides!",
        set_elements_where_);
  }
  // The set and the map both iterate in ascending order, so comparing them in step is enough to
  // prove the same streams. Streams 0 and 1 against strides for 0 and 2 pass the count and fail at
  // the second pair.
  auto stride = strides.begin();
  for (unsigned char stream : element_streams) {
    if (stream != (stride++)->first) {
      Common::throw_exception(
          "Vertex_attributes_OGL::set_vertex_elements ERROR, mismatched stream IDs between elements and strides!",
          set_elements_where_);
    }
  }
  for (const Vertex_element& element : sorted) {
    Attribute_data data;
    data.name = element.name;
    data.components = element.components;
    data.offset = element.offset;
    // The checks above guarantee that this key exists.
    data.stride = strides.at(element.stream);
    int type = int(element.type);
    // The type chooses only the GL type and normalisation; the component count comes from the
    // element itself. A normalised byte of 255 reaches the shader as 1.0.
    if (type >= 0 && type <= 4) {
      data.gl_type = GL_FLOAT;
    } else if (type == 5 || type == 6) {
      data.gl_type = GL_UNSIGNED_BYTE;
      data.normalized = true;
    } else {
      return false;
    }
    attributes_[element.stream].push_back(data);
  }
  streams_.clear();
  // Taken from the map, so the streams are in ascending order, and enabling and cache keys both
  // follow that order.
  for (const auto& entry : strides) streams_.push_back(entry.first);
  return true;
}

bool Vertex_attributes_OGL::initialize(const Device_ptr&, const std::shared_ptr<Shader_program>& program) {
  auto* gl_program = dynamic_cast<Shader_program_OGL*>(program.get());
  // Covers a null program, one of another kind and one without a GL name. resolved_ is left as it
  // was.
  if (gl_program == nullptr || gl_program->program_gl() == 0) return false;
  bool all_found = true;
  for (auto& stream : attributes_) {
    for (Attribute_data& attribute : stream.second) {
      attribute.location = PELLTIDE_GL(GetAttribLocation(gl_program->program_gl(), attribute.name.c_str()));
      if (attribute.location == -1) all_found = false;
    }
  }
  // Set even when some names were not found: those keep location -1 and are skipped on enabling,
  // so the rest of the layout still works.
  resolved_ = true;
  return all_found;
}

void Vertex_attributes_OGL::enable_stream_(unsigned char stream, void* base) const {
  if (!resolved_) return;
  auto attributes = attributes_.find(stream);
  if (attributes == attributes_.end()) return;
  for (const Attribute_data& a : attributes->second) {
    if (a.location == -1) continue;
    // Offsets into the bound buffer travel as pointers: added as numbers.
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(a.offset);
    PELLTIDE_GL(EnableVertexAttribArray(GLuint(a.location)));
    // GL notes the buffer bound to GL_ARRAY_BUFFER at this call, so the stream's buffer must be
    // bound beforehand. With base 64, offset 12 and stride 20, vertex 2 is read from byte 64 + 12
    // + 40 = 116.
    PELLTIDE_GL(VertexAttribPointer(GLuint(a.location), a.components, a.gl_type, a.normalized ? GL_TRUE : GL_FALSE,
                                    GLsizei(a.stride), reinterpret_cast<const void*>(at)));
  }
}

void Vertex_attributes_OGL::enable_attributes(const Device_ptr& device, void* base) {
  Bind_helper& cache = *device->get_bind_helper();
  std::size_t bound = cache.stream_map().size();
  // A first check by count alone: a layout of two streams with one bound buffer stops here.
  // Whether the right streams are bound is tested stream by stream below.
  if (bound == 0 || bound < streams_.size()) {
    Common::throw_exception("Vertex_attributes_OGL::set_vertex_elements ERROR, there are no bound vertex buffers!",
                            enable_where_);
  }
  if (!test_for_vao_support()) {
    for (unsigned char stream : streams_) {
      bind_stream_buffer_(cache, stream);
      enable_stream_(stream, base);
    }
    return;
  }
  VAO_key key;
  // The number -1 stands for no index buffer, which gives such draws a key of their own.
  key.index_buffer = cache.index_buffer() ? cache.index_buffer()->id() : -1;
  for (unsigned char stream : streams_) {
    const std::shared_ptr<Vertex_buffer>& buffer = cache.stream_map().at(stream);
    if (!buffer) {
      Common::throw_exception(
          "Vertex_attributes_OGL::set_vertex_elements ERROR, vertex buffer for the given stream is null!",
          enable_where_);
    }
    key.vertex_buffers[stream] = buffer->id();
  }
  key.streams = streams_;
  // Arrays of a lost context are gone with it.
  if (!vaos_.empty() && !gl_names_deletable(vaos_epoch_)) vaos_.clear();
  // The epoch is noted only while the cache is empty, so one value holds for all the arrays in it.
  if (vaos_.empty()) vaos_epoch_ = current_gl_context_epoch();
  auto cached = vaos_.find(key);
  if (cached != vaos_.end()) {
    // The array already holds the pointers and the index buffer binding, so nothing else has to be
    // set.
    PELLTIDE_GL(BindVertexArrayOES(cached->second));
    return;
  }
  GLuint vao = 0;
  PELLTIDE_GL(GenVertexArraysOES(1, &vao));
  // Bound before the streams are set up, since attribute pointers and their enabled flags are
  // recorded in the bound array.
  PELLTIDE_GL(BindVertexArrayOES(vao));
  for (unsigned char stream : streams_) {
    try {
      bind_stream_buffer_(cache, stream);
    } catch (...) {
      // A stream without a usable buffer must not leave a half-filled array bound, leaked or
      // cached.
      PELLTIDE_GL(BindVertexArrayOES(0));
      PELLTIDE_GL(DeleteVertexArraysOES(1, &vao));
      throw;
    }
    enable_stream_(stream, base);
  }
  auto* index_buffer = dynamic_cast<const Index_buffer_ogl*>(cache.index_buffer().get());
  if (index_buffer != nullptr && index_buffer->buffer_gl() != 0) {
    // The index buffer binding belongs to the vertex array and a new array has none, so it is
    // bound here by a direct GL call, whatever the cache holds as current.
    PELLTIDE_GL(BindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer->buffer_gl()));
  }
  PELLTIDE_GL(BindVertexArrayOES(0));
  vaos_.emplace(key, vao);
  // Left bound for the draw that follows; disable_attributes unbinds it.
  PELLTIDE_GL(BindVertexArrayOES(vao));
}

void Vertex_attributes_OGL::disable_attributes(const Device_ptr&) {
  if (test_for_vao_support()) {
    // The enabled flags live in the array, so unbinding it is enough.
    PELLTIDE_GL(BindVertexArrayOES(0));
    return;
  }
  if (!resolved_) return;
  for (const auto& stream : attributes_) {
    for (const Attribute_data& a : stream.second) {
      // Without arrays the flags are context state: one left on would have the next draw fetch
      // from this layout's buffer.
      if (a.location != -1) PELLTIDE_GL(DisableVertexAttribArray(GLuint(a.location)));
    }
  }
}

void Vertex_attributes_OGL::reset_state(const Device_ptr&) {
  // When the names may not be deleted the map is still emptied, so the next enable builds fresh
  // arrays.
  const bool deletable = gl_names_deletable(vaos_epoch_);
  for (const auto& entry : vaos_) {
    if (deletable && gl().DeleteVertexArraysOES != nullptr) PELLTIDE_GL(DeleteVertexArraysOES(1, &entry.second));
  }
  vaos_.clear();
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
