// The candidate formatter: separators, null texts, paths into source
// candidates, and detaching on every exit.
#include "geocoding/expressions/candidate_formatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/virtual_row.h"
#include "geometry/model/point.h"
#include "tests/geocoding/expressions/expression_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Expression_test::Test_record;
using Test_support::expect_throw_with_message;

// Formats hand-built candidates and compares the joined text with what is expected. The helper
// gives a candidate one record, used as both its original and its current record, with the house
// in field 0 and the street in field 1. Its id is 1, so a row that reports id 0 afterwards is
// known to have let go of it. The first test runs entries against a small tree of source
// candidates; the second checks that the record stays bound just for the call, whether that ends
// by return or by exception.
std::shared_ptr<Candidate> candidate_(const wchar_t* house, const wchar_t* street, std::shared_ptr<Virtual_row> row) {
  auto c = std::make_shared<Candidate>();
  auto record = std::make_shared<Test_record>(1, std::vector<std::pair<unsigned, std::wstring>>{{0, house}, {1, street}});
  c->set_original_record(record);
  c->set_record(record);
  c->set_virtual_row(std::move(row));
  return c;
}

TEST(Candidate_formatter, pieces_separators_and_paths) {
  struct Entry {
    Virtual_value* value;
    const wchar_t* separator;
    const wchar_t* null_text;
    std::vector<unsigned> path;
  };
  struct Case {
    std::vector<Entry> entries;
    const wchar_t* text;
  };
  // Built afresh per case: the formatter owns its values.
  auto cases = [] {
    // A separator stands in front of its entry and appears only when text came before it: field 9
    // has no value, so the first case stops at "Main St", and the second starts without its comma.
    // In the third, "none" equals the null text "NONE" apart from case, so the entry and its "|"
    // both drop out and "-" joins "12" to "false".
    return std::vector<Case>{
        {{{new Virtual_value_db(0), L" ", L"", {}}, {new Virtual_value_db(1), L" ", L"", {}},
          {new Virtual_value_db(9), L" ", L"", {}}},
         L"12 Main St"},
        {{{new Virtual_value_db(1), L", ", L"", {}}}, L"Main St"},
        {{{new Virtual_value_db(0), L"", L"", {}}, {new Virtual_value_variant(Variant(L"none")), L"|", L"NONE", {}},
          {new Virtual_value_variant(Variant(false)), L"-", L"", {}}},
         L"12-false"},
        // Paths: 3 and 0 are skipped, 2 then 1 descends, a missing value is empty.
        {{{new Virtual_value_db(1), L"", L"", {3}}, {new Virtual_value_db(1), L"", L"", {0}},
          {new Virtual_value_db(1), L"", L"", {2, 1}}, {new Virtual_value_db(1), L" & ", L"", {1}},
          {nullptr, L"!", L"", {}}},
         L"Oak & Elm"},
    };
  };
  for (Case& c : cases()) {
    Candidate_formatter formatter;
    for (Entry& e : c.entries) formatter.add_entry(e.value, e.separator, e.null_text, e.path);
    auto row = std::make_shared<Virtual_row_impl>();
    auto main = candidate_(L"12", L"Main St", row);
    auto first = candidate_(L"1", L"Elm", nullptr);
    auto second = candidate_(L"2", L"Pine", nullptr);
    second->add_source_candidate(candidate_(L"3", L"Oak", nullptr));
    // Paths count from 1 in the order of adding: {1} is Elm, and {2, 1} goes through Pine to its
    // first source, Oak. Swapping these two calls would change both results.
    main->add_source_candidate(first);
    main->add_source_candidate(second);
    formatter.format_candidate(main);
    EXPECT_EQ(main->get_text(), c.text);
  }
}

TEST(Candidate_formatter, detaches_on_every_exit_and_moves) {
  auto row = std::make_shared<Virtual_row_impl>();
  row->add_data_field(new Real_field("House", 0, nullptr));
  auto c = candidate_(L"12", L"Main St", row);
  Candidate_formatter formatter;
  // The row read during formatting shows the candidate's record.
  auto* through_row = new Virtual_value_db(0);
  formatter.add_entry(through_row, L"", L"", {});
  // Comes after add_entry, so that the row is the host in force when formatting starts.
  through_row->set_host(row.get());
  std::wstring text = L"before";
  formatter.format_candidate(c, text);
  EXPECT_EQ(text, L"12");
  EXPECT_EQ(row->get_id(), 0u);

  Candidate_formatter failing;
  // A geometry has no text form, so formatting throws at this entry, and the caller's string must
  // keep its old value.
  failing.add_entry(new Virtual_value_variant(Variant(std::make_shared<Geometry::Point>())), L"", L"", {});
  failing.add_entry(new Virtual_value_db(0), L"", L"", {});
  text = L"before";
  expect_throw_with_message<std::runtime_error>([&] { failing.format_candidate(c, text); }, "Variant casting issue");
  EXPECT_EQ(text, L"before");
  EXPECT_EQ(row->get_id(), 0u);
  std::wstring field;
  // The record does have a field 0, "12", so false means the formatter can no longer reach it.
  EXPECT_FALSE(failing.get_db_value(0, field));

  // A moved formatter hosts the entries itself.
  Candidate_formatter moved(std::move(formatter));
  ASSERT_EQ(moved.get_entries().size(), 1u);
  // The row was this entry's host until the move.
  EXPECT_EQ(moved.get_entries()[0].value->get_host(), &moved);
  // Copying an entry clones its value but keeps the host.
  Candidate_formatter::Entry copy(moved.get_entries()[0]);
  EXPECT_NE(copy.value, moved.get_entries()[0].value);
  EXPECT_EQ(copy.value->get_host(), &moved);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
