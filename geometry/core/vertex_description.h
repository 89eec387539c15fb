// Vertex_description: the immutable, interned set of per-vertex attributes of
// a geometry (position, z, m, id, normal, texture coordinates), with the
// static per-attribute tables of component counts, storage types,
// interpolation and default values. For each attribute set at most one
// description is alive in the process, so descriptions compare by pointer.
// Descriptions are counted intrusively (atomic) and shared by any threads;
// they are made only by Vertex_description_designer.
#pragma once

#include <array>
#include <atomic>
#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Vertex_description_designer;
class VertexDescriptionHash;

/// Deleter that deletes nothing: the weak self-reference of a description.
struct Null_deleter {
  template <typename T>
  void operator()(T*) const noexcept {}
};

class Vertex_description {
 public:
  /// The attribute kinds.
  enum Semantics : int {
    position = 0,
    z = 1,
    m = 2,
    id = 3,
    normal = 4,
    texture_1D = 5,
    texture_2D = 6,
    texture_3D = 7,
  };
  static constexpr int semantics_count = 8;

  /// Storage type of an attribute's components.
  enum Persistence : int {
    persist_float = 0,
    persist_double = 1,
    persist_int32 = 2,
    persist_int64 = 3,
    persist_int8 = 4,
  };

  /// How an attribute varies along a segment: none takes the nearer end.
  enum Interpolation : int { none = 0, linear = 1, angular = 2 };

  // Per-semantics tables. Requires: a valid semantics or persistence.
  static int get_component_count(Semantics s);
  static Persistence get_persistence(Semantics s);
  static Interpolation get_interpolation(Semantics s);
  static double get_default_value(Semantics s);
  /// Bytes of one component.
  static int get_persistence_size(Persistence p);
  /// Bytes per vertex of the attribute.
  static int get_persistence_size(Semantics s);
  /// The bit pattern of value equals that of the default (NaN matches the
  /// default of m; -0.0 does not match 0).
  static bool is_default_value(Semantics s, double value);

  bool has_attribute(Semantics s) const { return (mask_ >> s) & 1; }
  /// Position of s in the attribute order, -1 when absent.
  int get_attribute_index(Semantics s) const { return index_[s]; }
  /// The semantics at an attribute position.
  Semantics get_semantics(int attribute_index) const { return order_[attribute_index]; }
  int get_attribute_count() const { return attribute_count_; }
  /// Bit s is set exactly when semantics s is present.
  int get_attribute_mask() const { return mask_; }
  int get_total_component_count() const { return total_component_count_; }
  /// Every attribute of other is present here.
  bool has_attributes_from(const Vertex_description* other) const { return (other->mask_ & mask_) == other->mask_; }
  /// All components of one vertex in one flat array, each at its default.
  const double* get_default_point_attributes_() const { return defaults_.data(); }
  /// Offset of the first component of an attribute in the flat array.
  int get_point_attribute_offset_(int attribute_index) const { return offset_[attribute_index]; }

  /// A shared pointer holding one new reference, released by its deleter.
  std::shared_ptr<const Vertex_description> get_shared_ptr() const;
  /// A weak reference that expires when the description is destroyed.
  std::weak_ptr<Vertex_description> get_weak_() const { return self_; }

  /// Gives back one reference; the last one destroys the description.
  static void const_release_(const Vertex_description* d);

 private:
  friend class Vertex_description_designer;
  friend class VertexDescriptionHash;
  friend void intrusive_ptr_add_ref(const Vertex_description* d);

  explicit Vertex_description(int mask);
  ~Vertex_description();
  Vertex_description(const Vertex_description&) = delete;
  Vertex_description& operator=(const Vertex_description&) = delete;

  /// Adds a reference unless the count has already reached zero (the
  /// description is then being destroyed and must not be revived).
  bool try_add_ref_() const;

  // Set once in the constructor.
  int mask_ = 0;
  int attribute_count_ = 0;
  int total_component_count_ = 0;
  std::array<Semantics, semantics_count> order_{};
  std::array<int, semantics_count> index_{};
  std::array<int, semantics_count> offset_{};
  std::array<double, 14> defaults_{};  // 14: the components of all eight attributes
  std::shared_ptr<Vertex_description> self_;

  mutable std::atomic<int> ref_count_{1};
};

/// Intrusive counting, so that a smart pointer can hold descriptions.
void intrusive_ptr_add_ref(const Vertex_description* d);
void intrusive_ptr_release(const Vertex_description* d);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
