/*
 * Tests the attribute layouts held by Vertex_description and the designer that shares them, so
 * that one mask has one live object. Bit s of a mask stands for the semantics numbered s, and
 * attributes are ordered by that number. The designer's getters hand out counted references, which
 * Held gives back at scope exit. A description lives while a reference or shared pointer holds it,
 * or while it is among the recently created ones; the lifetime tests observe this through weak
 * pointers. The designer's state is shared by all tests in the process.
 */
#include "geometry/core/vertex_description.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "geometry/core/vertex_description_designer.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Designer = Vertex_description_designer;
using VD = Vertex_description;

// One designer reference, given back at scope exit.
using Held = std::unique_ptr<const VD, void (*)(const VD*)>;
// Takes over the reference the getter already counted and adds none, so one call to the designer
// is matched by one release. A temporary Held, as in hold(...).get(), releases at the end of the
// full expression; the pointer is then good for comparing only if something else keeps the object
// alive.
Held hold(const VD* d) { return Held(d, &Designer::release_vertex_description); }

// Masks that only this file asks for: position and texture_3D plus odd
// combinations, so that each one is created fresh here.
int fresh_mask(int i) { return 0x81 | (i << 1); }

TEST(Vertex_description, semantics_tables) {
  struct Case {
    VD::Semantics s;
    int components;
    VD::Persistence persistence;
    VD::Interpolation interpolation;
    int bytes;
  };
  for (const Case& c :
       {Case{VD::position, 2, VD::persist_double, VD::linear, 16}, Case{VD::z, 1, VD::persist_double, VD::linear, 8},
        Case{VD::m, 1, VD::persist_double, VD::linear, 8}, Case{VD::id, 1, VD::persist_int32, VD::none, 4},
        Case{VD::normal, 3, VD::persist_float, VD::angular, 12},
        Case{VD::texture_1D, 1, VD::persist_float, VD::linear, 4},
        Case{VD::texture_2D, 2, VD::persist_float, VD::linear, 8},
        Case{VD::texture_3D, 3, VD::persist_float, VD::linear, 12}}) {
    EXPECT_EQ(VD::get_component_count(c.s), c.components) << c.s;
    EXPECT_EQ(VD::get_persistence(c.s), c.persistence) << c.s;
    EXPECT_EQ(VD::get_interpolation(c.s), c.interpolation) << c.s;
    // The size covers all components: a normal has 3 floats of 4 bytes, hence 12.
    EXPECT_EQ(VD::get_persistence_size(c.s), c.bytes) << c.s;
  }
  EXPECT_EQ(VD::get_persistence_size(VD::persist_int8), 1);
  EXPECT_EQ(VD::get_persistence_size(VD::persist_int64), 8);
  EXPECT_TRUE(std::isnan(VD::get_default_value(VD::m)));
  // NaN differs from itself under ==, while -0.0 equals 0.0. The expected answers are the reverse
  // in both cases, so a plain == cannot decide them.
  EXPECT_TRUE(VD::is_default_value(VD::m, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(VD::is_default_value(VD::z, 0.0));
  EXPECT_FALSE(VD::is_default_value(VD::z, -0.0));
}

TEST(Vertex_description, layout_of_a_mask) {
  const Held d = hold(Designer::get_vertex_description(0x25));  // position, m, texture_1D
  EXPECT_EQ(d->get_attribute_mask(), 0x25);
  EXPECT_EQ(d->get_attribute_count(), 3);
  EXPECT_EQ(d->get_total_component_count(), 4);
  // Indexed by semantics, giving the position among the attributes present, or -1 when absent.
  // 0x25 has bits 0, 2 and 5 set, which become attributes 0, 1 and 2.
  const std::array<int, 8> indices = {0, -1, 1, -1, -1, 2, -1, -1};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(d->get_attribute_index(VD::Semantics(s)), indices[s]) << s;
  EXPECT_EQ(d->get_semantics(1), VD::m);
  EXPECT_EQ(d->get_semantics(2), VD::texture_1D);
  // Offsets count doubles, not attributes: position takes two, so m starts at 2 and texture_1D at
  // 3, making four components in all.
  EXPECT_EQ(d->get_point_attribute_offset_(0), 0);
  EXPECT_EQ(d->get_point_attribute_offset_(1), 2);
  EXPECT_EQ(d->get_point_attribute_offset_(2), 3);
  const double* defaults = d->get_default_point_attributes_();
  EXPECT_EQ(defaults[0], 0);
  EXPECT_EQ(defaults[1], 0);
  EXPECT_TRUE(std::isnan(defaults[2]));
  EXPECT_EQ(defaults[3], 0);
  // Eight semantics give masks from 0 to 255; both neighbours of that range are refused.
  EXPECT_THROW(Designer::get_vertex_description(256), std::invalid_argument);
  EXPECT_THROW(Designer::get_vertex_description(-1), std::invalid_argument);
}

TEST(Vertex_description, interning_and_lifetime) {
  std::weak_ptr<VD> weak;
  {
    const Held a = hold(Designer::get_vertex_description(fresh_mask(0)));
    const Held b = hold(Designer::get_vertex_description(fresh_mask(0)));
    EXPECT_EQ(a.get(), b.get());
    // A weak pointer observes the description without keeping it alive, so it can outlast both
    // holders.
    weak = a->get_weak_();
  }
  // No holder is left, but the recent queue keeps it until sixteen newer ones exist.
  EXPECT_FALSE(weak.expired());
  // Masks 1 to 15 join mask 0 to make sixteen recent descriptions, and mask 16 then pushes the
  // oldest out. This count holds only if these masks are newly created here, so other tests that
  // run earlier must not leave them alive.
  for (int i = 1; i < 16; ++i) hold(Designer::get_vertex_description(fresh_mask(i)));
  EXPECT_FALSE(weak.expired());
  hold(Designer::get_vertex_description(fresh_mask(16)));
  EXPECT_TRUE(weak.expired());

  const Held again = hold(Designer::get_vertex_description(fresh_mask(0)));
  EXPECT_EQ(again->get_attribute_mask(), fresh_mask(0));
  EXPECT_FALSE(again->get_weak_().expired());
}

TEST(Vertex_description, holders_keep_a_description_alive) {
  std::weak_ptr<VD> weak;
  std::shared_ptr<const VD> shared;
  {
    const Held d = hold(Designer::get_vertex_description(fresh_mask(20)));
    weak = d->get_weak_();
    shared = d->get_shared_ptr();
  }
  // Nineteen newer descriptions are more than the recent queue keeps, so from here the shared
  // pointer alone holds this one and resetting it must end its life.
  for (int i = 21; i < 40; ++i) hold(Designer::get_vertex_description(fresh_mask(i)));
  EXPECT_FALSE(weak.expired());
  shared.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(Vertex_description, defaults_are_permanent) {
  const Held d2 = hold(Designer::get_default_description_2D());
  const Held d3 = hold(Designer::get_default_description_3D());
  EXPECT_EQ(d2->get_attribute_mask(), 1);
  EXPECT_EQ(d3->get_attribute_mask(), 3);
  EXPECT_EQ(hold(Designer::get_vertex_description(1)).get(), d2.get());
  EXPECT_EQ(hold(Designer::get_vertex_description(3)).get(), d3.get());
  for (int i = 0; i < 40; ++i) hold(Designer::get_vertex_description(fresh_mask(i)));
  EXPECT_FALSE(d2->get_weak_().expired());
}

TEST(Vertex_description, merge_remove_and_map) {
  const Held d2 = hold(Designer::get_default_description_2D());
  const Held d3 = hold(Designer::get_default_description_3D());
  EXPECT_EQ(hold(Designer::get_merged_vertex_description(d3.get(), d3.get())).get(), d3.get());
  // A merge is the union of the masks, 1 | 3 = 3, in either order. Since descriptions are
  // interned, the result can be checked by address.
  EXPECT_EQ(hold(Designer::get_merged_vertex_description(d2.get(), d3.get())).get(), d3.get());
  EXPECT_EQ(hold(Designer::get_merged_vertex_description(d3.get(), d2.get())).get(), d3.get());
  EXPECT_EQ(hold(Designer::get_merged_vertex_description(d2.get(), VD::z)).get(), d3.get());
  EXPECT_EQ(hold(Designer::remove_semantics_from_vertex_description(d3.get(), VD::z)).get(), d2.get());
  // Removing an attribute that is not there gives back the same description.
  EXPECT_EQ(hold(Designer::remove_semantics_from_vertex_description(d2.get(), VD::m)).get(), d2.get());
  const Held zm = hold(Designer::get_vertex_description(7));
  const Held m_only = hold(Designer::get_vertex_description(5));
  EXPECT_EQ(hold(Designer::get_merged_vertex_description(d3.get(), m_only.get())).get(), zm.get());
  EXPECT_TRUE(zm->has_attributes_from(m_only.get()));
  EXPECT_FALSE(m_only->has_attributes_from(zm.get()));
  // Releasing null is accepted, so callers need not test for it.
  Designer::release_vertex_description(nullptr);

  std::array<int, 8> map;
  Designer::map_attributes(d3.get(), d2.get(), map);
  // The map goes from an attribute's index in the first description to its index in the second,
  // with -1 for no counterpart and for unused slots. Here z, index 1, is missing from the target.
  EXPECT_EQ(map, (std::array<int, 8>{0, -1, -1, -1, -1, -1, -1, -1}));
  Designer::map_attributes(m_only.get(), zm.get(), map);
  // m is attribute 1 in the source but 2 in the target, where z comes before it.
  EXPECT_EQ(map, (std::array<int, 8>{0, 2, -1, -1, -1, -1, -1, -1}));
}

// Threads ask for, hold and drop descriptions of more masks than the recent
// queue keeps, so descriptions die and are recreated while others look them
// up. A live description must always be the one returned for its mask.
TEST(Vertex_description, interning_from_several_threads) {
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it; mismatches is shared by
    // reference and stays valid, as the threads are joined before it leaves scope.
    threads.emplace_back([t, &mismatches] {
      for (int i = 0; i < 4000; ++i) {
        // 7 and 64 have no common factor, so each thread steps through all 64 masks before
        // repeating. The term t * 13 starts the threads at different masks, so one may drop a
        // description while another asks for it.
        const int mask = fresh_mask((i * 7 + t * 13) % 64);
        const Held first = hold(Designer::get_vertex_description(mask));
        const Held second = hold(Designer::get_vertex_description(mask));
        // first is still held during the second lookup, so the designer must find that object and
        // not create another.
        if (first.get() != second.get() || first->get_attribute_mask() != mask) ++mismatches;
        const Held merged = hold(Designer::get_merged_vertex_description(first.get(), VD::z));
        if (merged->get_attribute_mask() != (mask | 2)) ++mismatches;
      }
    });
  }
  // Joining first makes the count final and leaves no other thread using the designer during the
  // checks below.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);

  // Afterwards every mask again has exactly one live description.
  for (int i = 0; i < 64; ++i) {
    const Held a = hold(Designer::get_vertex_description(fresh_mask(i)));
    const Held b = hold(Designer::get_vertex_description(fresh_mask(i)));
    EXPECT_EQ(a.get(), b.get());
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
