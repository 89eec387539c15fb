// Multi_sequence and Sequence_name: name order and index access, what the
// set answers when empty, z-order keys, the one-pass transform against the
// single transforms, buffer membership without placeholders, and the swap of
// scale-dependent sequences.
#include "map_renderer/pipeline/multi_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/model/polyline.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::quad_glyph;
using Pipeline_test::Recording_buffer;
using Pipeline_test::vertices_of;
using Color = Cim_rasterizer::Color_RGBA;

// The glyph sits at the sequence's own origin with no offset or rotation. The default key differs
// from those of text() and line() in its third part only.
std::shared_ptr<Point_sequence> marker(Sequence::Z_order z = Sequence::Z_order(1, 7, 2)) {
  auto sequence = Point_sequence::create(nullptr, Point_2D(10, 20), 0, z, Color(1, 2, 3, 255), 4, 1);
  sequence->add_glyph(quad_glyph(), Point_2D(10, 20), Point_2D(0, 0), Color(1, 2, 3, 255), 0, Point_2D(0, 0));
  return sequence;
}

std::shared_ptr<Text_sequence> text() {
  auto font = Texture_font::create("font");
  // The character has to be in the font before the string is added, as the glyph for "A" is looked
  // up there.
  font->characters['A'] = quad_glyph("A", 7);
  auto sequence = Text_sequence::create(font, Point_2D(0, 0), 0, Sequence::Z_order(1, 7, 3), Color(), 5, 1);
  sequence->add_single_line_text_string(font, Point_2D(0, 0), Point_2D(0, 0), "A", Color(), {}, {}, 0);
  return sequence;
}

// Holds no vertices; the tests that use it look at identity, type and the scale-dependent flag.
std::shared_ptr<Line_sequence> line() {
  return Line_sequence::create(nullptr, Point_2D(0, 0), 0, Sequence::Z_order(1, 7, 4), Color(), 6, 0);
}

// "message @ where" of the exception call throws; "" for none.
std::string failure_of(const std::function<void()>& call) {
  // Exceptions of this project are thrown as shared pointers, so they are caught as such. Any
  // other type passes through and fails the calling test.
  try {
    call();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return std::string(e->what()) + " @ " + e->where();
  }
  return "";
}

TEST(Sequence_name, names_share_their_text_and_order_byte_wise) {
  const Sequence_name a("line"), copy = a;
  // Comparing addresses shows that the copy refers to the same string object, not merely to equal
  // text.
  EXPECT_EQ(&a.str(), &copy.str());
  EXPECT_TRUE(Sequence_name("line") < Sequence_name("line.1"));  // a prefix first
  EXPECT_TRUE(Sequence_name("Z") < Sequence_name("a"));
  // With signed bytes 0x80 would count as -128 and sort before 0x7f, which would change the order
  // of names outside ASCII.
  EXPECT_TRUE(Sequence_name(std::string("\x7f")) < Sequence_name(std::string("\x80")));  // bytes unsigned
  EXPECT_EQ(Sequence_name::empty_name, Sequence_name(""));
  // A lasting name is a name like any other, its copies too.
  const Sequence_name lasting = Sequence_name::lasting("line"), lasting_copy = lasting;
  EXPECT_EQ(&lasting.str(), &lasting_copy.str());
  EXPECT_EQ(&Sequence_name::lasting("line").str(), &lasting.str());  // one string per text
  EXPECT_EQ(lasting_copy, a);
  EXPECT_TRUE(lasting_copy < Sequence_name("line.1"));
  // Neither name sorts before the other, so an ordered container takes a lasting name and an
  // ordinary one with the same text as one key.
  EXPECT_FALSE(a < lasting_copy || lasting_copy < a);
}

TEST(Multi_sequence, entries_go_in_name_order_and_indices_count_that_order) {
  auto set = Multi_sequence::create();
  // Added in reverse alphabetical order, so that insertion order cannot pass for name order.
  for (const char* name : {"text", "outline", "marker", "line", "fill"}) set->add_or_replace(Sequence_name(name), marker());
  std::vector<std::string> names;
  for (int i = 0; i < set->count(); ++i) names.push_back(set->name(i).str());
  EXPECT_EQ(names, (std::vector<std::string>{"fill", "line", "marker", "outline", "text"}));
  EXPECT_EQ((*set)[1], (*set)[Sequence_name("line")]);
  // Looking up an unknown name gives null and adds no entry, as the check of exists() after it and
  // the count below confirm. An index out of range throws instead.
  EXPECT_EQ((*set)[Sequence_name("missing")], nullptr);
  EXPECT_FALSE(set->exists(Sequence_name("missing")));

  auto replacement = marker();
  // Replacing keeps the number of entries at five, so the first removal leaves four and the second
  // changes nothing.
  set->add_or_replace(Sequence_name("line"), replacement);
  EXPECT_EQ((*set)[Sequence_name("line")], replacement);
  set->remove(Sequence_name("line"));
  set->remove(Sequence_name("line"));  // nothing left to remove
  EXPECT_EQ(set->count(), 4);

  // Selects the const overload of operator[], which reports a signature of its own.
  const Multi_sequence& constant = *set;
  // With four entries the valid indices are 0 to 3; these are the nearest values on either side.
  // The expected texts contain whole signatures, so a changed namespace, return type or const
  // qualifier has to be carried over here.
  for (int index : {-1, 4}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(failure_of([&] { set->name(index); }),
              "Index out of range @ const Kaldo_pelltide::Map_renderer::Sequence_name& "
              "Kaldo_pelltide::Map_renderer::Multi_sequence::name(int) const");
    EXPECT_EQ(failure_of([&] { (*set)[index]; }),
              "Index out of range @ Kaldo_pelltide::Map_renderer::Sequence::sptr "
              "Kaldo_pelltide::Map_renderer::Multi_sequence::operator[](int)");
    EXPECT_EQ(failure_of([&] { constant[index]; }),
              "Index out of range @ const sptr Kaldo_pelltide::Map_renderer::Multi_sequence::operator[](int) const");
  }
  set->clear();
  EXPECT_EQ(set->count(), 0);
}

TEST(Multi_sequence, a_copy_of_the_entries_outlives_the_set) {
  auto set = Multi_sequence::create();
  set->add_or_replace(Sequence_name("marker"), marker());
  // The copy must share ownership of the sequences and keep the names valid by itself, because the
  // set's entry is removed, another is added and the set itself is destroyed before the copy is
  // read.
  auto copy = set->sequences();
  set->remove(Sequence_name("marker"));
  set->add_or_replace(Sequence_name("line"), line());  // where the first entry was
  set.reset();
  // Adding to the copy after the set is gone shows that it is a container of its own. "text" sorts
  // after "marker", hence the last place.
  copy.emplace(Sequence_name("text"), text());
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy.begin()->first.str(), "marker");
  EXPECT_EQ(copy.begin()->second->type(), Sequence_type::point);
  EXPECT_EQ(copy.rbegin()->second->type(), Sequence_type::text);
}

TEST(Multi_sequence, getters_answer_for_the_first_or_any_sequence) {
  auto set = Multi_sequence::create();
  // An empty set has no sequence to ask and answers with fixed values. Its orientation mode is
  // map, while a set with a marker in front reports screen further down.
  EXPECT_FALSE(set->visible());
  EXPECT_FALSE(set->halo_active());
  EXPECT_FALSE(set->scale_dependent());
  EXPECT_EQ(set->screen_scale(), 1.0f);
  EXPECT_EQ(set->orientation(), 0.0f);
  EXPECT_EQ(set->orientation_mode(), HAL::Orientation_mode::map);

  auto first = marker(), second = marker();
  // The later entry gets the smaller name, so "first" is decided by name and not by the order of
  // adding.
  set->add_or_replace(Sequence_name("b"), second);
  set->add_or_replace(Sequence_name("a"), first);
  // Only the second sequence is changed. Orientation, mode and scale still come from "a", whereas
  // one sequence with an active halo is enough for the whole set.
  second->set_orientation(HAL::Orientation_mode::map, 30);
  second->set_screen_scale(2);
  second->set_halo_active(true);
  EXPECT_EQ(set->orientation(), 0.0f);
  EXPECT_EQ(set->orientation_mode(), HAL::Orientation_mode::screen);
  EXPECT_EQ(set->screen_scale(), 1.0f);
  EXPECT_TRUE(set->halo_active());

  // The predicate picks the sequences to change; the ones it rejects keep their state. Without a
  // predicate the call below reaches them all.
  set->set_visible(false, [&](const Multi_sequence::sptr& s) { return s == second; });
  EXPECT_TRUE(first->visible());
  EXPECT_FALSE(second->visible());
  set->set_visible(false);
  EXPECT_FALSE(set->visible());
  // A null predicate becomes an empty std::function, and calling that throws. It does not mean "no
  // filter".
  EXPECT_THROW(set->set_visible(true, nullptr), std::bad_function_call);
}

TEST(Multi_sequence, z_order_keys_keep_the_components_asked_for) {
  auto set = Multi_sequence::create();
  // The keys differ only in their third part. Keeping that part lets a whole set move to another
  // level while its sequences hold their order among themselves: (1, 7, 2) and (1, 7, 3) become
  // (5, 7, 2) and (5, 7, 3).
  auto a = marker(Sequence::Z_order(1, 7, 2)), b = marker(Sequence::Z_order(1, 7, 3));
  set->add_or_replace(Sequence_name("a"), a);
  set->add_or_replace(Sequence_name("b"), b);
  set->set_z_order(5, Multi_sequence::keep_second, Multi_sequence::keep_third);
  EXPECT_EQ(a->z_order(), Sequence::Z_order(5, 7, 2));
  EXPECT_EQ(b->z_order(), Sequence::Z_order(5, 7, 3));
  set->set_z_order(6, 9, Multi_sequence::keep_third);
  EXPECT_EQ(b->z_order(), Sequence::Z_order(6, 9, 3));
}

TEST(Multi_sequence, transform_changes_in_one_pass_with_one_report_and_leaves_texts_unscaled) {
  auto buffer = std::make_shared<Recording_buffer>();
  auto set = Multi_sequence::create();
  auto point = marker();
  auto label = text();
  set->add_or_replace(Sequence_name("marker"), point);
  set->add_or_replace(Sequence_name("text"), label);
  const auto label_before = vertices_of(*label);
  set->add_to_buffer(buffer);
  // Drops what was recorded while joining the buffer, so that the check below counts the reports
  // of the transform alone.
  buffer->clear();

  Point_2D move(3, 4);
  // Moves, turns by 90 degrees, scales by 2 and sets the alpha to 128 in one call. The marker's
  // origin x goes from 10 to 13 and the label's y from 0 to 4. Four separate changes would each
  // report to the buffer; here each sequence reports once.
  set->transform(move, 90, 2, 128, true, true, true, true, Point_2D(0, 0));
  EXPECT_EQ(buffer->content, (std::vector<unsigned>{4, 4}));  // one each
  EXPECT_EQ(point->origin().x, 13);
  EXPECT_EQ(label->origin().y, 4);
  // The marker's corner (-2, 2) turned clockwise to (2, 2), then doubled.
  const auto turned = vertices_of(*point);
  EXPECT_FLOAT_EQ(turned[0].ox, 4);
  EXPECT_FLOAT_EQ(turned[0].oy, 4);
  // The alpha is in the top byte of the packed color; it was 255 before.
  EXPECT_EQ(turned[0].color >> 24, 128u);
  const auto label_after = vertices_of(*label);
  EXPECT_EQ(label_after[0].ox, label_before[0].ox);  // texts neither turn nor scale here
  EXPECT_EQ(label_after[0].oy, label_before[0].oy);

  // The label still has its initial size, so a single doubling gives exactly twice the offset
  // recorded at the start. Had the transform scaled it too, the factor would be 4.
  set->scale(2, Point_2D(0, 0));  // the single transform scales texts
  EXPECT_FLOAT_EQ(vertices_of(*label)[0].ox, 2 * label_before[0].ox);
}

TEST(Multi_sequence, placeholders_stay_out_of_buffers) {
  auto buffer = std::make_shared<Recording_buffer>();
  auto set = Multi_sequence::create();
  auto point = marker();
  auto waiting = Placeholder_sequence::create("image://a", Sequence_type::point);
  set->add_or_replace(Sequence_name("marker"), point);
  set->add_or_replace(Sequence_name("picture"), waiting);
  EXPECT_TRUE(set->has_placeholder_for("image://a"));
  // Placeholders are matched by the exact key, upper and lower case being distinct.
  EXPECT_FALSE(set->has_placeholder_for("image://A"));
  // The set passes over the placeholder and still adds the real sequence. It stays an entry of the
  // set throughout.
  set->add_to_buffer(buffer);
  EXPECT_TRUE(point->in_buffer());
  EXPECT_FALSE(waiting->in_buffer());
  set->remove_from_buffer();
  EXPECT_FALSE(point->in_buffer());
}

TEST(Multi_sequence, scale_dependent_sequences_are_swapped_for_rebuilt_ones) {
  auto set = Multi_sequence::create();
  auto old_line = line(), other_line = line();
  auto point = marker();
  set->add_or_replace(Sequence_name("line"), old_line);
  set->add_or_replace(Sequence_name("marker"), point);
  set->add_or_replace(Sequence_name("outline"), other_line);
  // One line is flagged beforehand, so the first call returns true on account of "line" alone. The
  // result tells whether anything changed, not whether flagged lines exist, hence false the second
  // time.
  other_line->set_scale_dependent(true);
  EXPECT_TRUE(set->make_line_sequences_scale_dependent());  // "line" was not yet
  EXPECT_FALSE(set->make_line_sequences_scale_dependent());
  EXPECT_FALSE(point->scale_dependent());
  // Leaves "line" as the only flagged sequence, so exactly one entry is due for replacement.
  other_line->set_scale_dependent(false);

  auto rebuilt = Multi_sequence::create();
  auto new_line = line();
  rebuilt->add_or_replace(Sequence_name("line"), new_line);
  // The old sequences come back in a set of their own, under their names, so the caller can still
  // deal with them, for instance take them out of a buffer. Entries that are not scale-dependent
  // stay in place.
  auto replaced = set->replace_scale_dependent(rebuilt);
  ASSERT_EQ(replaced->count(), 1);
  EXPECT_EQ((*replaced)[Sequence_name("line")], old_line);
  EXPECT_EQ(set->count(), 3);
  EXPECT_EQ((*set)[Sequence_name("line")], new_line);
  EXPECT_EQ((*set)[Sequence_name("marker")], point);

  // Vertices move only between sequences of the same name.
  auto fresh = Multi_sequence::create();
  auto fresh_marker = marker();
  fresh->add_or_replace(Sequence_name("marker"), fresh_marker);
  fresh->add_or_replace(Sequence_name("other"), marker());
  // Read before the transfer, which empties the source.
  const auto vertex_count = fresh_marker->vertex_list().vertex_count();
  // Shifts the corner from x = -2 to -1. Finding -2 again afterwards proves that the vertices were
  // replaced and not kept. The entry "other" has no partner in the set and is passed over.
  point->move_screen_coordinates(Point_2D(1, 0));
  set->transfer_vertices(fresh);
  EXPECT_EQ(point->vertex_list().vertex_count(), vertex_count);
  EXPECT_EQ(vertices_of(*point)[0].ox, -2);  // the fresh marker's, not moved
  EXPECT_EQ(fresh_marker->vertex_list().vertex_count(), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
