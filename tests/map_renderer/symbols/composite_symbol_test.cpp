// Composite_symbol on the GPU path: registration over all children, the
// children's sequences renamed and ranked in one set, and the refresh that
// moves fresh vertices into the scale-dependent sequences only. Children are
// probes that build plain sequences, in a graphic buffer without GL.
#include "map_renderer/symbols/composite_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/sequence_name.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

// The least that a sequence needs to exist without GL. The tests look at its name, z-order, scale
// flag and vertex count, so the other constructor values are mere fillers.
class Plain_sequence : public Sequence {
  // make_shared needs a public constructor, and the private Key as its parameter steers
  // construction through create().
  struct Key {};

 public:
  explicit Plain_sequence(Key)
      : Sequence(nullptr, Point_2D(0, 0), -1, Z_order(0, 0, 0), Cim_rasterizer::Color_RGBA(255, 0, 0, 255), 1, 6) {}
  // Each vertex gets a different x, so no two are equal and the vertex count matches the argument.
  // The refresh test relies on that to tell one build from another.
  static std::shared_ptr<Plain_sequence> create(int vertices) {
    auto sequence = std::make_shared<Plain_sequence>(Key());
    for (int i = 0; i < vertices; ++i) sequence->append_unique_vertex(float(i), 0, 0, 0, 0, 0, 0);
    return sequence;
  }
  Sequence_type type() const override { return Sequence_type::point; }
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return HAL::Vertex_attributes_format::point;
  }
};

// Builds one sequence per name, with one vertex more on every build; the
// first name's sequence is scale dependent when asked.
class Probe_child : public Symbol_2D {
 public:
  // The flag is the answer given by both register_symbol() and unregister_symbol(); it does not
  // change what the child builds.
  Probe_child(std::vector<std::string> names, bool registers)
      : Symbol_2D(Symbol_type::simple_marker_symbol, Cim_rasterizer::Color_RGBA()),
        names_(std::move(names)),
        registers_(registers) {}
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Probe_child>(*this); }
  // The call is counted before the answer is given, so a refusing child shows that it was asked.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>&) override {
    ++registered;
    return registers_;
  }
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>&) override {
    ++unregistered;
    return registers_;
  }
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>&, double, double, float,
                                                   const Point_2D&, const std::shared_ptr<Graphic>&) const override {
    // A child without names plays a symbol with nothing to draw. It returns null, not an empty
    // set, and the call does not count as a build.
    if (names_.empty()) return nullptr;
    ++builds;
    auto set = Multi_sequence::create();
    for (std::size_t i = 0; i < names_.size(); ++i) {
      // The counter has already gone up, so the first build has one vertex, the second two, and so
      // on: the vertex count of a sequence tells which build it came from.
      auto sequence = Plain_sequence::create(builds);
      if (i == 0 && scale_dependent) sequence->set_scale_dependent(true);
      // The child uses its bare name here; making it unique is left to the composite.
      set->add_or_replace(Sequence_name(names_[i]), sequence);
    }
    return set;
  }
  // Empty, so a refresh through the composite can get new vertices just by calling
  // create_sequences() again, and the build counter shows it.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&, std::shared_ptr<Multi_sequence>,
                                         double, double, float, const Point_2D&,
                                         const std::shared_ptr<Graphic>&) const override {}
  Geometry::Envelope_2D get_inflate_envelope() override { return envelope; }

  Geometry::Envelope_2D envelope;
  bool scale_dependent = false;
  int registered = 0;
  int unregistered = 0;
  // Mutable because create_sequences() is const and still has to count its calls.
  mutable int builds = 0;

 private:
  std::vector<std::string> names_;
  bool registers_;
};

// The draw index and the id become the first two entries of the z-order. The point is a
// placeholder, as the probes never look at the geometry.
std::shared_ptr<Graphic_2D> graphic_at_draw_index(int draw_index, int id) {
  auto graphic = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(1.0, 2.0));
  graphic->set_draw_index(draw_index);
  graphic->set_id(id);
  return graphic;
}

TEST(Composite_symbol_gpu, registers_every_child_and_ands_the_results) {
  struct Case {
    std::vector<bool> children;
    bool expected;
  };
  // With no children the result is true, as for any AND over nothing. The case {false, true} puts
  // the refusal first, which would expose a loop that stops at it.
  const Case cases[] = {{{}, true}, {{true, true}, true}, {{false, true}, false}, {{true, false}, false}};
  const auto buffer = std::make_shared<Pipeline_test::Recording_buffer>();
  for (const auto& c : cases) {
    const auto composite = Composite_symbol::create();
    std::vector<std::shared_ptr<Probe_child>> children;
    for (const bool registers : c.children) {
      children.push_back(std::make_shared<Probe_child>(std::vector<std::string>{"marker"}, registers));
      composite->add_symbol(children.back());
    }
    EXPECT_EQ(composite->register_symbol(buffer), c.expected);
    EXPECT_EQ(composite->unregister_symbol(buffer), c.expected);
    for (const auto& child : children) {
      // Each child is asked exactly once per call, even after an earlier one has refused; stopping
      // early would leave later children unregistered.
      EXPECT_EQ(child->registered, 1);
      EXPECT_EQ(child->unregistered, 1);
    }
  }
}

// The composite puts the children's sequences into one set, where equal names would replace each
// other and equal ranks would leave the drawing order open. This test fixes both the name and the
// rank.
TEST(Composite_symbol_gpu, renames_and_ranks_the_children_sequences_in_child_order) {
  const auto buffer = std::make_shared<Pipeline_test::Recording_buffer>();
  const auto graphic = graphic_at_draw_index(5, 9);
  const auto marker = std::make_shared<Probe_child>(std::vector<std::string>{"marker"}, true);
  const auto line = std::make_shared<Probe_child>(std::vector<std::string>{"line", "outline"}, true);
  // This child yields a null set and must take no rank: in the first list with children, the line
  // after it gets sub-order 1, not 2.
  const auto nothing = std::make_shared<Probe_child>(std::vector<std::string>{}, true);
  struct Case {
    std::vector<std::shared_ptr<Probe_child>> children;
    // (name prefix, child, i, sub-order)
    std::vector<std::tuple<std::string, std::shared_ptr<Probe_child>, int, short>> expected;
  };
  // The number i starts again for each child, while the sub-order runs on through all of them.
  // With marker first, the outline has i 1 and sub-order 2; with line first, it has 1 and 1, and
  // the marker follows with 0 and 2.
  const Case cases[] = {
      {{}, {}},
      {{marker, nothing, line}, {{"marker", marker, 0, 0}, {"line", line, 0, 1}, {"outline", line, 1, 2}}},
      {{line, marker}, {{"line", line, 0, 0}, {"outline", line, 1, 1}, {"marker", marker, 0, 2}}},
  };
  for (const auto& c : cases) {
    const auto composite = Composite_symbol::create();
    for (const auto& child : c.children) composite->add_symbol(child);
    const auto built = composite->create_sequences(buffer, -1, 1, 0, Point_2D(0, 0), graphic);
    // A composite without children still returns a set, with a count of 0, unlike a child that has
    // nothing to draw.
    ASSERT_TRUE(built);
    ASSERT_EQ(built->count(), int(c.expected.size()));
    for (const auto& e : c.expected) {
      // The name joins prefix, composite index, child index and i. With a composite of index 12
      // and a child of index 15, the outline would be "outline_12_15_1".
      const std::string name = std::get<0>(e) + "_" + std::to_string(composite->index()) + "_" +
                               std::to_string(std::get<1>(e)->index()) + "_" + std::to_string(std::get<2>(e));
      const auto sequence = (*built)[Sequence_name(name)];
      ASSERT_TRUE(sequence) << name;
      // The first two entries are those of the graphic, 5 and 9, so the whole composite sorts with
      // its graphic and the sub-order settles the order inside it.
      EXPECT_EQ(sequence->z_order(), Sequence::Z_order(5, 9, std::get<3>(e))) << name;
    }
  }
}

// The build counter carries this test: build 1 has no scale-dependent sequence, build 2 marks "a",
// and build 3 is the one the refresh makes for itself.
TEST(Composite_symbol_gpu, refresh_moves_fresh_vertices_into_scale_dependent_sequences_only) {
  const auto buffer = std::make_shared<Pipeline_test::Recording_buffer>();
  const auto graphic = graphic_at_draw_index(0, 1);
  const auto child = std::make_shared<Probe_child>(std::vector<std::string>{"a", "b"}, true);
  const auto composite = Composite_symbol::create();
  composite->add_symbol(child);
  const std::string suffix = "_" + std::to_string(composite->index()) + "_" + std::to_string(child->index()) + "_";
  // With a single child the two names differ in prefix and in i, which is 0 for "a" and 1 for "b".
  const Sequence_name a("a" + suffix + "0"), b("b" + suffix + "1");

  // Nothing scale dependent: no rebuild at all.
  auto current = composite->create_sequences(buffer, -1, 1, 0, Point_2D(0, 0), graphic);
  composite->refresh_scale_dependent_sequences(buffer, current, -1, 2, 0, Point_2D(0, 0), graphic);
  EXPECT_EQ(child->builds, 1);

  // The flag affects later builds alone, so the set has to be created again before the next
  // refresh.
  child->scale_dependent = true;
  current = composite->create_sequences(buffer, -1, 1, 0, Point_2D(0, 0), graphic);
  ASSERT_EQ((*current)[a]->vertex_list().vertex_count(), 2);
  composite->refresh_scale_dependent_sequences(buffer, current, -1, 2, 0, Point_2D(0, 0), graphic);
  // The refresh runs a full build of the child, "b" included, and then takes from it just what
  // depends on the scale.
  EXPECT_EQ(child->builds, 3);
  EXPECT_EQ((*current)[a]->vertex_list().vertex_count(), 3);  // the fresh build's
  EXPECT_EQ((*current)[b]->vertex_list().vertex_count(), 2);  // kept
}

// The merge starts from the point (0, 0), not from an empty box, so the result contains the anchor
// whatever the children cover.
TEST(Composite_symbol_children, envelopes_merge_from_the_anchor_point) {
  struct Case {
    std::vector<Geometry::Envelope_2D> children;
    Geometry::Envelope_2D expected;
  };
  // A child at 2 to 4 therefore gives 0 to 4. Adding one with x -3 to -1 and y 1 to 6 moves xmin
  // to -3 and ymax to 6, while ymin stays 0 because of the anchor and xmax stays 4.
  const Case cases[] = {
      {{}, Geometry::Envelope_2D(0, 0, 0, 0)},
      {{Geometry::Envelope_2D(-10, -5, 10, 5)}, Geometry::Envelope_2D(-10, -5, 10, 5)},
      {{Geometry::Envelope_2D(2, 2, 4, 4)}, Geometry::Envelope_2D(0, 0, 4, 4)},
      {{Geometry::Envelope_2D(2, 2, 4, 4), Geometry::Envelope_2D(-3, 1, -1, 6)}, Geometry::Envelope_2D(-3, 0, 4, 6)},
      {{Geometry::Envelope_2D()}, Geometry::Envelope_2D(0, 0, 0, 0)},  // an empty child adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children.size());
    const auto composite = Composite_symbol::create();
    for (const auto& envelope : c.children) {
      // The list of names is empty because the envelope is the sole thing asked of these children.
      auto child = std::make_shared<Probe_child>(std::vector<std::string>{}, true);
      child->envelope = envelope;
      composite->add_symbol(child);
    }
    const Geometry::Envelope_2D got = composite->get_inflate_envelope();
    EXPECT_EQ(got.xmin, c.expected.xmin);
    EXPECT_EQ(got.ymin, c.expected.ymin);
    EXPECT_EQ(got.xmax, c.expected.xmax);
    EXPECT_EQ(got.ymax, c.expected.ymax);
  }
}

TEST(Composite_symbol_children, removal_query_and_clones_work_by_symbol_index) {
  const auto composite = Composite_symbol::create();
  const auto a = std::make_shared<Probe_child>(std::vector<std::string>{}, true);
  const auto b = std::make_shared<Probe_child>(std::vector<std::string>{}, true);
  composite->add_symbol(a);
  composite->add_symbol(b);
  // The list is now a, b, a: adding does not filter duplicates, so removal has to decide which of
  // the two goes.
  composite->add_symbol(a);  // the same object twice
  // A change drops the internal symbol (set_dirty): held means unchanged.
  composite->get_internal_symbol();
  ASSERT_TRUE(composite->has_internal_symbol());

  // Nothing to remove, or nothing to add: no change, not dirty.
  EXPECT_FALSE(composite->remove_symbol(-12345));
  EXPECT_FALSE(composite->remove_symbol(std::shared_ptr<Symbol>()));
  composite->add_symbol(nullptr);
  EXPECT_TRUE(composite->has_internal_symbol());
  // The lookup returns the very object that was added, not a copy.
  EXPECT_EQ(composite->query_symbol(b->index()), b);
  EXPECT_FALSE(composite->query_symbol(-12345));

  // The clone keeps the index and shares the children.
  const auto copy = std::dynamic_pointer_cast<Composite_symbol>(composite->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->index(), composite->index());
  // The vectors hold shared pointers, so equality means the same objects in the same order.
  EXPECT_EQ(copy->get_symbols(), composite->get_symbols());
  std::string name, copy_name;
  EXPECT_TRUE(composite->get_unique_name_(name, 0));
  EXPECT_TRUE(copy->get_unique_name_(copy_name, 0));
  // The name is built from the index, and since a clone keeps the index, both give the same name.
  EXPECT_EQ(name, "composite_symbol_" + std::to_string(composite->index()));
  EXPECT_EQ(copy_name, name);

  // Only the first of the twins goes.
  EXPECT_TRUE(composite->remove_symbol(a));
  EXPECT_FALSE(composite->has_internal_symbol());
  // The list a, b, a becomes b, a, which shows that the search runs from the front.
  ASSERT_EQ(composite->get_symbols().size(), 2u);
  EXPECT_EQ(composite->get_symbols()[0], b);
  EXPECT_EQ(composite->get_symbols()[1], a);
  // The clone still held a, b, a, so taking out b leaves two. Had it shared the list with its
  // source, it would have been at b, a and just one would be left.
  EXPECT_TRUE(copy->remove_symbol(b->index()));
  EXPECT_EQ(copy->get_symbols().size(), 2u);

  // Assignment shares the source's children.
  const auto target = Composite_symbol::create();
  *target = static_cast<const Symbol&>(*composite);
  // Assigning through the base type copies the list of children, again as shared pointers.
  EXPECT_EQ(target->get_symbols(), composite->get_symbols());
}

TEST(Composite_symbol_children, has_no_json_form) {
  const auto composite = Composite_symbol::create();
  using Test_support::message_of;
  using Thrown = std::shared_ptr<Common::Exception>;
  // The input is valid JSON, so the exception comes from the composite's refusal and not from a
  // parsing error. It is thrown as a shared_ptr, hence the type given to message_of.
  EXPECT_EQ(message_of<Thrown>([&] { composite->from_JSON(std::string("{}")); }),
            "compositeSymbol from JSON not implemented");
  EXPECT_EQ(message_of<Thrown>([&] { composite->to_JSON(); }), "compositeSymbol to JSON not implemented");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
