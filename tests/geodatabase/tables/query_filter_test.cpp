// The SQL text of query filters: column lists with the id and shape columns
// added, aggregates, the spatial-index sub-query (one or several windows,
// through the base table of an edit view), grouping, ordering and limits;
// statistics fields, the column lists of change queries, query definitions.
#include "geodatabase/tables/query_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

// The test of one window, a closed overlap: an entry whose maxx equals :xmin still counts, so
// shapes that just touch the window remain candidates. The text ends at its parenthesis without a
// blank, so whatever follows must bring its own or stand directly against it, as "order by rowid"
// does in the last case of statement_shapes.
const char* const index_condition =
    "rowid in (select pkid from \"IDX\" where maxx >= :xmin and minx <= :xmax and maxy >= :ymin and miny <= :ymax)";

// The statement of a filter over "T" (OBJECTID, GlobalID, SHAPE; spatial
// index IDX unless `indexed` is false).
std::string sql_of(const std::function<void(Query_filter&)>& fill, bool indexed = true,
                   const std::string& table = "\"T\"") {
  // A new filter for each call, so no setting of one case reaches the next. The index name is
  // given after the filter is filled, and without it the statement has no "pkid" sub-query.
  Query_filter filter;
  fill(filter);
  if (indexed) filter.set_spindex_name_("IDX");
  // Any table text other than "T" with its quotes also gets the forced rowid order. That is why
  // the expected texts for "T_evw" and "_evw" end in an ordering, unless the case sets an order of
  // its own.
  if (table != "\"T\"") filter.force_order_by_();
  return filter.get_sql_(table, "OBJECTID", "GlobalID", "SHAPE", "");
}

TEST(Query_filter, statement_shapes) {
  // Both shapes give the same condition, because their coordinates appear in the text as
  // placeholders such as :xmin and not as numbers. The cases capture these pointers by reference,
  // so they must be declared before the table and outlive it.
  const auto envelope = std::make_shared<Geometry::Envelope>(0, 0, 1, 1);
  const auto point = std::make_shared<Geometry::Point>(0.5, 0.5);
  struct Case {
    const char* what;
    std::function<void(Query_filter&)> fill;
    bool indexed;
    std::string table;
    // Compared character for character, trailing blank included. Most clauses leave a blank behind
    // them, while "limit 5" and the one-window condition do not.
    std::string expected;
  };
  // With sub-fields set, each id column is appended in quotes unless the list already has it, so
  // NAME becomes NAME,"OBJECTID","GlobalID". An item matches by its exact text: objectid is not
  // OBJECTID, and "GlobalID" written with quotes is not GlobalID, so both columns are added again.
  // An aggregate or distinct keeps the ids out, since another column would change the groups or
  // the distinct rows.
  const Case cases[] = {
      {"new filter", [](Query_filter&) {}, true, "\"T\"", "select * from \"T\" "},
      {"sub-fields and where", [](Query_filter& f) { f.set_subfields("NAME"); f.set_where_clause("POP > 10"); }, true,
       "\"T\"", "select NAME,\"OBJECTID\",\"GlobalID\" from \"T\" where (POP > 10) "},
      {"a clause keeps its bounds before the ordering", [](Query_filter& f) { f.set_where_clause("A = 1 or B = 2"); },
       true, "\"T_evw\"", "select * from \"T_evw\" where (A = 1 or B = 2) order by rowid "},
      {"intersects adds the shape",
       [&](Query_filter& f) { f.set_subfields("NAME,OBJECTID"); f.set_intersects(point); }, true, "\"T\"",
       std::string("select NAME,OBJECTID,\"GlobalID\",\"SHAPE\" from \"T\" where ") + index_condition},
      {"an envelope adds the shape for the exact test of the index's candidates",
       [&](Query_filter& f) { f.set_subfields("NAME"); f.set_search_envelope(envelope); }, true, "\"T\"",
       std::string("select NAME,\"OBJECTID\",\"GlobalID\",\"SHAPE\" from \"T\" where ") + index_condition},
      {"where and envelope",
       [&](Query_filter& f) { f.set_where_clause("POP > 10"); f.set_search_envelope(envelope); }, true, "\"T\"",
       std::string("select * from \"T\" where (POP > 10) and ") + index_condition},
      {"two windows",
       [](Query_filter& f) { f.set_search_envelopes({Geometry::Envelope(0, 0, 1, 1), Geometry::Envelope(2, 2, 3, 3)}); },
       true, "\"T\"",
       "select * from \"T\" where rowid in (select pkid from \"IDX\" where (maxx >= :xmin1 and minx <= :xmax1 and maxy "
       ">= :ymin1 and miny <= :ymax1) or (maxx >= :xmin2 and minx <= :xmax2 and maxy >= :ymin2 and miny <= :ymax2) ) "},
      {"edit view", [&](Query_filter& f) { f.set_search_envelope(envelope); }, true, "\"T_evw\"",
       std::string("select * from \"T_evw\" where \"OBJECTID\" in (select \"OBJECTID\" from \"T\" where ") +
           index_condition + ") order by rowid "},
      {"aggregate alone", [](Query_filter& f) { f.set_subfields("count(*)"); }, true, "\"T\"",
       "select count(*) from \"T\" "},
      {"grouping, having, order, limit",
       [](Query_filter& f) {
         // One aggregate anywhere in the list is enough to keep the ids out, although TYPE beside
         // it is a plain column.
         f.set_subfields("TYPE,count(*)");
         f.set_group_by("TYPE");
         // Depends on the group-by above: the next case sets the same having without grouping, and
         // the clause is left out of the statement instead of being refused.
         f.set_having("count(*) > 1");
         f.set_order_by("TYPE");
         // A limit reaches the statement when it is positive. The cases below give 0 and -3, and
         // both yield a statement without a limit, so 0 means unlimited and not an empty result.
         f.set_limit(5);
       },
       true, "\"T\"", "select TYPE,count(*) from \"T\" group by TYPE having count(*) > 1 order by TYPE limit 5"},
      {"having without grouping, limit 0",
       [](Query_filter& f) { f.set_having("count(*) > 1"); f.set_limit(0); }, true, "\"T\"", "select * from \"T\" "},
      {"negative limit", [](Query_filter& f) { f.set_limit(-3); }, true, "\"T\"", "select * from \"T\" "},
      {"distinct keeps the sub-fields", [](Query_filter& f) { f.set_subfields("NAME"); f.set_distinct(); }, true,
       "\"T\"", "select distinct NAME from \"T\" "},
      {"a blank before an aggregate", [](Query_filter& f) { f.set_subfields("NAME, COUNT(*)"); }, true, "\"T\"",
       "select NAME, COUNT(*) from \"T\" "},
      {"a blank before the parenthesis is no aggregate", [](Query_filter& f) { f.set_subfields("count (*)"); }, true,
       "\"T\"", "select count (*),\"OBJECTID\",\"GlobalID\" from \"T\" "},
      {"a quoted name with a comma is one item",
       [](Query_filter& f) { f.set_subfields("\"A,OBJECTID\",\"GlobalID\""); }, true, "\"T\"",
       "select \"A,OBJECTID\",\"GlobalID\",\"OBJECTID\",\"GlobalID\" from \"T\" "},
      {"item comparison is exact", [](Query_filter& f) { f.set_subfields("objectid,GlobalID"); }, true, "\"T\"",
       "select objectid,GlobalID,\"OBJECTID\" from \"T\" "},
      {"disjoint never uses the index", [&](Query_filter& f) { f.set_search_geometry(Spatial_operator::disjoint, point); },
       true, "\"T\"", "select * from \"T\" "},
      {"disjoint selects the shape",
       [&](Query_filter& f) { f.set_subfields("NAME"); f.set_search_geometry(Spatial_operator::disjoint, point); },
       true, "\"T\"", "select NAME,\"OBJECTID\",\"GlobalID\",\"SHAPE\" from \"T\" "},
      {"no index: no condition, the shape for the row test",
       [&](Query_filter& f) { f.set_subfields("NAME"); f.set_search_envelope(envelope); }, false, "\"T\"",
       "select NAME,\"OBJECTID\",\"GlobalID\",\"SHAPE\" from \"T\" "},
      {"index intersects is answered by the index",
       [&](Query_filter& f) { f.set_subfields("NAME"); f.set_search_geometry(Spatial_operator::index_intersects, point); },
       true, "\"T\"", std::string("select NAME,\"OBJECTID\",\"GlobalID\" from \"T\" where ") + index_condition},
      {"an order replaces the forced rowid order",
       [](Query_filter& f) { f.set_order_by("NAME desc"); }, true, "\"T_evw\"", "select * from \"T_evw\" order by NAME desc "},
      {"a short name ending in _evw is no edit view", [&](Query_filter& f) { f.set_search_envelope(envelope); }, true,
       "\"_evw\"", std::string("select * from \"_evw\" where ") + index_condition + "order by rowid "},
  };
  for (const Case& c : cases) EXPECT_EQ(sql_of(c.fill, c.indexed, c.table), c.expected) << c.what;
}

// The four cells that compare interiors and boundaries with each other are characters 1, 2, 4 and
// 5 of the pattern. In these cases a T, t or * in one of them brings in the index. FFTFFTFFF and
// FF*FF**** have F in all four and ask about exteriors, which shapes far apart can satisfy, so a
// search by overlapping boxes could lose matching rows.
TEST(Query_filter, relation_patterns_decide_the_index) {
  const auto point = std::make_shared<Geometry::Point>(0.5, 0.5);
  const struct {
    const char* pattern;
    bool indexed;
  } cases[] = {{"T********", true}, {"FtFFFFFFF", true}, {"FFF*FFFFF", true},  {"FFFFTFFFF", true},
               {"FFTFFTFFF", false}, {"FF*FF****", false}, {"FFFFFFFFF", false}};
  for (const auto& c : cases) {
    const std::string sql = sql_of([&](Query_filter& f) {
      f.set_search_geometry(Spatial_operator::relation, point);
      f.set_spatial_relation_string(c.pattern);
    });
    // The name pkid occurs in the statement just inside the index sub-query, so finding it is
    // enough to tell that the index is used.
    EXPECT_EQ(sql.find("pkid") != std::string::npos, c.indexed) << c.pattern;
  }
}

// One filter passes through all the setters, so each check rests on the state the earlier calls
// left. Reordering the blocks changes what is tested.
TEST(Query_filter, spatial_setters) {
  Query_filter filter;
  const auto envelope = std::make_shared<Geometry::Envelope>(0, 0, 1, 1);
  filter.set_search_envelope(envelope);
  EXPECT_TRUE(filter.get_spatial_relation_() == Spatial_operator::envelope_intersects);
  EXPECT_EQ(filter.get_search_geometry_(), envelope);  // shared, not copied

  // A list of windows is held beside the single geometry and does not replace it, so after this
  // call the filter has both.
  filter.set_search_envelopes({Geometry::Envelope(0, 0, 1, 1), Geometry::Envelope(2, 2, 3, 3)});
  EXPECT_EQ(filter.get_search_envelopes_().size(), 2u);
  EXPECT_EQ(filter.get_search_geometry_(), envelope);  // kept

  const auto point = std::make_shared<Geometry::Point>(1.0, 1.0);
  // Setting a geometry empties the window list from the step above. Otherwise the old windows
  // would still stand beside the new point.
  filter.set_search_geometry(Spatial_operator::within, point);
  EXPECT_TRUE(filter.get_spatial_relation_() == Spatial_operator::within);
  EXPECT_TRUE(filter.get_search_envelopes_().empty());

  Query_filter copy;
  // The copy takes the relation and the same geometry object: the comparison below is of pointers,
  // not of coordinates.
  copy.copy_spatial_filter_(filter);
  EXPECT_EQ(copy.get_search_geometry_(), point);
  EXPECT_TRUE(copy.get_spatial_relation_() == Spatial_operator::within);

  // Setting a relation by itself drops the geometry, so a caller who wants both uses
  // set_search_geometry.
  filter.set_spatial_relation(Spatial_operator::touches);
  EXPECT_FALSE(filter.get_search_geometry_());
  // Announcing a geometry to be bound later sets envelope_intersects although the filter holds
  // none. Taking it back leaves no relation at all; the earlier touches does not return.
  filter.set_will_bind_spatial(true);
  EXPECT_TRUE(filter.get_spatial_relation_() == Spatial_operator::envelope_intersects);
  filter.set_will_bind_spatial(false);
  EXPECT_FALSE(filter.get_spatial_relation_());

  // Searching by point is refused with 26 in both forms, the direct call and the bound one.
  EXPECT_EQ(error_code_of([&] { filter.set_search_point(Geometry::Point(0, 0), 1); }), 26);
  EXPECT_EQ(error_code_of([&] { filter.set_bind_search_point(true); }), 26);
}

TEST(Query_filter, statistics_fields_and_column_lists) {
  // The statistics fields become the select list in the order they were added, and the same column
  // may come twice. An empty last argument gives no "as" part. OBJECTID is passed below but stays
  // out of the list, as with other aggregates.
  Query_filter filter;
  filter.add_statistics_field(Statistic::count, "*", "N");
  filter.add_statistics_field(Statistic::avg, "POP", "");
  filter.add_statistics_field(Statistic::max, "POP", "M");
  EXPECT_EQ(filter.get_sql_("\"T\"", "OBJECTID", "", "", ""), "select count(*) as N,avg(POP),max(POP) as M from \"T\" ");
  Query_filter all;
  for (Statistic s : {Statistic::group_concat, Statistic::min, Statistic::sum, Statistic::total}) {
    all.add_statistics_field(s, "X", "");
  }
  EXPECT_EQ(all.get_sql_("\"T\"", "", "", "", ""), "select group_concat(X),min(X),sum(X),total(X) from \"T\" ");

  Table_definition table("T");
  table.add_field(Field_definition("A", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("B", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
  // The second argument goes unquoted before each column, the third becomes part of the quoted
  // alias: field A gives A."A" AS "old$A".
  EXPECT_EQ(select_fields(table, "A.", "old$"), "A.\"A\" AS \"old$A\",A.\"B\" AS \"old$B\" ");
  // The matching outer list names just the aliases, so its prefix must be the one given to
  // select_fields or the names will not be found.
  EXPECT_EQ(select_join_fields(table, "old$"), "\"old$A\",\"old$B\" ");

  // The relationship key is added like the ids.
  Query_filter keyed;
  // The empty names for the global id and the shape add nothing, and the key follows OBJECTID in
  // quotes.
  keyed.set_subfields("NAME");
  EXPECT_EQ(keyed.get_sql_("\"T\"", "OBJECTID", "", "", "OwnerID"), "select NAME,\"OBJECTID\",\"OwnerID\" from \"T\" ");
}

TEST(Query_definition, a_free_from_clause_gets_rowid) {
  // The from clause is used as written. With no table to supply an id column, "rowid" is appended
  // to the sub-fields in its place.
  Query_definition definition;
  definition.set_from_clause("T1 join T2 on T1.K = T2.K");
  definition.set_subfields("T1.A");
  EXPECT_EQ(definition.get_sql_(), "select T1.A,\"rowid\" from T1 join T2 on T1.K = T2.K ");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
