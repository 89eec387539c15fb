// Graphic_2D: the sequences its symbol builds and how every state change
// reaches them, the attribute JSON writer, assignment between graphic classes
// and the draw-order key. Sequences are probes that count the calls they get,
// in a graphic buffer without GL.
#include "map_renderer/graphic_model/graphic_2d.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/symbol.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::Recording_buffer;

// Each override counts the call and then passes it on to Sequence, so the real state still changes
// and a test can check both the number of calls and the result, for example visible() or
// z_order().
class Probe_sequence : public Sequence {
  // Private, so code outside the class cannot name it, while the constructor stays public as
  // std::make_shared needs. Probes are made through create(), which also makes sure a shared_ptr
  // owns them.
  struct Key {};

 public:
  // The 3 and 2 in the Z_order are read back by unchanged_values_make_no_calls, which expects
  // set_draw_index to replace the first component alone. Change them together.
  Probe_sequence(Key, Sequence_type type, bool symbol_text)
      : Sequence(nullptr, Point_2D(0, 0), 0.0, Z_order(0, 3, 2), Cim_rasterizer::Color_RGBA(255, 0, 0, 255), 1, 6),
        type_(type) {
    // This flag, not the sequence type, marks a text as part of the symbol. The visibility test
    // has two text probes and expects set_text_visible(false) to hide just the flagged one.
    if (symbol_text) m_flags |= flag_graphic_text;
  }
  static std::shared_ptr<Probe_sequence> create(Sequence_type type, bool symbol_text = false) {
    return std::make_shared<Probe_sequence>(Key(), type, symbol_text);
  }

  Sequence_type type() const override { return type_; }
  // Types other than line and area, text among them, report the point format.
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return type_ == Sequence_type::line   ? HAL::Vertex_attributes_format::line
           : type_ == Sequence_type::area ? HAL::Vertex_attributes_format::area
                                          : HAL::Vertex_attributes_format::point;
  }
  void set_visible(bool visible) override {
    ++visible_calls;
    Sequence::set_visible(visible);
  }
  void apply_alpha(unsigned char alpha) override {
    ++alpha_calls;
    last_alpha = alpha;
    Sequence::apply_alpha(alpha);
  }
  void set_halo_active(bool active) override {
    ++halo_calls;
    Sequence::set_halo_active(active);
  }

  int visible_calls = 0;
  int alpha_calls = 0;
  int halo_calls = 0;
  // An unsigned char alpha cannot be negative, so -1 means that no alpha has arrived yet.
  int last_alpha = -1;

 private:
  Sequence_type type_;
};

// Builds a fresh set of probes of the given types per call (or none), and
// records what it was given.
class Probe_symbol : public Symbol_2D {
 public:
  Probe_symbol() : Symbol_2D(Symbol_type::simple_marker_symbol, Cim_rasterizer::Color_RGBA()) {}
  // The copy constructor copies the counters and the shared pointers, so a clone refers to the
  // same probe objects as the symbol it came from.
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Probe_symbol>(*this); }

  bool register_symbol(const std::shared_ptr<Graphic_buffer>&) override {
    ++registered;
    return true;
  }
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  // Counting and recording come before both early exits, so a build that throws or returns null
  // still adds to built. Both exits also come before probes.clear(), so after such a call probes
  // still lists the sequences of the last successful build, which the tests then expect to find in
  // the buffer.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>&, double world_width,
                                                   double units_per_pixel, float angle, const Point_2D& anchor,
                                                   const std::shared_ptr<Graphic>& graphic) const override {
    ++built;
    given_graphic = graphic;
    given = {world_width, units_per_pixel, angle, anchor.x, anchor.y};
    // Tested before kinds, so the symbol can fail even while kinds is empty, the state the first
    // test is in when it sets fail.
    if (fail) throw std::runtime_error("symbol failed");
    if (kinds.empty()) return nullptr;
    auto set = Multi_sequence::create();
    probes.clear();
    int i = 0;
    for (const auto& kind : kinds) {
      auto probe = Probe_sequence::create(kind.first, kind.second);
      // Marking one sequence is enough: the first test builds two and expects the whole graphic to
      // report itself scale dependent.
      if (scale_dependent && i == 0) probe->set_scale_dependent(true);
      probes.push_back(probe);
      // The names run part0, part1 and so on. They must differ, or add_or_replace would replace
      // the earlier probe instead of adding one. The increment comes after the i == 0 test above,
      // which needs the old value.
      set->add_or_replace(Sequence_name("part" + std::to_string(i++)), probe);
    }
    // The placeholder is not put into probes, so visibility() and the index checks do not see it.
    if (placeholder) set->add_or_replace(Sequence_name("wait"), Placeholder_sequence::create("image://a", Sequence_type::point));
    return set;
  }
  // Works on the set it is handed and returns nothing, so the graphic has to go on using the same
  // set. Keeping the pointer lets the test compare it with the set from the first build.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                         std::shared_ptr<Multi_sequence> sequences, double, double, float,
                                         const Point_2D&, const std::shared_ptr<Graphic>& graphic) const override {
    ++refreshed;
    refreshed_set = sequences;
    given_graphic = graphic;
    // Indexing with 0 needs a set with at least one sequence, which holds for the single-point
    // default of kinds.
    if (scale_dependent) (*sequences)[0]->set_scale_dependent(true);
  }

  std::vector<std::pair<Sequence_type, bool>> kinds{{Sequence_type::point, false}};
  bool scale_dependent = false;
  bool placeholder = false;
  bool fail = false;
  // What the calls were given, recorded by the const builders.
  int registered = 0;
  mutable int built = 0;
  mutable int refreshed = 0;
  mutable std::weak_ptr<Graphic> given_graphic;  // the graphic holds the symbol
  mutable std::shared_ptr<Multi_sequence> refreshed_set;
  mutable std::vector<double> given;
  // These strong references keep the probes alive after the graphic drops its set, so a test can
  // still ask an old probe whether it is in the buffer.
  mutable std::vector<std::shared_ptr<Probe_sequence>> probes;  // of the last build
};

// A symbol outside the drawing tree: it has no GPU side.
class Root_only_symbol : public Symbol {
 public:
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Root_only_symbol>(*this); }
};

class Graphic_2D_sequences : public ::testing::Test {
 protected:
  // The five numbers are the ones the first test expects back in given, in the same order. The
  // symbol is passed as an argument, separately from the one the graphic holds.
  void build() { graphic->create_or_update_sequences(buffer, symbol, 360.0, 0.5, 30.0f, Point_2D(7, 8)); }
  // One entry per probe of the last build, in the order of kinds.
  std::vector<bool> visibility() const {
    std::vector<bool> shown;
    for (const auto& probe : symbol->probes) shown.push_back(probe->visible());
    return shown;
  }

  std::shared_ptr<Recording_buffer> buffer = std::make_shared<Recording_buffer>();
  std::shared_ptr<Probe_symbol> symbol = std::make_shared<Probe_symbol>();
  // Must stay below symbol: members are initialised in declaration order, and this initialiser
  // copies symbol. The graphic starts with no sequences, so a test has to build before it looks at
  // any probe.
  std::shared_ptr<Graphic_2D> graphic = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(1.0, 2.0));
};

TEST_F(Graphic_2D_sequences, built_sequences_replace_the_previous_ones) {
  build();
  ASSERT_NE(graphic->sequences(), nullptr);
  EXPECT_EQ(symbol->registered, 1);
  // Compares the pointer itself: the symbol has to be given this very graphic, not a copy.
  EXPECT_EQ(symbol->given_graphic.lock(), graphic);
  EXPECT_EQ(symbol->given, (std::vector<double>{360.0, 0.5, 30.0, 7.0, 8.0}));
  EXPECT_TRUE(symbol->probes[0]->in_buffer());
  // A copy of the list, because the next build clears probes. It also keeps the first probe alive
  // for the check that it has left the buffer.
  const auto first = symbol->probes;

  symbol->kinds = {{Sequence_type::point, false}, {Sequence_type::area, false}};
  symbol->scale_dependent = true;
  build();
  EXPECT_EQ(graphic->sequences()->count(), 2);
  EXPECT_TRUE(graphic->scale_dependent());
  EXPECT_FALSE(first[0]->in_buffer());
  EXPECT_TRUE(symbol->probes[0]->in_buffer() && symbol->probes[1]->in_buffer());

  // A symbol that builds nothing leaves the sequences in place.
  const auto kept = graphic->sequences();
  // With no kinds the symbol returns null. The old set must then survive as the same object and
  // remain in the buffer, so the graphic may not remove it before it has the new one.
  symbol->kinds.clear();
  build();
  EXPECT_EQ(graphic->sequences(), kept);
  EXPECT_TRUE(symbol->probes[0]->in_buffer());

  // So does one that fails.
  symbol->fail = true;
  // The exception passes through to the caller, and the set that was there before the call is
  // still in use afterwards.
  EXPECT_THROW(build(), std::runtime_error);
  EXPECT_EQ(graphic->sequences(), kept);

  // Without a buffer nothing happens at all.
  symbol->fail = false;
  graphic->create_or_update_sequences(nullptr, symbol, -1, 1, 0, Point_2D(0, 0));
  // Four is two builds that made a set, one that returned null and one that threw. The call with a
  // null buffer never reached the symbol.
  EXPECT_EQ(symbol->built, 4);
  EXPECT_EQ(graphic->sequences(), kept);
}

TEST_F(Graphic_2D_sequences, nothing_to_draw_drops_the_sequences) {
  struct Case {
    const char* label;
    std::shared_ptr<Geometry::Geometry> geometry;
    std::shared_ptr<Symbol> symbol;
  };
  const std::vector<Case> cases = {
      {"no geometry", nullptr, symbol},
      {"empty geometry", std::make_shared<Geometry::Polygon>(), symbol},
      {"no symbol", std::make_shared<Geometry::Point>(1.0, 2.0), nullptr},
      {"no drawing symbol", std::make_shared<Geometry::Point>(1.0, 2.0), std::make_shared<Root_only_symbol>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The previous case may have left a null or empty geometry, with which build() would make no
    // sequences. Each case needs a drawn, scale dependent graphic first, so that there is
    // something to drop.
    graphic->set_geometry(std::make_shared<Geometry::Point>(1.0, 2.0));
    symbol->scale_dependent = true;
    build();
    ASSERT_TRUE(graphic->scale_dependent());
    graphic->set_geometry(c.geometry);
    // The symbol argument decides, not the one the graphic holds: in the "no symbol" case the
    // graphic still has its probe symbol, yet its sequences go.
    graphic->create_or_update_sequences(buffer, c.symbol, -1, 1, 0, Point_2D(0, 0));
    EXPECT_EQ(graphic->sequences(), nullptr);
    EXPECT_FALSE(graphic->scale_dependent());
    EXPECT_FALSE(symbol->probes[0]->in_buffer());
  }
}

TEST_F(Graphic_2D_sequences, refresh_rebuilds_in_place_or_builds) {
  // With no sequences yet there is nothing to refresh, so the call does a full build: built
  // becomes 1 and refreshed stays 0.
  graphic->refresh_scale_dependent_sequences(buffer, symbol, -1, 1, 0, Point_2D(0, 0));
  EXPECT_EQ(symbol->built, 1);
  EXPECT_EQ(symbol->refreshed, 0);
  const auto built = graphic->sequences();

  symbol->scale_dependent = true;
  // No draw mode is set in this test, so the active halo expected below also shows that a new
  // graphic starts in a mode that uses it.
  graphic->set_selected(true);
  graphic->refresh_scale_dependent_sequences(buffer, symbol, -1, 1, 0, Point_2D(0, 0));
  EXPECT_EQ(symbol->refreshed, 1);
  EXPECT_EQ(symbol->refreshed_set, built);
  EXPECT_EQ(graphic->sequences(), built);
  EXPECT_TRUE(graphic->scale_dependent());
  EXPECT_TRUE(built->halo_active());

  graphic->refresh_scale_dependent_sequences(nullptr, symbol, -1, 1, 0, Point_2D(0, 0));
  graphic->refresh_scale_dependent_sequences(buffer, nullptr, -1, 1, 0, Point_2D(0, 0));
  // The two are the build of the first call and the refresh of the second. A null buffer or a null
  // symbol reaches neither.
  EXPECT_EQ(symbol->refreshed + symbol->built, 2);
}

TEST_F(Graphic_2D_sequences, an_unowned_graphic_fails_unchanged) {
  // This copy lives on the stack and no shared_ptr owns it, so shared_from_this() throws
  // std::bad_weak_ptr. The throw must come before the symbol is registered, or a failed call would
  // leave a registration behind; hence the check that registered is 0.
  Graphic_2D copy(*graphic);
  EXPECT_THROW(copy.create_or_update_sequences(buffer, symbol, -1, 1, 0, Point_2D(0, 0)), std::bad_weak_ptr);
  EXPECT_THROW(copy.refresh_scale_dependent_sequences(buffer, symbol, -1, 1, 0, Point_2D(0, 0)), std::bad_weak_ptr);
  EXPECT_EQ(symbol->registered, 0);
  EXPECT_EQ(copy.sequences(), nullptr);
}

TEST_F(Graphic_2D_sequences, halo_follows_selection_and_draw_mode) {
  graphic->set_selected(true);
  graphic->set_selection_draw_mode(Graphic::selection_symbol);
  build();
  EXPECT_FALSE(graphic->sequences()->halo_active());
  graphic->set_selection_draw_mode(Graphic::halo);
  EXPECT_TRUE(graphic->sequences()->halo_active());
  // The build and the mode changes have already made halo calls, so the test compares with this
  // count instead of zero. Setting the same mode again must add none.
  const int calls = symbol->probes[0]->halo_calls;
  graphic->set_selection_draw_mode(Graphic::halo);
  EXPECT_EQ(symbol->probes[0]->halo_calls, calls);

  graphic->set_selection_draw_mode(Graphic::selection_symbol);
  build();
  EXPECT_FALSE(graphic->sequences()->halo_active());
  // Turns on both the selection and the halo, even though the mode set just before was
  // selection_symbol.
  graphic->select_with_halo(true);
  EXPECT_TRUE(graphic->sequences()->halo_active());
  EXPECT_TRUE(graphic->selected());
  // Drops the halo but not the selection: below, the halo returns after a change of mode and a
  // build, with no new call to set_selected.
  graphic->select_with_halo(false);
  EXPECT_FALSE(graphic->sequences()->halo_active());

  graphic->set_selection_draw_mode(Graphic::halo);
  build();
  EXPECT_TRUE(graphic->sequences()->halo_active());
}

TEST_F(Graphic_2D_sequences, visibility_text_visibility_and_time) {
  // A point, a text of the symbol, and a text that is no part of a symbol.
  symbol->kinds = {{Sequence_type::point, false}, {Sequence_type::text, true}, {Sequence_type::text, false}};
  build();
  using V = std::vector<bool>;
  graphic->set_visible(false);
  EXPECT_EQ(visibility(), V({false, false, false}));
  // While the graphic is hidden, switching the text off and on must not show anything. The text
  // setting is still remembered: it is off when the graphic is shown again, so just the flagged
  // text stays hidden.
  graphic->set_text_visible(false);
  graphic->set_text_visible(true);
  EXPECT_EQ(visibility(), V({false, false, false}));
  graphic->set_text_visible(false);
  graphic->set_visible(true);
  EXPECT_EQ(visibility(), V({true, false, true}));
  graphic->set_text_visible(true);
  EXPECT_EQ(visibility(), V({true, true, true}));

  graphic->set_attribute("t", Variant(100));
  // The value 100 lies before the range 200 to 300, so the graphic is filtered out and its
  // sequences are hidden.
  EXPECT_FALSE(graphic->update_for_time_extent({200, 300}, "t", "", 0));
  EXPECT_FALSE(graphic->in_time_extent());
  EXPECT_EQ(visibility(), V({false, false, false}));
  // Hiding and showing the graphic must not undo the time filter: a sequence is shown only if the
  // graphic is visible and also in the time extent.
  graphic->set_visible(false);
  graphic->set_visible(true);
  EXPECT_EQ(visibility(), V({false, false, false}));
  // The value 100 equals the end of the range 0 to 100, so the end counts as inside.
  EXPECT_TRUE(graphic->update_for_time_extent({0, 100}, "t", "", 0));
  EXPECT_EQ(visibility(), V({true, true, true}));

  // Without sequences the result is kept for the next build.
  auto later = Graphic_2D::create();
  later->set_attribute("t", Variant(100));
  EXPECT_FALSE(later->update_for_time_extent({200, 300}, "t", "", 0));
  EXPECT_FALSE(later->in_time_extent());
}

TEST_F(Graphic_2D_sequences, unchanged_values_make_no_calls) {
  build();
  const auto& probe = symbol->probes[0];
  graphic->set_alpha(100);
  graphic->set_alpha(100);
  EXPECT_EQ(probe->alpha_calls, 1);
  EXPECT_EQ(probe->last_alpha, 100);

  // Read after the build, so calls made while building do not matter; only the two repeated values
  // below are measured.
  const int visible_calls = probe->visible_calls;
  graphic->set_visible(true);
  graphic->set_text_visible(true);
  EXPECT_EQ(probe->visible_calls, visible_calls);

  graphic->set_draw_index(5);
  EXPECT_EQ(probe->z_order(), Sequence::Z_order(5, 3, 2));  // the other two components kept
  // Changes the probe without telling the graphic. If the repeated set_draw_index(5) were passed
  // on, the first component would go back to 5; that it stays 9 shows the call was dropped.
  probe->set_z_order_(Sequence::Z_order(9, 3, 2));
  graphic->set_draw_index(5);
  EXPECT_EQ(probe->z_order(), Sequence::Z_order(9, 3, 2));
  EXPECT_EQ(graphic->draw_index(), 5);
}

TEST_F(Graphic_2D_sequences, placeholders_halo_refresh_and_deletion) {
  symbol->placeholder = true;
  build();
  EXPECT_TRUE(graphic->has_placeholder_sequence_for("image://a"));
  EXPECT_FALSE(graphic->has_placeholder_sequence_for("image://b"));

  struct Case {
    std::vector<std::pair<Sequence_type, bool>> kinds;
    bool first, second;
  };
  // Areas alone need a refresh at each call, since nothing marks them. A line needs it once,
  // because the first call changes its state. A point never does, and an area together with a
  // point does not either.
  const std::vector<Case> cases = {
      {{{Sequence_type::area, false}}, true, true},
      {{{Sequence_type::point, false}}, false, false},
      {{{Sequence_type::line, false}}, true, false},  // marked scale dependent by the first call
      {{{Sequence_type::area, false}, {Sequence_type::point, false}}, false, false},
  };
  symbol->placeholder = false;
  for (const Case& c : cases) {
    symbol->kinds = c.kinds;
    // A new build per case gives new sequences, so the mark set on the line does not carry over
    // into the next case.
    build();
    EXPECT_EQ(graphic->need_line_sequence_refresh_for_halo(), c.first);
    EXPECT_EQ(graphic->need_line_sequence_refresh_for_halo(), c.second);
  }

  graphic->delete_sequences();
  EXPECT_EQ(graphic->sequences(), nullptr);
  EXPECT_FALSE(symbol->probes[0]->in_buffer());
  EXPECT_FALSE(graphic->need_line_sequence_refresh_for_halo());
  EXPECT_FALSE(graphic->has_placeholder_sequence_for("image://a"));
  // A second deletion with no sequences left must do nothing.
  graphic->delete_sequences();
}

TEST_F(Graphic_2D_sequences, copies_have_no_sequences_and_assignment_keeps_them) {
  build();
  const auto built = graphic->sequences();
  // clone() returns the base type; the cast is valid because the object made is a Graphic_2D.
  // Unlike the stack copy in an_unowned_graphic_fails_unchanged, it is owned by a shared_ptr, so
  // shared_from_this() works on it.
  auto copy = std::static_pointer_cast<Graphic_2D>(graphic->clone());
  EXPECT_EQ(copy->sequences(), nullptr);
  EXPECT_EQ(copy->shared_from_this(), copy);

  auto other = Graphic_2D::create();
  other->set_attribute("a", Variant(1));
  *graphic = *other;
  // Assignment takes the attributes and the symbol of the source, here a null one, but leaves the
  // target its own set. The caller has to rebuild for the drawing to match.
  EXPECT_EQ(graphic->sequences(), built);
  EXPECT_EQ(graphic->get_attribute("a").value_as_number<int>(), 1);
  EXPECT_EQ(graphic->query_symbol(), nullptr);
}

// A graphic of another class.
class Other_graphic : public Graphic {
 public:
  void set_alpha(unsigned char) override {}
  void set_visible(bool) override {}
  void set_text_visible(bool) override {}
  void set_symbol(std::shared_ptr<Symbol>) override {}
  std::string to_JSON() const override { return "{}"; }
  std::shared_ptr<Graphic> clone() const override { return nullptr; }
  void set_draw_index(int) override {}
};

TEST(Graphic_2D, assignment_from_another_class_fails) {
  auto graphic = Graphic_2D::create();
  graphic->set_attribute("kept", Variant(1));
  Other_graphic other;
  other.set_id(5);
  Graphic& target = *graphic;
  // The exception is thrown as a shared_ptr, so the handler has to name that pointer type; one for
  // Common::Exception itself would not match.
  try {
    *graphic = static_cast<const Graphic&>(other);
    ADD_FAILURE();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Invalid assignment between different class instances.");
    EXPECT_EQ(e->code(), 0);
  }
  // The source has id 5. An id still at -1 shows that the class check runs before any base member
  // is copied.
  EXPECT_EQ(target.id(), -1);
  EXPECT_EQ(graphic->get_attribute("kept").value_as_number<int>(), 1);
}

struct Json_case {
  const char* label;
  Graphic::Attributes attributes;
  const char* json;
};

TEST(Graphic_2D, attributes_to_JSON) {
  Variant::Uuid uuid{};
  // The bytes become 0x00, 0x11 up to 0xff (15 * 17 = 255), so in the expected text each digit
  // pair shows which byte it came from.
  for (int i = 0; i < 16; ++i) uuid.data[i] = static_cast<std::uint8_t>(i * 17);
  // The 32-bit and 64-bit unsigned values are written as signed ones of the same width: 4294967295
  // becomes -1, and 9223372036854775809, which is 2^63 + 1, becomes -9223372036854775807. An
  // unsigned short keeps its value. Doubles get 17 significant digits, so 0.1 ends in a 1, and a
  // NaN is left out together with its name.
  const std::vector<Json_case> cases = {
      {"none", {}, "{}"},
      {"byte-wise order, unknown as text",
       {{"b", Variant(2)}, {"a", Variant("text")}, {"c", Variant(Variant::Unknown())}},
       R"({"a":"text","b":2,"c":""})"},
      {"upper case first", {{"a", Variant(1)}, {"B", Variant(2)}}, R"({"B":2,"a":1})"},
      {"small integers",
       {{"s", Variant(short(-3))}, {"us", Variant((unsigned short)65535)}, {"ui", Variant(4294967295u)}},
       R"({"s":-3,"ui":-1,"us":65535})"},
      {"64-bit integers",
       {{"ll", Variant(-5000000000LL)}, {"ull", Variant(9223372036854775809ULL)}},
       R"({"ll":-5000000000,"ull":-9223372036854775807})"},
      {"floating values",
       {{"d", Variant(0.1)}, {"f", Variant(0.5f)}, {"t", Variant(Variant::Date_wrapper(1.4e12))}},
       R"({"d":0.10000000000000001,"f":0.5,"t":1400000000000})"},
      {"NaN left out", {{"a", Variant(std::numeric_limits<double>::quiet_NaN())}, {"b", Variant(true)}},
       R"({"b":true})"},
      {"bools, uuid, empty, escapes",
       {{"f", Variant(false)}, {"id", Variant(uuid)}, {"e", Variant()}, {"q", Variant("say \"hi\"\n")}},
       R"({"e":"","f":false,"id":"00112233-4455-6677-8899-aabbccddeeff","q":"say \"hi\"\n"})"},
  };
  for (const Json_case& c : cases) {
    SCOPED_TRACE(c.label);
    auto graphic = Graphic_2D::create();
    graphic->set_attributes(c.attributes);
    EXPECT_EQ(graphic->to_JSON(), c.json);
  }
}

TEST(Graphic_2D, attributes_JSON_round_trip) {
  // Read with types, written, read again with the same types, written again:
  // both texts equal, and the values survive exactly.
  const Graphic::Attribute_types types = {
      {"s", type_short},   {"us", type_unsigned_short}, {"i", type_int},        {"ui", type_unsigned_int},
      {"d", type_double},  {"ll", type_long_long},      {"ull", type_unsigned_long_long}, {"b", type_bool},
      {"f", type_float},   {"t", type_date},            {"id", type_uuid},      {"text", type_string},
      {"u", type_unknown}, {"e", type_empty}};
  // The input is deliberately not in the written form: names are unsorted, the uuid has braces and
  // capitals, and the unknown and empty attributes carry numbers that are lost on reading.
  const std::string text =
      R"({"text":"a\u00e9","s":-2,"us":65535,"i":-7,"ui":-1,"d":2.5e-300,"ll":-9223372036854775808,)"
      R"("ull":-1,"b":false,"f":0.1,"t":1.4e12,"id":"{00112233-4455-6677-8899-AABBCCDDEEFF}","u":1,"e":2})";
  auto graphic = Graphic_2D::create();
  graphic->from_JSON(text, types);
  const std::string written = graphic->to_JSON();
  // The float 0.1 shows its exact stored value once widened to double. The raw string is
  // interrupted for the two UTF-8 bytes of the accented letter, because escapes are not processed
  // inside a raw string.
  EXPECT_EQ(written,
            R"({"b":false,"d":2.5e-300,"e":"","f":0.10000000149011612,)"
            R"("i":-7,"id":"00112233-4455-6677-8899-aabbccddeeff","ll":-9223372036854775808,"s":-2,)"
            R"("t":1400000000000,"text":"a)" "\xc3\xa9" R"(","u":"","ui":-1,"ull":-1,"us":65535})");
  auto again = Graphic_2D::create();
  again->from_JSON(written, types);
  EXPECT_EQ(again->to_JSON(), written);
  // The -1 in the text is turned back into 2^64 - 1 because the type map says unsigned. JSON
  // itself carries no such type, so reading needs the same map as before.
  EXPECT_EQ(again->get_attribute("ull").value_as_number<unsigned long long>(), 18446744073709551615ULL);
  EXPECT_EQ(again->get_attribute("ui").value_as_string(), "4294967295");
  EXPECT_EQ(again->get_attribute("f").value_type(), type_float);
  EXPECT_EQ(again->get_attribute("t").value_type(), type_date);
  EXPECT_EQ(again->get_attribute("id").value_type(), type_uuid);
  EXPECT_EQ(again->get_attribute("text").value_as_string(), "a\xc3\xa9");
}

TEST(Graphics_draw_order, orders_by_time_then_id) {
  struct Case {
    Graphics_draw_order a, b;
    bool less, equal;
  };
  // The pairs are time, then id. The id counts only when the times are equal: {-1, 9} comes before
  // {0, 1} although 9 is larger. The last case would overflow a comparison done by subtracting the
  // times.
  const std::vector<Case> cases = {
      {{5, 2}, {5, 3}, true, false},
      {{-1, 9}, {0, 1}, true, false},
      {{0, 1}, {-1, 9}, false, false},
      {{7, -4}, {7, -4}, false, true},
      {{std::numeric_limits<std::int64_t>::min(), 0}, {std::numeric_limits<std::int64_t>::max(), -1}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less) << c.a.time() << "," << c.a.id();
    EXPECT_EQ(c.a == c.b, c.equal);
  }
  const Graphics_draw_order copy(cases[0].a);
  EXPECT_EQ(copy.time(), 5);
  EXPECT_EQ(copy.id(), 2);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
