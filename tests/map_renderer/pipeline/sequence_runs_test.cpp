// Index_buffer_runs and Vertex_buffer_runs: indices offset to their
// sequence's place, vertex ranges merged when members lie back to back,
// which changes invalidate which run list, and finalization.
#include "map_renderer/pipeline/sequence_runs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hal/resources/index_buffer.h"
#include "map_renderer/pipeline/index_buffer_runs.h"
#include "map_renderer/pipeline/vertex_buffer_runs.h"
#include "tests/hal/hal_test_support.h"
#include "tests/map_renderer/pipeline/buffer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Pipeline_test::Filled_sequence;
constexpr int k_run_vertex_bytes = Sequence_vertex_list::vertex_size_in_bytes;

// A sequence of that many vertices placed at first_vertex.
std::shared_ptr<Filled_sequence> placed(bool indexed, int vertices, int first_vertex) {
  auto sequence = Filled_sequence::with_vertices(indexed, vertices);
  // No buffer object is handed over, only a place in one. A first_vertex of 10 becomes the byte
  // offset of ten records, which the run lists turn back into a vertex number.
  sequence->on_added_to_buffer(nullptr, first_vertex * k_run_vertex_bytes, vertices * k_run_vertex_bytes);
  return sequence;
}

TEST(Index_buffer_runs, indices_are_offset_to_the_first_vertex_and_kept_to_sixteen_bits) {
  Index_buffer_runs<unsigned short> runs;
  runs.start_run(placed(true, 3, 10));
  runs.append_to_run(placed(true, 2, 65534));  // 65534, 65535+1 wraps to 0
  runs.close_run();
  runs.start_run(placed(true, 1, 4));
  EXPECT_EQ(runs.indices(), (std::vector<unsigned short>{10, 11, 12, 65534, 65535, 4}));
  // Starts and counts are in indices, not in sequences: the first run holds 3 + 2 indices, so the
  // second one starts at 5.
  EXPECT_EQ(runs.run_starts(), (std::vector<int>{0, 5}));
  EXPECT_EQ(runs.run_counts(), (std::vector<int>{5, 1}));
  EXPECT_EQ(runs.run_count(), 2);

  // The third index is 65534 + 2 = 65536, which does not fit in sixteen bits and comes out as 0.
  // The list of unsigned int below keeps 65536 for the same vertices.
  Index_buffer_runs<unsigned short> wrapping;
  wrapping.start_run(placed(true, 3, 65534));
  EXPECT_EQ(wrapping.indices(), (std::vector<unsigned short>{65534, 65535, 0}));
  Index_buffer_runs<unsigned int> wide;
  wide.start_run(placed(true, 3, 65534));
  EXPECT_EQ(wide.indices(), (std::vector<unsigned>{65534, 65535, 65536}));
}

// The second sequence starts at vertex 3, just where the first one ends, so both merge into one
// range of 9. The third starts at 20 instead of 9 and opens a range. The fourth follows on at 20 +
// 3, but starting a run also starts a range.
TEST(Vertex_buffer_runs, members_back_to_back_share_a_range_a_gap_starts_another) {
  auto runs = Vertex_buffer_runs::create();
  runs->start_run(placed(false, 3, 0));
  runs->append_to_run(placed(false, 6, 3));   // back to back
  runs->append_to_run(placed(false, 3, 20));  // after a gap
  runs->start_run(placed(false, 3, 23));      // a new run, though adjacent
  EXPECT_EQ(runs->range_firsts(), (std::vector<int>{0, 20, 23}));
  EXPECT_EQ(runs->range_counts(), (std::vector<int>{9, 3, 3}));
  // For each run this is the position of its first range: run 0 owns ranges 0 and 1, run 1 begins
  // with range 2.
  EXPECT_EQ(runs->run_first_ranges(), (std::vector<int>{0, 2}));
  runs->clear();
  EXPECT_EQ(runs->run_count(), 0);
  EXPECT_TRUE(runs->range_firsts().empty());
}

// The reference sequence here is the one that started the run, and the current one is that of the
// latest run. With two runs, the numbers -1 and 2 lie outside and give null.
TEST(Sequence_runs, reference_sequences_outside_the_runs_are_empty) {
  auto first = placed(false, 3, 0);
  auto second = placed(false, 3, 3);
  auto vertex_runs = Vertex_buffer_runs::create();
  Index_buffer_runs<unsigned short> index_runs;
  EXPECT_EQ(vertex_runs->current_reference_sequence(), nullptr);
  EXPECT_EQ(index_runs.current_reference_sequence(), nullptr);
  vertex_runs->start_run(first);
  vertex_runs->start_run(second);
  EXPECT_EQ(vertex_runs->reference_sequence(0), first);
  EXPECT_EQ(vertex_runs->current_reference_sequence(), second);
  EXPECT_EQ(vertex_runs->reference_sequence(-1), nullptr);
  EXPECT_EQ(vertex_runs->reference_sequence(2), nullptr);
  EXPECT_EQ(index_runs.reference_sequence(0), nullptr);
}

// Taken bit by bit, 1 invalidates both lists, 2 and 8 only the index runs, and 4 neither, so 12 (8
// + 4) affects the index runs alone. A hidden sequence leaves both lists valid, even with 15.
TEST(Sequence_runs, vertex_changes_invalidate_what_they_reorder) {
  struct Case {
    unsigned flags;
    bool visible;
    bool index_runs_valid;
    bool vertex_runs_valid;
  } cases[] = {
      {4, true, true, true},   {12, true, false, true},  {15, true, false, false}, {1, true, false, false},
      {2, true, false, true},  {8, true, false, true},   {15, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << (c.visible ? " visible" : " hidden"));
    auto sequence = placed(true, 3, 0);
    sequence->set_visible(c.visible);
    // New lists for each case keep an earlier invalidation from carrying over. The sequence is in
    // neither list, so the notification alone decides the outcome.
    Index_buffer_runs<unsigned short> index_runs;
    auto vertex_runs = Vertex_buffer_runs::create();
    index_runs.on_sequence_vertices_changed(sequence, Vertex_data_change_flags(c.flags));
    vertex_runs->on_sequence_vertices_changed(sequence, Vertex_data_change_flags(c.flags));
    EXPECT_EQ(index_runs.is_valid(), c.index_runs_valid);
    EXPECT_EQ(vertex_runs->is_valid(), c.vertex_runs_valid);
  }
  // Any property change invalidates; clearing makes the list valid again.
  auto vertex_runs = Vertex_buffer_runs::create();
  vertex_runs->on_sequence_properties_changed(placed(false, 3, 0), halo_changed);
  EXPECT_FALSE(vertex_runs->is_valid());
  vertex_runs->clear();
  EXPECT_TRUE(vertex_runs->is_valid());
}

class Index_buffer_runs_GL : public Test_support::Hal_test {};

// The same buffer object serves 6, then 3, then 9 indices. Its count stays at 6 for the smaller
// set, so count() tells the room in the buffer and not how many indices the current runs use.
TEST_F(Index_buffer_runs_GL, finalizing_uploads_into_one_buffer_that_only_grows) {
  Index_buffer_runs<unsigned short> runs;
  runs.finalize_run_construction(device_);
  EXPECT_EQ(runs.index_buffer(), nullptr);  // no runs, no buffer

  runs.start_run(placed(true, 6, 0));
  runs.finalize_run_construction(device_);
  ASSERT_NE(runs.index_buffer(), nullptr);
  const auto first = runs.index_buffer();
  EXPECT_EQ(first->count(), 6);
  EXPECT_EQ(first->index_type(), HAL::Index_buffer::Index_type::uint16);

  runs.clear();
  runs.start_run(placed(true, 3, 0));
  runs.finalize_run_construction(device_);
  EXPECT_EQ(runs.index_buffer(), first);
  EXPECT_EQ(first->count(), 6);  // large enough: kept

  runs.clear();
  runs.start_run(placed(true, 9, 0));
  runs.finalize_run_construction(device_);
  EXPECT_EQ(runs.index_buffer(), first);
  EXPECT_EQ(first->count(), 9);

  // Releasing also marks the list invalid, unlike clear(), which leaves it valid and keeps the
  // buffer for the next finalization.
  runs.release_renderer_resources();
  EXPECT_FALSE(runs.is_valid());
  EXPECT_EQ(runs.index_buffer(), nullptr);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
