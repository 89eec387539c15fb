// Graphic_buffer on the GL thread (real GL): pending updates applied at the
// next visit, throttling by the update interval on a hand-driven clock, the
// 16-bit index overflow, the 32-bit fall-back, vertex buffer blocks, and runs
// drawn into a frame and read back.
#include "map_renderer/pipeline/graphic_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/scoped_read_write_lock.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_functions.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"
#include "map_renderer/pipeline/index_buffer_runs.h"
#include "map_renderer/pipeline/sequence_tessellator.h"
#include "map_renderer/pipeline/vertex_buffer_runs.h"
#include "tests/hal/hal_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/map_renderer/pipeline/buffer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::Filled_sequence;
using Pipeline_test::One_run_visitor;
using Allow = Graphic_buffer::Allow_throttling;
using Test_support::Rgba;

// The byte counts written as numbers further down, 65536 for 2048 vertices and 96 for 3, rest on a
// vertex of 32 bytes, so a new vertex layout changes them too.
constexpr int k_vertex_bytes = Sequence_vertex_list::vertex_size_in_bytes;

// Lets a test apply updates with a mask of its own.
class Applying_buffer : public Graphic_buffer {
 public:
  // Goes to the base constructor with its key instead of through create(), so that make_shared can
  // build this type. The pipeline is null.
  explicit Applying_buffer(HAL::Buffer_type type) : Graphic_buffer(Private_key(), nullptr, type) {}
  // The mask is cast unchecked, so a test can pass values that the buffer must refuse. The result
  // is false when an entry outside the mask stays pending.
  bool apply(const std::shared_ptr<HAL::Device>& device, int mask) {
    return apply_pending_updates_(device, Pending_update_type(mask));
  }
};

// Buffers have no pipeline here, only the device of the GL test. Changes to a buffer wait until
// visit() runs, and throttling measures time on clock_, which moves only when a test advances it.
class Graphic_buffer_GL : public Test_support::Hal_test {
 protected:
  std::shared_ptr<Graphic_buffer> buffer(HAL::Buffer_type type = HAL::Buffer_type::no_index) {
    return Graphic_buffer::create(nullptr, type, Graphic_buffer_update_mode::deferred);
  }
  // Makes a new visitor for each call, yet the runs outlive it: the buffer finds them again by the
  // visitor's name, here the default one. A second visit without changes therefore builds nothing
  // and leaves visited empty.
  std::shared_ptr<One_run_visitor> visit(const std::shared_ptr<Graphic_buffer>& buffer, Allow allow = Allow::allow) {
    auto visitor = std::make_shared<One_run_visitor>(device_);
    buffer->visit_sequences(device_, visitor, allow);
    return visitor;
  }
  // A buffer throttled to 40 ms whose one sequence, first, a visit has drawn.
  std::shared_ptr<Graphic_buffer> throttled_buffer(std::shared_ptr<Filled_sequence>& first) {
    auto graphics = buffer();
    graphics->set_update_interval_ms(40);
    first = Filled_sequence::with_vertices(false, 3);
    first->add_to_buffer(graphics);
    // 50 ms exceed the interval of 40 ms, so this visit applies the add. The time of this visit is
    // then the start of the next interval.
    clock_.advance(0.050);
    EXPECT_TRUE(visit(graphics)->buffer_updated());
    return graphics;
  }
  Testing::Manual_clock clock_;
};

TEST_F(Graphic_buffer_GL, updates_recorded_on_another_thread_are_applied_at_the_next_visit) {
  auto graphics = buffer();
  auto upper = Filled_sequence::with_vertices(false, 3, Sequence::Z_order(0, 0, 1));
  auto lower = Filled_sequence::with_vertices(false, 6, Sequence::Z_order(0, 0, 0));
  // The adds are only recorded on the worker; offsets and the vertex buffer come with the visit on
  // the GL thread.
  std::thread worker([&] {
    upper->add_to_buffer(graphics);
    lower->add_to_buffer(graphics);
  });
  worker.join();

  // Vertices are counted as soon as an add is recorded, while sequence_count() counts only what a
  // visit has applied.
  EXPECT_EQ(graphics->vertex_bytes(), 9 * k_vertex_bytes);
  EXPECT_EQ(graphics->sequence_count(), 0);
  EXPECT_EQ(upper->vbo_offset(), Sequence::not_set);
  EXPECT_EQ(graphics->vbo(), nullptr);
  clock_.advance(0.001);
  EXPECT_TRUE(graphics->vbo_update_required());

  std::shared_ptr<One_run_visitor> visitor;
  {
    Test_support::Gl_recorder recorder;
    visitor = visit(graphics);
    // The rebuild writes them back to back in one upload.
    EXPECT_EQ(recorder.count("BufferSubData"), 1u);
  }
  EXPECT_TRUE(visitor->buffer_updated());
  EXPECT_EQ(graphics->sequence_count(), 2);
  ASSERT_NE(graphics->vbo(), nullptr);
  // The first buffer has the headroom of an empty one: (64 KiB + 64 KiB) × 1.5.
  EXPECT_EQ(graphics->vbo_size(), 196608);
  // Built in draw order, back to back.
  EXPECT_EQ(lower->vbo_offset(), 0);
  EXPECT_EQ(lower->vbo_size(), 6 * k_vertex_bytes);
  EXPECT_EQ(upper->vbo_offset(), 6 * k_vertex_bytes);
  EXPECT_EQ(upper->vbo_size(), 3 * k_vertex_bytes);
  EXPECT_EQ(graphics->free_bytes(), 196608 - 9 * k_vertex_bytes);
  EXPECT_EQ(visitor->visited, (std::vector<Sequence::sptr>{lower, upper}));
  EXPECT_EQ(graphics->update_generation(), 1);
  EXPECT_FALSE(graphics->vbo_update_required());

  lower->remove_from_buffer();
  EXPECT_EQ(graphics->sequence_count(), 2);  // still drawn until the next visit
  visit(graphics);
  EXPECT_EQ(graphics->sequence_count(), 1);
  EXPECT_EQ(lower->vbo_offset(), Sequence::not_set);
  EXPECT_EQ(graphics->free_bytes(), 196608 - 3 * k_vertex_bytes);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Graphic_buffer_GL, adds_and_removes_wait_for_the_update_interval_in_place_changes_do_not) {
  std::shared_ptr<Filled_sequence> first;
  auto graphics = throttled_buffer(first);
  ASSERT_NE(first->vbo_offset(), Sequence::not_set);

  auto second = Filled_sequence::with_vertices(false, 3);
  second->add_to_buffer(graphics);
  first->move_map_coordinates(Point_2D(1, 0));  // an in-place change
  clock_.advance(0.010);
  // 10 of the 40 ms have passed: the waiting add does not make an update due yet, and neither does
  // the in-place change.
  EXPECT_FALSE(graphics->vbo_update_required());
  {
    Test_support::Gl_recorder recorder;
    auto throttled = visit(graphics);
    // Stays false although the moved vertices were uploaded. The visitor still gets its one begin
    // and one end, so the kept runs can be drawn.
    EXPECT_FALSE(throttled->buffer_updated());
    EXPECT_EQ(throttled->begins, 1);
    EXPECT_EQ(throttled->ends, 1);
    EXPECT_TRUE(throttled->visited.empty());  // the previous runs stay
    // Only the moved sequence was uploaded.
    EXPECT_EQ(recorder.count("BufferSubData"), 1u);
  }
  EXPECT_EQ(second->vbo_offset(), Sequence::not_set);
  EXPECT_EQ(graphics->sequence_count(), 1);

  // The in-place upload at 10 ms did not start the interval again, or only 31 ms would have passed
  // and the add would still wait.
  clock_.advance(0.031);  // 41 ms since the last update
  EXPECT_TRUE(graphics->vbo_update_required());
  EXPECT_TRUE(visit(graphics)->buffer_updated());
  EXPECT_EQ(graphics->sequence_count(), 2);
  EXPECT_NE(second->vbo_offset(), Sequence::not_set);

  // Picking forces the updates within the interval.
  auto third = Filled_sequence::with_vertices(false, 3);
  third->add_to_buffer(graphics);
  clock_.advance(0.001);
  EXPECT_FALSE(visit(graphics, Allow::allow)->buffer_updated());
  EXPECT_TRUE(visit(graphics, Allow::force_updates)->buffer_updated());
  EXPECT_EQ(graphics->sequence_count(), 3);
}

TEST_F(Graphic_buffer_GL, a_new_visitor_name_or_a_moved_world_origin_applies_everything_at_once) {
  std::shared_ptr<Filled_sequence> first;
  auto graphics = throttled_buffer(first);

  auto second = Filled_sequence::with_vertices(false, 3);
  second->add_to_buffer(graphics);
  clock_.advance(0.001);
  // Runs of another name were never built at this generation.
  auto picking = std::make_shared<One_run_visitor>(device_, "pick");
  graphics->visit_sequences(device_, picking, Allow::allow);
  EXPECT_TRUE(picking->buffer_updated());
  EXPECT_EQ(graphics->sequence_count(), 2);

  auto third = Filled_sequence::with_vertices(false, 3);
  third->add_to_buffer(graphics);
  // Uploaded vertices are relative to the world origin, so a new origin makes them all out of date
  // and the next visit can't wait for the interval.
  graphics->on_world_origin_changed(Point_2D(5, 5));
  clock_.advance(0.001);
  EXPECT_TRUE(visit(graphics)->buffer_updated());
  EXPECT_EQ(graphics->sequence_count(), 3);
}

// Each case runs its steps between visits and then checks what the single pending entry did. An
// add and a removal before any visit cancel out. Once the sequence is drawn, a removal wins over
// later adds, and of the steps here only a changed vertex count turns it back into an add.
TEST_F(Graphic_buffer_GL, a_sequence_has_one_pending_entry_whatever_it_asks_for) {
  struct Case {
    const char* name;
    bool drawn_first;  // applied by a visit before the steps
    std::vector<const char*> steps;
    bool in_buffer_after;
    int counted_vertices_after;  // -1: not checked
  } cases[] = {
      {"added twice", false, {"add", "add"}, true, 3},
      {"added twice in one batch", false, {"batch"}, true, 3},
      {"added, then removed", false, {"add", "remove"}, false, 0},
      {"removed, then added again: the removal stays", true, {"remove", "add"}, false, 0},
      {"an add of a drawn sequence uploads it again", true, {"add"}, true, 3},
      {"so does a batch add", true, {"batch"}, true, 3},
      {"removed, then added again in a batch: the removal stays", true, {"remove", "batch"}, false, 0},
      {"a new vertex count replaces a removal by an add", true, {"remove", "recount"}, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto graphics = buffer();
    auto sequence = Filled_sequence::with_vertices(false, 3);
    if (c.drawn_first) {
      sequence->add_to_buffer(graphics);
      visit(graphics);
    }
    // Copied into a std::string because the comparisons with == would otherwise compare pointers
    // and not text.
    for (const std::string step : c.steps) {
      if (step == "add") graphics->add_to_buffer(sequence);
      if (step == "batch") graphics->add_to_buffer(std::vector<Sequence::sptr>{sequence, sequence});
      if (step == "remove") graphics->remove_from_buffer(sequence);
      if (step == "recount") graphics->on_sequence_content_changed(sequence, vertex_count_changed, nullptr);
    }
    clock_.advance(0.001);
    // A case that was drawn first leaves an entry whatever its steps are, even if it only uploads
    // again. Without that visit, an add followed by a removal leaves none, so no update is due.
    EXPECT_EQ(graphics->vbo_update_required(), c.drawn_first || c.in_buffer_after);
    visit(graphics);
    EXPECT_EQ(graphics->sequence_count(), c.in_buffer_after ? 1 : 0);
    EXPECT_EQ(sequence->vbo_offset() != Sequence::not_set, c.in_buffer_after);
    if (c.counted_vertices_after >= 0) {
      EXPECT_EQ(graphics->vertex_bytes(), c.counted_vertices_after * k_vertex_bytes);
    }
  }
}

TEST_F(Graphic_buffer_GL, a_batch_with_a_sequence_of_the_other_index_usage_records_none) {
  auto graphics = buffer();
  auto fits = Filled_sequence::with_vertices(false, 3);
  auto other = Filled_sequence::with_vertices(true, 3);
  // fits comes before the sequence that is refused, so checking and recording in one pass would
  // leave it behind in the buffer.
  EXPECT_ANY_THROW(graphics->add_to_buffer(std::vector<Sequence::sptr>{fits, other}));
  EXPECT_EQ(graphics->vertex_bytes(), 0);
  EXPECT_FALSE(fits->in_buffer());
  clock_.advance(0.001);
  visit(graphics);
  EXPECT_EQ(graphics->sequence_count(), 0);
}

TEST_F(Graphic_buffer_GL, clearing_forgets_every_sequence_and_keeps_the_vertex_buffer) {
  auto graphics = buffer();
  auto drawn = Filled_sequence::with_vertices(false, 3);
  drawn->add_to_buffer(graphics);
  visit(graphics);
  auto waiting = Filled_sequence::with_vertices(false, 6);
  waiting->add_to_buffer(graphics);
  const auto vbo = graphics->vbo();
  graphics->clear_buffer();
  EXPECT_EQ(graphics->sequence_count(), 0);
  EXPECT_EQ(graphics->vertex_bytes(), 0);
  EXPECT_EQ(drawn->vbo_offset(), Sequence::not_set);
  // graphics is still alive, so an expired link means that clearing reset it, for the drawn and
  // the waiting sequence alike.
  EXPECT_TRUE(drawn->graphic_buffer().expired());
  EXPECT_TRUE(waiting->graphic_buffer().expired());
  EXPECT_EQ(graphics->vbo(), vbo);
  EXPECT_EQ(graphics->free_bytes(), graphics->vbo_size());
  clock_.advance(0.001);
  EXPECT_FALSE(graphics->vbo_update_required());
  // The freed space takes the next sequence from the start.
  waiting->add_to_buffer(graphics);
  visit(graphics);
  EXPECT_EQ(waiting->vbo_offset(), 0);
}

TEST_F(Graphic_buffer_GL, released_resources_come_back_with_the_next_initialisation) {
  auto graphics = buffer(HAL::Buffer_type::index_16);
  auto sequence = Filled_sequence::with_vertices(true, 3);
  sequence->add_to_buffer(graphics);
  auto drawing = visit(graphics);
  // The cast holds because index_16 buffers keep unsigned short runs. The pointer also keeps the
  // runs object at hand after the release, to see that the same object is filled again.
  auto runs = std::static_pointer_cast<Index_buffer_runs<unsigned short>>(drawing->current_runs());
  ASSERT_NE(runs->index_buffer(), nullptr);
  const int capacity = graphics->vbo_size();

  ASSERT_TRUE(graphics->release_renderer_resources());
  EXPECT_EQ(graphics->vbo(), nullptr);
  EXPECT_EQ(runs->index_buffer(), nullptr);
  EXPECT_FALSE(runs->is_valid());

  ASSERT_TRUE(graphics->init_graphics_hardware_resources(device_));
  ASSERT_NE(graphics->vbo(), nullptr);
  EXPECT_EQ(graphics->vbo_size(), capacity);
  // The offset is there before any visit: initialisation alone makes the buffer at its former size
  // and places the sequence.
  EXPECT_EQ(sequence->vbo_offset(), 0);
  // The next visit applies everything and builds the runs again, throttled or not.
  graphics->set_update_interval_ms(1000);
  // The clock has not moved since the last visit and the interval is now 1000 ms, so only the
  // release can make this visit apply anything.
  auto again = visit(graphics);
  EXPECT_TRUE(again->buffer_updated());
  EXPECT_EQ(again->visited, (std::vector<Sequence::sptr>{sequence}));
  EXPECT_NE(runs->index_buffer(), nullptr);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Graphic_buffer_GL, a_property_change_rebuilds_the_runs_in_the_new_draw_order) {
  auto graphics = buffer();
  auto a = Filled_sequence::with_vertices(false, 3, Sequence::Z_order(0, 0, 0));
  auto b = Filled_sequence::with_vertices(false, 3, Sequence::Z_order(0, 0, 1));
  a->add_to_buffer(graphics);
  b->add_to_buffer(graphics);
  EXPECT_EQ(visit(graphics)->visited, (std::vector<Sequence::sptr>{a, b}));
  EXPECT_TRUE(visit(graphics)->visited.empty());  // valid runs are kept

  a->change_z_order(Sequence::Z_order(0, 0, 2));
  EXPECT_EQ(visit(graphics)->visited, (std::vector<Sequence::sptr>{b, a}));
  b->set_visible(false);
  auto hidden = visit(graphics);
  EXPECT_EQ(hidden->visited, (std::vector<Sequence::sptr>{b, a}));
  // Hidden sequences are still visited, but the run takes its reference from the first visible
  // one, which is a although b comes first.
  EXPECT_EQ(hidden->current_runs()->reference_sequence(0), a);
  // A name of its own gives this visitor runs that were not built before; the ones kept under the
  // default name are valid and would visit nothing.
  auto reverse = std::make_shared<One_run_visitor>(device_, "reverse");
  graphics->reverse_visit_sequences(device_, reverse, Allow::allow);
  EXPECT_EQ(reverse->visited, (std::vector<Sequence::sptr>{a, b}));
}

// first_vertices are drawn by a visit before later_vertices are added, so a case that crosses the
// limit does so on a buffer that has already drawn.
struct Overflow_case {
  const char* name;
  HAL::Buffer_type type;
  int first_vertices;
  int later_vertices;
  bool overflow;
};

// 65535 vertices use the indices 0 to 65534. One more stops the drawing although a 16-bit index
// could still hold 65535: the limit counts vertices.
TEST_F(Graphic_buffer_GL, sixteen_bit_indices_stop_drawing_past_65535_vertices) {
  const Overflow_case cases[] = {
      {"65535 vertices still draw", HAL::Buffer_type::index_16, 65535, 0, false},
      {"one vertex more stops every visit", HAL::Buffer_type::index_16, 65535, 1, true},
      {"32-bit indices go on", HAL::Buffer_type::index_32, 65535, 1, false},
      {"without indices nothing overflows", HAL::Buffer_type::no_index, 65535, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool indexed = c.type != HAL::Buffer_type::no_index;
    auto graphics = buffer(c.type);
    Filled_sequence::with_vertices(indexed, c.first_vertices)->add_to_buffer(graphics);
    clock_.advance(0.001);
    EXPECT_EQ(visit(graphics)->ends, 1);
    if (c.later_vertices > 0) Filled_sequence::with_vertices(indexed, c.later_vertices)->add_to_buffer(graphics);
    // Known as soon as the add is recorded, before a visit, because recorded vertices count at
    // once.
    EXPECT_EQ(graphics->index_overflow(), c.overflow);
    // Two frames show that the stop lasts and that force_updates does not get past it: the visitor
    // gets neither begin nor end.
    for (int frame = 0; frame < 2; ++frame) {
      clock_.advance(0.001);
      auto visitor = visit(graphics, Allow::force_updates);
      EXPECT_EQ(visitor->begins, c.overflow ? 0 : 1);
      EXPECT_EQ(visitor->ends, c.overflow ? 0 : 1);
    }
    // Nothing is applied any more either.
    EXPECT_EQ(graphics->sequence_count(), c.overflow ? 1 : (c.later_vertices > 0 ? 2 : 1));
  }
}

// The driver's table with a fixed extension string.
class Extension_table {
 public:
  // Copies the current table and replaces GetString alone, so the other GL calls still reach the
  // driver. set_gl_functions() hands back the table that was in place, which both the destructor
  // and real_get_string_ need.
  explicit Extension_table(const char* extensions) {
    extensions_ = extensions;
    table_ = HAL::gl();
    table_.GetString = &get_string_;
    previous_ = HAL::set_gl_functions(&table_);
  }
  // Runs before table_ is destroyed, so the installed pointer never outlives the table it points
  // to.
  ~Extension_table() { HAL::set_gl_functions(previous_); }

 private:
  // A GL entry point is a plain function pointer without an object, hence the static members; they
  // allow one Extension_table at a time.
  static const GLubyte* GL_APIENTRY get_string_(GLenum name) {
    if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(extensions_);
    return real_get_string_(name);
  }
  static const GLubyte* real_get_string_(GLenum name) { return previous_->GetString(name); }

  static inline const char* extensions_ = "";
  static inline const HAL::Gl_functions* previous_ = nullptr;
  HAL::Gl_functions table_;
};

TEST_F(Graphic_buffer_GL, thirty_two_bit_indices_fall_back_to_sixteen_without_the_extension) {
  struct Case {
    const char* extensions;
    HAL::Buffer_type type;
    bool overflow;
  } cases[] = {
      {"GL_OES_standard_derivatives GL_OES_element_index_uint", HAL::Buffer_type::index_32, false},
      {"GL_OES_standard_derivatives", HAL::Buffer_type::index_16, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extensions);
    auto graphics = buffer(HAL::Buffer_type::index_32);
    // Counted before the GL thread learns that 32-bit indices are missing.
    Filled_sequence::with_vertices(true, 65536)->add_to_buffer(graphics);
    {
      // The table is replaced only while the buffer initialises, which is when it looks for the
      // extension and settles its index type.
      Extension_table table(c.extensions);
      ASSERT_TRUE(graphics->init_graphics_hardware_resources(device_));
    }
    EXPECT_EQ(graphics->buffer_type(), c.type);
    // 65536 vertices are one too many for 16 bits. The fall-back sets the overflow from what was
    // counted earlier, with no further add.
    EXPECT_EQ(graphics->index_overflow(), c.overflow);
    clock_.advance(0.001);
    EXPECT_EQ(visit(graphics)->ends, c.overflow ? 0 : 1);
  }
}

TEST_F(Graphic_buffer_GL, sequences_keep_their_blocks_shrink_in_place_and_move_when_they_grow) {
  auto graphics = buffer();
  auto a = Filled_sequence::with_vertices(false, 6, Sequence::Z_order(0, 0, 0));
  auto b = Filled_sequence::with_vertices(false, 3, Sequence::Z_order(0, 0, 1));
  auto empty = Filled_sequence::create(false, Sequence::Z_order(0, 0, 2));
  a->add_to_buffer(graphics);
  b->add_to_buffer(graphics);
  empty->add_to_buffer(graphics);
  visit(graphics);
  // A sequence without vertices gets offset 0 and not not_set: it is in the buffer but takes no
  // space, so it can have the same offset as a.
  EXPECT_EQ(empty->vbo_offset(), 0);
  EXPECT_EQ(empty->vbo_size(), 0);
  const int capacity = graphics->vbo_size();

  // Shrinking keeps the start and frees the tail.
  a->transfer_vertices(Filled_sequence::with_vertices(false, 2));
  visit(graphics);
  EXPECT_EQ(a->vbo_offset(), 0);
  EXPECT_EQ(a->vbo_size(), 2 * k_vertex_bytes);
  EXPECT_EQ(graphics->free_bytes(), capacity - 5 * k_vertex_bytes);

  // Growing into the freed tail is not possible (b follows): the best fit
  // after b takes it and the old block is freed and merged with the tail.
  a->transfer_vertices(Filled_sequence::with_vertices(false, 8));
  visit(graphics);
  // The first 9 vertices are those of the old a (6) and b (3), and the open space starts behind
  // them.
  EXPECT_EQ(a->vbo_offset(), 9 * k_vertex_bytes);
  EXPECT_EQ(a->vbo_size(), 8 * k_vertex_bytes);
  EXPECT_EQ(graphics->free_bytes(), capacity - 11 * k_vertex_bytes);
  const auto blocks = graphics->free_blocks();
  // The hole at the front is the old block of 2 and the freed tail of 4, merged into 6 vertices.
  // The second block starts after b and the new a, at vertex 9 + 8 = 17.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].offset, 0);
  EXPECT_EQ(blocks[0].size, 6 * k_vertex_bytes);
  EXPECT_EQ(blocks[1].offset, 17 * k_vertex_bytes);
  EXPECT_EQ(graphics->vbo_size(), capacity);  // no rebuild
}

TEST_F(Graphic_buffer_GL, in_place_mask_applies_only_in_place_changes) {
  auto graphics = std::make_shared<Applying_buffer>(HAL::Buffer_type::no_index);
  auto placed = Filled_sequence::with_vertices(false, 3);
  placed->add_to_buffer(graphics);
  EXPECT_TRUE(graphics->apply(device_, 7));
  EXPECT_EQ(graphics->update_generation(), 1);

  auto waiting = Filled_sequence::with_vertices(false, 3);
  waiting->add_to_buffer(graphics);
  // 4 applies in-place changes alone. The add is left pending, which the result false tells, and
  // the generation does not move.
  EXPECT_FALSE(graphics->apply(device_, 4));
  EXPECT_EQ(waiting->vbo_offset(), Sequence::not_set);
  EXPECT_EQ(graphics->update_generation(), 1);
  EXPECT_TRUE(graphics->apply(device_, 7));  // the entry stayed pending
  EXPECT_NE(waiting->vbo_offset(), Sequence::not_set);
  EXPECT_TRUE(graphics->apply(device_, 4));  // nothing pending

  // Of the masks from 0 to 8 only 4 and 7 are accepted; even 5 and 6, which contain 4, are
  // refused.
  for (int mask : {0, 1, 2, 3, 5, 6, 8}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(Test_support::hal_failure([&] { graphics->apply(device_, mask); }),
              "Invalid pending updates_to_apply parameter");
  }
}

TEST_F(Graphic_buffer_GL, a_fragmented_buffer_under_half_full_is_rebuilt_smaller) {
  auto graphics = buffer();
  // 20 sequences of 2048 vertices (64 KiB each): 1.25 MiB counted.
  std::vector<std::shared_ptr<Filled_sequence>> all;
  for (int i = 0; i < 20; ++i) {
    all.push_back(Filled_sequence::with_vertices(false, 2048, Sequence::Z_order(0, 0, short(i))));
    all.back()->add_to_buffer(graphics);
  }
  visit(graphics);
  const int large = graphics->vbo_size();
  // Every other one goes but one; the holes do not merge.
  for (int i = 0; i < 20; i += 2) all[std::size_t(i)]->remove_from_buffer();
  // The loop before took the 10 even ones and this one takes 3 to 19, another 9, so all[1] is the
  // one left.
  for (int i = 3; i < 20; i += 2) all[std::size_t(i)]->remove_from_buffer();
  visit(graphics);
  EXPECT_EQ(graphics->vbo_size(), large);  // decided before the removals were applied
  EXPECT_EQ(graphics->sequence_count(), 1);
  // The size is judged before the updates are applied, as the last visit showed. This small add
  // gives the next visit something to apply, and that visit finds the buffer nearly empty.
  auto trigger = Filled_sequence::with_vertices(false, 3, Sequence::Z_order(0, 0, 100));
  trigger->add_to_buffer(graphics);
  visit(graphics);
  // (65536 + 96 + 64 KiB) × 1.5, the sequences back to back from 0.
  EXPECT_EQ(graphics->vbo_size(), 196752);
  // all[1] used to start at 65536; the rebuild moves it to the front, with trigger behind it
  // because of its z order of 100.
  EXPECT_EQ(all[1]->vbo_offset(), 0);
  EXPECT_EQ(trigger->vbo_offset(), 65536);
}

// Draws with a program that puts "mapcoor" straight into clip space.
class Graphic_buffer_pixels : public Graphic_buffer_GL {
 protected:
  Test_support::Rgba_image draw(const std::shared_ptr<Graphic_buffer>& graphics, std::size_t* draw_calls) {
    // The visit comes first: it uploads the vertices and builds the runs, and a new buffer has no
    // vertex buffer before it.
    auto visitor = visit(graphics);
    auto program = HAL::Shader_program::create(
        device_, "attribute vec2 mapcoor;\nvoid main() { gl_Position = vec4(mapcoor, 0.0, 1.0); }\n",
        "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", "mapcoor");
    auto layout = HAL::Vertex_attributes::create(
        device_, {{HAL::Vertex_attributes::Vertex_element_type(1), 0, 2, "mapcoor", 0}}, {{0, k_vertex_bytes}});
    EXPECT_TRUE(layout->initialize(device_, program));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    program->activate(device_);
    // GL ties an attribute pointer to the buffer bound when it is set, so the vertex buffer is
    // bound before the attributes are enabled.
    graphics->vbo()->bind(device_, k_vertex_bytes, 0);
    layout->enable_attributes(device_, nullptr);
    auto runs = visitor->current_runs();
    // Counts the vertices written and not the room in the buffer: 12 for two rectangles, where a
    // capacity of 196608 bytes would give 6144.
    const unsigned vertex_count = unsigned(graphics->vbo()->written_extent() / k_vertex_bytes);
    {
      Test_support::Gl_recorder recorder;
      runs->begin_draw(device_);
      for (int run = 0; run < runs->run_count(); ++run) runs->draw_run(device_, run, vertex_count);
      runs->end_draw(device_);
      *draw_calls = recorder.count("DrawArrays") + recorder.count("DrawElements");
    }
    layout->disable_attributes(device_);
    graphics->vbo()->unbind(device_);
    return frame_.read_back();
  }
  static void add_rectangle(Filled_sequence& sequence, double left, double right) {
    sequence.add_triangle(Point_2D(left, -1), Point_2D(right, -1), Point_2D(right, 1));
    sequence.add_triangle(Point_2D(left, -1), Point_2D(right, 1), Point_2D(left, 1));
  }
};

TEST_F(Graphic_buffer_pixels, runs_draw_the_sequences_relative_to_the_world_origin) {
  const Rgba red{255, 0, 0, 255}, clear{0, 0, 0, 0};
  for (auto type : {HAL::Buffer_type::no_index, HAL::Buffer_type::index_16, HAL::Buffer_type::index_32}) {
    SCOPED_TRACE(int(type));
    const bool indexed = type != HAL::Buffer_type::no_index;
    auto graphics = buffer(type);
    graphics->set_world_origin(Point_2D(100, 0));
    // Left: x -1 .. -0.5 once moved by its origin's 0.25 from the world origin.
    auto left = Filled_sequence::create(indexed, Sequence::Z_order(0, 0, 0), Point_2D(100.25, 0));
    add_rectangle(*left, -1.25, -0.75);
    auto right = Filled_sequence::create(indexed, Sequence::Z_order(0, 0, 1), Point_2D(100, 0));
    add_rectangle(*right, 0.5, 1);
    left->add_to_buffer(graphics);
    right->add_to_buffer(graphics);
    std::size_t draw_calls = 0;
    const auto image = draw(graphics, &draw_calls);
    EXPECT_EQ(draw_calls, 1u);  // one run, one range
    // Clip x maps to pixel (x + 1) × 32. The left rectangle, -1.25 to -0.75 plus 0.25, covers -1
    // to -0.5 and so pixels 0 to 16; unmoved it would end at pixel 8. The right one covers 48 to
    // 64.
    EXPECT_TRUE(Test_support::pixel_is(image, 2, 32, red));
    EXPECT_TRUE(Test_support::pixel_is(image, 14, 32, red));  // only there when rebased
    EXPECT_TRUE(Test_support::pixel_is(image, 32, 32, clear));
    EXPECT_TRUE(Test_support::pixel_is(image, 56, 32, red));
    EXPECT_EQ(Test_support::gl_error(), 0u);
  }
}

// Owners use the buffer's fields as they are declared: a layer that rebuilds
// everything writes the world origin itself, a fill producer takes (or puts)
// the tessellator.
TEST_F(Graphic_buffer_pixels, owners_write_the_world_origin_and_tessellator_fields) {
  const Rgba red{255, 0, 0, 255}, clear{0, 0, 0, 0};
  auto graphics = buffer(HAL::Buffer_type::index_32);
  {
    // The field is guarded by the content lock, so an owner that writes it takes the lock for
    // writing; the block gives it back before the sequence is added.
    Common::Write_lock_guard content(graphics->content_lock());
    // A plain write does not ask for an update as on_world_origin_changed() does. It is enough
    // here because the buffer has no sequence yet.
    graphics->m_world_origin = Point_2D(100, 0);
  }
  EXPECT_EQ(graphics->world_origin().x, 100);
  auto moved = Filled_sequence::create(true, Sequence::Z_order(0, 0, 0), Point_2D(100.25, 0));
  add_rectangle(*moved, -1.25, -0.75);
  moved->add_to_buffer(graphics);
  std::size_t draw_calls = 0;
  const auto image = draw(graphics, &draw_calls);
  EXPECT_TRUE(Test_support::pixel_is(image, 14, 32, red));  // rebased on the written origin
  EXPECT_TRUE(Test_support::pixel_is(image, 32, 32, clear));

  ASSERT_NE(graphics->m_tessellator, nullptr);
  EXPECT_EQ(graphics->m_tessellator, graphics->tessellator());
  const auto own = std::make_shared<Sequence_tessellator>(Tessellator::Winding_rule::odd);
  graphics->m_tessellator = own;
  EXPECT_EQ(graphics->tessellator(), own);
}

// A thread that builds beside the one holding the buffer's tessellator gets
// one of its own, of the buffer's winding rule, kept across scopes.
TEST(Graphic_buffer_thread_tessellator, is_the_threads_own_only_inside_the_scope) {
  auto graphics = Graphic_buffer::create(nullptr, HAL::Buffer_type::index_32, Graphic_buffer_update_mode::deferred);
  graphics->m_tessellator->set_winding_rule(Tessellator::Winding_rule::nonzero);
  const auto shared = graphics->tessellator();
  std::thread builder([&] {
    std::shared_ptr<Sequence_tessellator> first;
    {
      Graphic_buffer::Thread_tessellator scope(*graphics);
      // Inside the scope tessellator() answers with the thread's own object, which took over the
      // nonzero rule set above.
      first = graphics->tessellator();
      ASSERT_NE(first, nullptr);
      EXPECT_NE(first, shared);
      EXPECT_EQ(first->winding_rule(), Tessellator::Winding_rule::nonzero);
    }
    EXPECT_EQ(graphics->tessellator(), shared);
    graphics->m_tessellator->set_winding_rule(Tessellator::Winding_rule::odd);
    // The rule is copied when a scope begins, so the change to odd made between the scopes reaches
    // the thread's tessellator here.
    Graphic_buffer::Thread_tessellator again(*graphics);
    // first keeps the object alive, so equal pointers mean reuse and not a new object at the same
    // address.
    EXPECT_EQ(graphics->tessellator(), first);
    EXPECT_EQ(first->winding_rule(), Tessellator::Winding_rule::odd);
  });
  builder.join();
  EXPECT_EQ(graphics->tessellator(), shared);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
