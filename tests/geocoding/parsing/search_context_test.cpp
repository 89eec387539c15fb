// The record cursor, the search context and the named searches over a small
// in-memory store: lazy record values and extent filtering, pushes and their
// undo, the choice of relationship and second-level dictionary, the single-
// and multi-field walks with score limits, the reverse search, named-search
// use counts, deferred pushes, and candidate collection without duplicates.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geocoding/parsing/named_searches.h"
#include "geocoding/parsing/record_cursor.h"
#include "geocoding/parsing/search_candidates.h"
#include "geocoding/parsing/search_context.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/support/wgs84.h"
#include "tests/geocoding/parsing/fake_store.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using namespace Fake_store;

// Drains the cursor: next is called until it returns false, so nothing is left to walk afterwards.
// The ids keep the order of delivery, so a comparison with the result checks order as well as
// membership.
std::vector<unsigned> walk_ids(Record_cursor& cursor) {
  std::vector<unsigned> ids;
  std::shared_ptr<Database_record> record;
  while (cursor.next(&record)) ids.push_back(record->get_id());
  return ids;
}

// Fields: 0 street text, 1 city key id (dictionary), 2 geometry id, 4 zip.
struct Record_store {
  std::shared_ptr<Data_manager_fake> data = std::make_shared<Data_manager_fake>();
  std::shared_ptr<Record_table_fake> table;
  // With geometry false only the point storage is left out. Column 2 with the geometry ids stays,
  // so the records still name geometries that no store can supply.
  explicit Record_store(bool geometry = true) {
    // Each column is a field number, then its numbers or its texts; the position in the list is
    // the record id. Record 0 is thus "Main St", city key 1, geometry id 2, zip "1". Field 3 is
    // left without a column on purpose.
    table = std::make_shared<Record_table_fake>(std::vector<Record_table_fake::Column>{
        {0, {}, {L"Main St", L"Elm St", L"Oak Ave"}}, {1, {1, 0, 1}, {}}, {2, {2, 1, 0}, {}}, {4, {}, {L"1", L"2", L"3"}}});
    data->records.push_back(table);
    // A key is the position in the list: 0 is Austin and 1 is Boston, so record 0 with city key 1
    // reads as Boston.
    data->dictionaries.push_back(std::make_shared<Dictionary_fake>(1, std::vector<std::wstring>{L"Austin", L"Boston"}));
    if (geometry)
      data->geometries.push_back(std::make_shared<Point_storage_fake>(
          2, std::vector<Geometry::Point_2D>{{0.0, 0.0}, {10.0, 10.0}, {20.0, 20.0}}));
  }
};

TEST(Record_cursor, values_geometry_and_extent) {
  Record_store store;
  auto cursor = std::make_shared<Record_cursor_impl>();
  cursor->initialize(store.data);
  // Starts non-empty so that the two refused reads below can be seen to leave the output
  // untouched, while the field without a column succeeds and clears it.
  std::wstring text = L"x";
  EXPECT_FALSE(cursor->get_field_value(0, 2, text));  // the geometry field
  EXPECT_FALSE(cursor->get_field_value(0, 5, text));  // past the fields
  EXPECT_EQ(text, L"x");
  EXPECT_TRUE(cursor->get_field_value(0, 3, text));  // no column: empty
  EXPECT_EQ(text, L"");
  ASSERT_TRUE(cursor->get_field_value(0, 1, text));  // through the dictionary
  EXPECT_EQ(text, L"Boston");

  // Deliberately unsorted: the first record delivered must be 0, not 2, because the search result
  // is walked by ascending id.
  std::vector<unsigned> ids = {2, 0, 1};
  cursor->set_search_result(Search_browser_vector::create(ids));
  std::shared_ptr<Database_record> first;
  ASSERT_TRUE(cursor->next(&first));
  EXPECT_EQ(first->get_id(), 0u);
  // The count is taken after next, so reads made while fetching the record do not matter. The two
  // get_value calls that follow may add only one read between them.
  const int reads = store.table->reads;
  ASSERT_TRUE(first->get_value(0, text));
  ASSERT_TRUE(first->get_value(0, text));
  EXPECT_EQ(text, L"Main St");
  EXPECT_EQ(store.table->reads, reads + 1);  // read once, then cached
  std::shared_ptr<Geometry::Geometry> g1, g2;
  ASSERT_TRUE(first->get_geometry(&g1));
  ASSERT_TRUE(first->get_geometry(&g2));
  // Pointer identity, not equal coordinates: the record keeps the geometry it loaded first and
  // hands out the same object again.
  EXPECT_EQ(g1.get(), g2.get());
  EXPECT_TRUE(static_cast<Geometry::Point&>(*g1).is_equal_xy(20.0, 20.0));  // geometry id 2

  // Records 0 and 2 lie at (20, 20) and (0, 0): only record 1 at (10, 10) is kept.
  cursor->set_search_result(Search_browser_vector::create(ids), Geometry::Envelope(5.0, 5.0, 15.0, 15.0));
  EXPECT_EQ(walk_ids(*cursor), std::vector<unsigned>{1});
  cursor->set_search_result(Search_browser_vector::create(ids), Geometry::Envelope(100.0, 100.0, 101.0, 101.0));
  // An extent that meets no record gives a cursor that ends at once; it is not an error.
  EXPECT_TRUE(walk_ids(*cursor).empty());
  // A record outlives a new search on its cursor.
  ASSERT_TRUE(first->get_value(4, text));
  EXPECT_EQ(text, L"1");
}

TEST(Record_cursor, without_geometry_store_and_unowned) {
  Record_store store(false);
  auto cursor = std::make_shared<Record_cursor_impl>();
  cursor->initialize(store.data);
  // Without a geometry store there is nothing to take the spatial reference from, and the cursor
  // throws instead of returning an empty one.
  EXPECT_THROW(cursor->get_spatial_reference(), std::runtime_error);
  std::vector<unsigned> ids = {0, 1};
  // Geometry field 0 (no store) has the street text column: not a geometry id.
  cursor->set_search_result(Search_browser_vector::create(ids), Geometry::Envelope(100.0, 100.0, 101.0, 101.0));
  std::shared_ptr<Database_record> record;
  // Setting the extent above does not fail by itself. The filter needs a record's geometry only
  // when the cursor advances, so the error comes out of next.
  try {
    cursor->next(&record);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot find geometry ID via reverse relationship");
  }
  // Lives on the stack, with no shared_ptr owning it. It can be initialized, but next needs shared
  // ownership of the cursor and throws std::bad_weak_ptr, so cursors must be created with
  // make_shared, as in the other tests.
  Record_cursor_impl unowned;
  unowned.initialize(store.data);
  EXPECT_THROW(unowned.next(&record), std::bad_weak_ptr);
}

// Relationships by field: 0 street, 1 city, {0, 1} both; level-2 over (1, 0).
std::shared_ptr<Data_manager_fake> search_store() {
  auto data = std::make_shared<Data_manager_fake>();
  // Maps a street key to record ids. Key 0 lists them unsorted (5, 3) and key 2 has none, which
  // lets the walks check sorting and the passing over of empty keys.
  data->relationships.push_back(std::make_shared<Relationship_fake>(
      std::vector<unsigned>{0}, std::map<unsigned, std::vector<unsigned>>{{0, {5, 3}}, {1, {4}}, {2, {}}}));
  // Keys 7 and 8 are neither street nor city keys: they are the ids the level-2 dictionary below
  // gives to pairs of them.
  data->relationships.push_back(std::make_shared<Relationship_fake>(
      std::vector<unsigned>{0, 1}, std::map<unsigned, std::vector<unsigned>>{{7, {10, 11}}, {8, {12}}}));
  // Tuples follow the field order (1, 0), city first: {0, 1} is city 0 with street 1 and gives 7;
  // {1, 2} is city 1 with street 2 and gives 8.
  data->level2.push_back(std::make_shared<Dictionary_l2_fake>(
      std::vector<unsigned>{1, 0}, std::vector<std::pair<std::vector<unsigned>, unsigned>>{{{0, 1}, 7}, {{1, 2}, 8}}));
  return data;
}

// The message must match exactly. A missing exception is a non-fatal failure, so the calling test
// goes on; an exception of another type is not caught here and ends the test.
void expect_runtime_error(const std::function<void()>& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(Search_context, lifecycle_pushes_and_undo) {
  Search_context_impl context;
  expect_runtime_error([&] { context.start(); }, "Search context is not initialized");
  expect_runtime_error([&] { context.has_result(); }, "Search context is not initialized");
  context.initialize(search_store());
  // After initialize alone has_result may already be asked, but undoing a push needs start as
  // well.
  expect_runtime_error([&] { context.pop_context(); }, "Search context is not started");
  EXPECT_FALSE(context.has_result());
  context.start();
  context.pop_context();  // nothing to undo
  // Two pushes for field 0 share one row holding three ids, so the three pushes give a context
  // size of 2. Undo works by push, not by row, which is why three pops are needed below to empty
  // the context.
  context.push_context(scored({{0, 0.9}}), 0);
  context.push_context(scored({{1, 0.8}, {2, 0.5}}), 0);
  context.push_context(scored({{3, 1.0}}), 1);
  ASSERT_EQ(context.get_context_size(), 2u);
  EXPECT_EQ(context.get_items()[0].ids.size(), 3u);
  std::int32_t key = -1;
  double score = 0;
  // The key returned is the field number the row was pushed for (1), not the id 3 of its match.
  ASSERT_TRUE(context.get_context(1, &key, &score));
  EXPECT_EQ(key, 1);
  EXPECT_EQ(score, 1.0);
  EXPECT_FALSE(context.get_context(2, &key, &score));
  // One weight against two rows must be refused, so weights can only be set once the pushes are
  // complete.
  const double one[] = {1.0};
  try {
    context.set_context_weights(one, 1);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Number of weights should match number of context elements");
  }
  context.pop_context();
  EXPECT_EQ(context.get_context_size(), 1u);
  context.pop_context();  // the second batch of key 0 only
  ASSERT_EQ(context.get_context_size(), 1u);
  EXPECT_EQ(context.get_items()[0].ids.size(), 1u);
  context.pop_context();
  EXPECT_EQ(context.get_context_size(), 0u);
}

TEST(Search_context, choice_of_relationship) {
  struct Case {
    std::vector<std::vector<unsigned>> relationships;
    std::vector<unsigned> keys;
    int chosen;  // index, -1 none
  };
  // The pushed keys decide: a relationship over exactly those fields wins wherever it stands in
  // the list. Failing that, a partly covering one can serve, as {0, 2} does for keys 0 and 1, but
  // a single-field one does not serve two keys.
  const std::vector<Case> cases = {
      {{{0}}, {0}, 0},
      {{{0}, {1}}, {0, 1}, -1},           // single-field relationships, two keys
      {{{0, 1}, {0, 1, 2}}, {0, 1}, 0},   // exact cover
      {{{0, 1, 2}, {0, 1}}, {0, 1}, 1},   // exact cover later on
      {{{0, 2}, {1, 2, 3}}, {0, 1}, 0},   // one key each: fewer fields
      {{{5}}, {0}, -1},                   // covers nothing
  };
  for (const Case& c : cases) {
    auto data = std::make_shared<Data_manager_fake>();
    for (const auto& fields : c.relationships)
      data->relationships.push_back(std::make_shared<Relationship_fake>(fields, std::map<unsigned, std::vector<unsigned>>{}));
    // The same for all cases and holding both pushed fields, so only the relationships differ from
    // case to case. It has no tuples because no combination is walked here.
    data->level2.push_back(std::make_shared<Dictionary_l2_fake>(std::vector<unsigned>{3, 1, 0},
                                                                std::vector<std::pair<std::vector<unsigned>, unsigned>>{}));
    Search_context_impl context;
    context.initialize(data);
    context.start();
    for (unsigned k : c.keys) context.push_context(scored({{0, 1.0}}), k);
    EXPECT_EQ(context.prepare_context(), c.chosen >= 0) << c.keys.size();
    if (c.chosen >= 0) {
      // Compares shared pointers: the context must return the very object from the data manager.
      EXPECT_EQ(context.get_relationship(), data->relationships[static_cast<unsigned>(c.chosen)]);
    }
  }
}

TEST(Search_context, single_field_walk_and_score_limit) {
  Search_context_impl context;
  context.initialize(search_store());
  context.start();
  // With weight 1.0 the combined score equals the match's own: 1.0 and 0.9 pass the limit of 0.7,
  // and 0.6 does not.
  context.push_context(scored({{0, 1.0}, {2, 0.9}, {1, 0.6}}), 0);
  ASSERT_TRUE(context.prepare_context());
  const double w[] = {1.0};
  context.set_context_weights(w, 1);
  context.set_score_limit(0.7);
  // Key 0 → records 3, 5 (sorted); key 2 links nothing and is passed over; key 1 fails the limit.
  ASSERT_TRUE(context.finilize_intermediate_result());
  EXPECT_EQ(walk_ids(*context.get_result(nullptr)), (std::vector<unsigned>{3, 5}));
  EXPECT_FALSE(context.finilize_intermediate_result());
  // The result is dropped explicitly; has_result must be false from here on.
  context.dispose_intermediate_result();
  EXPECT_FALSE(context.has_result());
}

TEST(Search_context, multi_field_walk) {
  auto data = search_store();
  auto level2 = std::static_pointer_cast<Dictionary_l2_fake>(data->level2[0]);
  Search_context_impl context;
  context.initialize(data);
  context.start();
  context.push_context(scored({{1, 1.0}, {2, 0.5}}), 0);  // street
  context.push_context(scored({{0, 1.0}, {1, 1.0}}), 1);  // city
  ASSERT_TRUE(context.prepare_context());
  EXPECT_EQ(context.get_level2_dictionary(), data->level2[0]);
  // Equal halves make the combined score an average: street 2 with city 0 gives 0.5 * 0.5 + 0.5 *
  // 1.0 = 0.75, below the limit of 0.9, while street 1 with either city reaches 1.0.
  const double w[] = {0.5, 0.5};
  context.set_context_weights(w, 2);
  context.set_score_limit(0.9);
  // (street 1, city 0) → 7 → records 10, 11.
  ASSERT_TRUE(context.finilize_intermediate_result());
  EXPECT_EQ(walk_ids(*context.get_result(nullptr)), (std::vector<unsigned>{10, 11}));
  EXPECT_EQ(level2->lookups[0], (std::vector<unsigned>{0, 1}));  // key order of the level-2 fields
  // (2, 0) scores 0.75 and is skipped; (1, 1) has no tuple; (2, 1) fails too: exhausted.
  EXPECT_FALSE(context.finilize_intermediate_result());
  EXPECT_FALSE(context.finilize_intermediate_result());
  context.dispose_intermediate_result();
  // The limit can be changed between walks without preparing again; the pushes and weights stay in
  // place.
  context.set_score_limit(0.0);
  ASSERT_TRUE(context.finilize_intermediate_result());  // the wrapped odometer starts over
}

TEST(Search_context, level2_with_unfilled_field_and_empty_row) {
  auto data = search_store();
  data->level2[0] = std::make_shared<Dictionary_l2_fake>(
      std::vector<unsigned>{1, 9, 0}, std::vector<std::pair<std::vector<unsigned>, unsigned>>{{{0, 4, 1}, 8}});
  Search_context_impl context;
  context.initialize(data);
  context.start();
  context.push_context(scored({{1, 1.0}}), 0);
  context.push_context(scored({{0, 1.0}}), 1);
  ASSERT_TRUE(context.prepare_context());
  ASSERT_TRUE(context.finilize_intermediate_result());
  EXPECT_EQ(walk_ids(*context.get_result(nullptr)), std::vector<unsigned>{12});
  // Field 9 was never pushed, so its place in the lookup carries 0xFFFFFFFF, which the lookup
  // matches with the stored 4: the tuple {0, 4, 1} is still found and leads through 8 to record
  // 12.
  EXPECT_EQ(std::static_pointer_cast<Dictionary_l2_fake>(data->level2[0])->lookups[0][1], 0xFFFFFFFFu);
  // A component without any match has no combination.
  context.start();
  // The second start discards the earlier pushes. If city 0 were still there, street 1 would find
  // its tuple again and the last expectation would fail.
  context.push_context(scored({{1, 1.0}}), 0);
  // A push without matches still makes a row, so a relationship is found and prepare_context
  // succeeds; the failure shows only when a combination is asked for.
  context.push_context(scored({}), 1);
  ASSERT_TRUE(context.prepare_context());
  EXPECT_FALSE(context.finilize_intermediate_result());
}

TEST(Search_context, reverse_search) {
  Record_store store;
  auto& data = *store.data;
  Search_context_impl context;
  context.initialize(store.data);
  std::shared_ptr<Record_cursor> cursor;
  EXPECT_FALSE(context.find_reverse({10.0, 10.0}, 1.0, &cursor));  // no relationship keyed by field 2
  EXPECT_EQ(cursor, nullptr);
  // The inverse of column 2 in the record table: geometry id 0 belongs to record 2, id 1 to record
  // 1 and id 2 to record 0.
  data.relationships.push_back(std::make_shared<Relationship_fake>(
      std::vector<unsigned>{2}, std::map<unsigned, std::vector<unsigned>>{{0, {2}}, {1, {1}}, {2, {0}}}));
  ASSERT_TRUE(context.find_reverse({10.0, 10.0}, 1.0, &cursor));
  EXPECT_EQ(walk_ids(*cursor), std::vector<unsigned>{1});
  // No geometry near the point still returns true with an empty cursor. False means the search
  // could not be made at all, so a caller has to check both.
  ASSERT_TRUE(context.find_reverse({50.0, 50.0}, 1.0, &cursor));
  EXPECT_TRUE(walk_ids(*cursor).empty());
}

std::shared_ptr<Candidate> named_candidate(double score, double x, double y, const std::wstring& text, double rank = 0) {
  auto c = std::make_shared<Candidate>();
  c->set_score(score);
  c->set_rank(rank);
  c->set_text(text);
  c->set_geometry(std::make_shared<Geometry::Point>(x, y));
  return c;
}

TEST(Named_searches, use_counts_and_deferred_pushes) {
  Search_context_array array(search_store());
  // Asking twice for a name returns the same entry and raises its use count to 2; the second
  // call's false does not change the ranking order.
  Named_search& a = array.add_or_find_named_search("street", true);
  Named_search& b = array.add_or_find_named_search("street", false);
  EXPECT_EQ(&a, &b);
  EXPECT_TRUE(a.results->get_ranking_order());  // the first call's order stays
  EXPECT_EQ(array.use_count("street"), 2);
  // Discarding an unknown name does nothing. Discarding "street" once lowers its count from 2 to
  // 1, so the entry remains.
  array.discard_named_search("nothing");
  array.discard_named_search("street");
  EXPECT_NE(array.find_named_search("street"), nullptr);

  // Pushes reach the entry but not its working context until prepared.
  array.push_context(scored({{0, 1.0}}), 0);
  array.push_context(scored({{1, 0.5}}), 0);
  Search_context& deferred = *a.context;
  // Before preparation the size counts queued pushes, two here, although both are for field 0 and
  // end up in a single row of the inner context.
  EXPECT_EQ(deferred.get_context_size(), 2u);
  std::int32_t key = -1;
  double score = 0;
  EXPECT_FALSE(deferred.get_context(0, &key, &score));  // nothing pushed inside yet
  ASSERT_TRUE(deferred.prepare_context());
  ASSERT_TRUE(deferred.get_context(0, &key, &score));
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(deferred.get_context(1, &key, &score));  // the inner context merged both into one row
  ASSERT_TRUE(deferred.finilize_intermediate_result());
  EXPECT_EQ(walk_ids(*deferred.get_result(nullptr)), (std::vector<unsigned>{3, 5}));
  array.dispose_intermediate_result();
  ASSERT_TRUE(deferred.prepare_context());  // replayed once more, not twice
  ASSERT_TRUE(deferred.finilize_intermediate_result());
  // Takes back the last queued push only, leaving one of the two.
  array.pop_context();
  EXPECT_EQ(deferred.get_context_size(), 1u);

  // The second discard matches the second add and removes the entry. The references a, b and
  // deferred are not used after this point.
  array.discard_named_search("street");
  EXPECT_EQ(array.find_named_search("street"), nullptr);
  EXPECT_EQ(array.size(), 0u);
}

TEST(Parser_results_array, push_back_rules) {
  struct Case {
    bool best_only, reject_worse;
    std::vector<double> scores;
    std::vector<double> kept;
    unsigned perfect;
  };
  // With reject_worse a candidate below the best so far is refused, but earlier ones stay: 0.5,
  // 0.4, 0.6 keeps 0.5 and 0.6. With best_only a better one also drops the earlier ones: 0.7
  // removes 0.5, the second 0.7 ties and stays, 0.6 is refused. NaN is refused too, though it
  // compares false with everything.
  const std::vector<Case> cases = {
      {false, false, {0.0, 0.5, 1.0, 0.2}, {0.0, 0.5, 1.0, 0.2}, 1},
      {false, true, {0.0}, {}, 0},  // below the starting best score
      {false, true, {0.5, 0.4, 0.6}, {0.5, 0.6}, 0},
      {true, false, {0.5, 0.7, 0.7, 0.6}, {0.7, 0.7}, 0},
      {true, false, {1.0, 1.0, std::numeric_limits<double>::quiet_NaN()}, {1.0, 1.0}, 2},
  };
  for (const Case& c : cases) {
    Parser_results_array results;
    // All candidates share one point and an empty text, so equal scores both being kept shows that
    // push_back itself does not merge duplicates.
    for (double s : c.scores) results.push_back(named_candidate(s, 0, 0, L""), c.best_only, c.reject_worse);
    std::vector<double> kept;
    for (const auto& r : results.get_candidates()) kept.push_back(r->get_score());
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(results.get_perfect_count(), c.perfect);
  }
}

TEST(Parser_results_array, remove_duplicates) {
  // Comparing texts, only the two A at (1, 1) are duplicates and B stays. Without texts the point
  // alone decides, and B and both A shrink to one.
  for (bool compare_text : {true, false}) {
    Parser_results_array results;
    results.push_back(named_candidate(0.9, 1, 1, L"B"), false, false);
    results.push_back(named_candidate(1.0, 1, 1, L"A"), false, false);
    results.push_back(named_candidate(0.8, 0, 5, L"C"), false, false);
    results.push_back(named_candidate(0.7, 1, 1, L"A"), false, false);
    results.remove_duplicates(compare_text);
    std::vector<std::wstring> texts;
    for (const auto& r : results.get_candidates()) texts.push_back(r->get_text());
    // Point order is by x then y; same point: text, then score.
    if (compare_text)
      EXPECT_EQ(texts, (std::vector<std::wstring>{L"C", L"A", L"B"}));
    else
      EXPECT_EQ(texts, (std::vector<std::wstring>{L"C", L"A"}));
    // Removal must keep the perfect count in step with the list: the only candidate scoring 1.0
    // survives in both modes, always at index 1, after C with its smaller x.
    EXPECT_EQ(results.get_perfect_count(), 1u);
    EXPECT_EQ(results.get_candidates()[1]->get_score(), 1.0);
  }
}

TEST(Envelope_filter, extents_with_and_without_the_wrap) {
  auto wgs84 = Geometry::Spatial_reference::create(Test_support::wgs84_gcs);
  auto local = Geometry::Spatial_reference::create_local();
  auto point = [](double x, double y) { return std::make_shared<Geometry::Point>(x, y); };
  // Reaches past 180, so the same place can be written as -175 or 185. The shift goes downwards
  // only, which is why this extent misses -175 and the western one below finds 175.
  auto east = std::make_shared<Geometry::Envelope>(170.0, -10.0, 190.0, 10.0);
  auto west = std::make_shared<Geometry::Envelope>(-190.0, -10.0, -170.0, 10.0);
  EXPECT_TRUE(Envelope_filter().filter(point(1, 1)));  // no extent
  // Tried once more shifted by 360: -175 goes to -535 (fails), 175 to -185.
  EXPECT_FALSE(Envelope_filter(east, wgs84).filter(point(-175.0, 0.0)));
  EXPECT_TRUE(Envelope_filter(west, wgs84).filter(point(175.0, 0.0)));
  // The same extent and point as above, but a local reference has no wrap at 360, so 175 is tried
  // only as it stands.
  EXPECT_FALSE(Envelope_filter(west, local).filter(point(175.0, 0.0)));
  // A polyline whose envelope only touches the extent's edge passes.
  auto line = std::make_shared<Geometry::Polyline>();
  // Starts exactly at the extent's right edge, x = 190, and runs away from it, so the two share no
  // more than that edge.
  line->start_path(190.0, 0.0);
  line->line_to(200.0, 5.0);
  EXPECT_TRUE(Envelope_filter(east, local).filter(line));
  auto far = std::make_shared<Geometry::Polyline>();
  far->start_path(-175.0, 0.0);
  far->line_to(-172.0, 1.0);
  EXPECT_FALSE(Envelope_filter(east, local).filter(far));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
