/*
 * Checks range domains: the full range a new domain gets for its field type, the rules for
 * narrowing it, the validation of values, the XML form, and what equality and assignment take into
 * account. Setting a bound and validating a value are both strict about type, so an int is refused
 * by an int16 domain even when the number fits. Reading a document is looser and keeps bounds that
 * the setters would refuse. Validation goes through one helper that folds a result or an error
 * into a single number.
 */
#include "geodatabase/schema/range_domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/date_time.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::document_of;
using Geodatabase_test::error_code_of;
using Geodatabase_test::is_well_formed;
using Geodatabase_test::read_document;

// 1 valid, 0 not, else the error code.
int validity(const Domain& domain, const Row_value& value) {
  // is_valid sets got only if it returns. error_code_of gives -1 when nothing was thrown, and the
  // code expected from a failing validation here is 19, so it cannot be mistaken for the results 0
  // and 1.
  int got = -1;
  const int code = error_code_of([&] { got = domain.is_valid(value) ? 1 : 0; });
  return code == -1 ? got : code;
}

TEST(Range_domain, whole_ranges_of_the_types) {
  const Common::Date_time first = Common::Date_time::from_julian_date(0);
  const Common::Date_time last = Common::Date_time::from_julian_date(5373484.49998843);
  const struct {
    Value_type type;
    Row_value low, high;
  } cases[] = {
      {Value_type::int16, Row_value(static_cast<short>(-32768)), Row_value(static_cast<short>(32767))},
      {Value_type::int32, Row_value(std::numeric_limits<int>::min()), Row_value(std::numeric_limits<int>::max())},
      {Value_type::int64, Row_value(std::numeric_limits<long long>::min()),
       Row_value(std::numeric_limits<long long>::max())},
      {Value_type::float32, Row_value(-3.4028235e38f), Row_value(3.4028235e38f)},
      {Value_type::float64, Row_value(-1.7976931348623157e308), Row_value(1.7976931348623157e308)},
      {Value_type::date, Row_value(first), Row_value(last)},
  };
  // Both ends belong to the range, so the lowest and highest value of each type must validate. The
  // merge and split policies start at 2 whatever the type.
  for (const auto& c : cases) {
    const Range_domain domain("R", c.type);
    EXPECT_EQ(domain.get_min_value(), c.low) << static_cast<int>(c.type);
    EXPECT_EQ(domain.get_max_value(), c.high) << static_cast<int>(c.type);
    EXPECT_EQ(validity(domain, c.low), 1);
    EXPECT_EQ(validity(domain, c.high), 1);
    EXPECT_EQ(domain.get_merge_policy(), 2);
    EXPECT_EQ(domain.get_split_policy(), 2);
  }
  // Julian days change at noon, so a fraction of .5 is midnight. .49998843 lies 0.00001157 of a
  // day, about one second, before it, which must come out as the whole second 59.
  EXPECT_EQ(Common::Date_time::from_julian_date(5373484.49998843).to_string(), "9999-12-31T23:59:59.000000");
  for (Value_type type : {Value_type::none, Value_type::guid, Value_type::text, Value_type::object_id, Value_type::blob,
                          Value_type::geometry}) {
    // The constructor itself refuses a type that has no range, so no half-built domain with such a
    // type is left behind.
    EXPECT_EQ(error_code_of([&] { Range_domain("R", type); }), 51) << static_cast<int>(type);
  }
  const Range_domain floats("F", Value_type::float32);
  // Zero and negative values guard the lower bound: numeric_limits<float>::min() is the smallest
  // positive normal float, and a range starting there would refuse both.
  EXPECT_EQ(validity(floats, Row_value(0.0f)), 1);
  EXPECT_EQ(validity(floats, Row_value(-12.5f)), 1);
}

TEST(Range_domain, bounds_and_validation) {
  Range_domain domain("Depth", Value_type::int16);
  // Each setter checks against the other bound as it stands. The domain starts at the whole int16
  // range, so 10 is accepted as the maximum first and -5 as the minimum after it.
  domain.set_max_value(Row_value(static_cast<short>(10)));
  domain.set_min_value(Row_value(static_cast<short>(-5)));
  EXPECT_EQ(error_code_of([&] { domain.set_min_value(Row_value(static_cast<short>(11))); }), 52);
  EXPECT_EQ(error_code_of([&] { domain.set_max_value(Row_value(static_cast<short>(-6))); }), 52);
  // A plain 0 is an int, and the setter does not convert it to int16. The two checks below show
  // that none of the three refused calls changed a bound.
  EXPECT_EQ(error_code_of([&] { domain.set_min_value(Row_value(0)); }), 19);
  EXPECT_EQ(domain.get_min_value(), Row_value(static_cast<short>(-5)));
  EXPECT_EQ(domain.get_max_value(), Row_value(static_cast<short>(10)));
  // A range of a single value is allowed. The next line puts -5 back, which the cases below rely
  // on.
  domain.set_min_value(Row_value(static_cast<short>(10)));  // equal to the maximum
  domain.set_min_value(Row_value(static_cast<short>(-5)));

  // 3 as a short is valid, but 3 as an int and 3.0 as a double give 19: a wrong type is an error,
  // not a plain "not valid". A null value is treated the same way.
  const struct {
    Row_value value;
    int expected;
  } cases[] = {
      {Row_value(static_cast<short>(-5)), 1},
      {Row_value(static_cast<short>(10)), 1},
      {Row_value(static_cast<short>(3)), 1},
      {Row_value(static_cast<short>(-6)), 0},
      {Row_value(static_cast<short>(11)), 0},
      {Row_value(3), 19},
      {Row_value(3.0), 19},
      {Row_value(), 19},
  };
  for (const auto& c : cases) EXPECT_EQ(validity(domain, c.value), c.expected) << static_cast<int>(c.value.get_type());

  Range_domain doubles("D", Value_type::float64);
  doubles.set_min_value(Row_value(0.5));
  // Every ordered comparison with NaN is false, so a check that only looks for values below the
  // minimum or above the maximum would let it through.
  EXPECT_EQ(validity(doubles, Row_value(std::nan(""))), 0);
  EXPECT_EQ(validity(doubles, Row_value(0.25)), 0);
  // The maximum is still the largest finite double, so infinity lies outside the range.
  EXPECT_EQ(validity(doubles, Row_value(std::numeric_limits<double>::infinity())), 0);

  // Dates compare as moments.
  Range_domain dates("When", Value_type::date);
  dates.set_min_value(Row_value(Common::Date_time::from_unix_milliseconds(1000)));
  EXPECT_EQ(validity(dates, Row_value(Common::Date_time::from_unix_milliseconds(999))), 0);
  EXPECT_EQ(validity(dates, Row_value(Common::Date_time::from_unix_milliseconds(1000))), 1);

  // A default-constructed domain serves no type.
  Range_domain none;
  // Validating a null value gives 19 above, but here the code is 51: the domain's missing type is
  // reported ahead of the value.
  EXPECT_EQ(error_code_of([&] { none.set_min_value(Row_value()); }), 51);
}

TEST(Range_domain, document_is_written_in_order_and_read_back) {
  Range_domain domain("Depth", Value_type::int32);
  domain.set_min_value(Row_value(-3));
  domain.set_max_value(Row_value(12));
  domain.set_merge_policy(1);
  domain.set_split_policy(0);
  domain.set_description("metres");
  const std::string text = document_of(domain, false);
  // The policies are written as names, here merge 1 as kaldoMPTAreaWeighted and split 0 as
  // kaldoSPTGeometryRatio, and the maximum comes before the minimum.
  EXPECT_EQ(text,
            "<GPRangeDomain2 xsi:type=\"typens:GPRangeDomain2\"><DomainName>Depth</DomainName>"
            "<FieldType>kaldoFieldTypeInteger</FieldType><MergePolicy>kaldoMPTAreaWeighted</MergePolicy>"
            "<SplitPolicy>kaldoSPTGeometryRatio</SplitPolicy><Description>metres</Description><Owner />"
            "<MaxValue xsi:type=\"xs:int\">12</MaxValue><MinValue xsi:type=\"xs:int\">-3</MinValue>"
            "</GPRangeDomain2>");
  const std::string top = document_of(domain, true);
  EXPECT_TRUE(is_well_formed(top.data(), top.size()));
  EXPECT_EQ(read_document<Range_domain>(top), domain);
  // The whole ranges travel exactly, the float32 ones included (written as
  // 3.40282347e+38, a little above the largest float).
  for (Value_type type : {Value_type::int16, Value_type::int64, Value_type::float32, Value_type::float64}) {
    const Range_domain whole("Whole", type);
    // The int64 limits have 19 digits, more than a double can hold, so they survive only if they
    // are read as integers.
    EXPECT_EQ(read_document<Range_domain>(document_of(whole, true)), whole) << static_cast<int>(type);
  }
  Range_domain dates("When", Value_type::date);
  // -86400000 ms is one day before the Unix epoch, so the trip also covers a negative moment.
  dates.set_min_value(Row_value(Common::Date_time::from_unix_milliseconds(-86400000)));
  EXPECT_EQ(read_document<Range_domain>(document_of(dates, true)), dates);

  // Reading checks neither the types nor the order of the bounds; a nil
  // bound is null.
  const std::string head =
      "<typens:GPRangeDomain2><DomainName>R</DomainName><FieldType>kaldoFieldTypeInteger</FieldType>"
      "<MergePolicy>x</MergePolicy><SplitPolicy>kaldoSPTDuplicate</SplitPolicy><Description/><Owner/>";
  // The domain is declared as an integer one, yet its maximum stays the double 1.5. The unknown
  // merge policy "x" falls back to 2 instead of failing, and kaldoSPTDuplicate reads as 1.
  const Range_domain odd = read_document<Range_domain>(
      head + "<MaxValue xsi:type=\"xs:double\">1.5</MaxValue><MinValue xsi:nil=\"true\"/></typens:GPRangeDomain2>");
  EXPECT_EQ(odd.get_merge_policy(), 2);
  EXPECT_EQ(odd.get_split_policy(), 1);
  EXPECT_EQ(odd.get_max_value(), Row_value(1.5));
  EXPECT_TRUE(odd.get_min_value().is_null());

  const struct {
    const char* what;
    std::string text;
  } faults[] = {
      {"minimum first",
       head + "<MinValue xsi:type=\"xs:int\">1</MinValue><MaxValue xsi:type=\"xs:int\">2</MaxValue></GPRangeDomain2>"},
      {"no minimum", head + "<MaxValue xsi:type=\"xs:int\">2</MaxValue></GPRangeDomain2>"},
      {"no Owner",
       "<GPRangeDomain2><DomainName>R</DomainName><FieldType>kaldoFieldTypeInteger</FieldType>"
       "<MergePolicy/><SplitPolicy/><Description/><MaxValue/></GPRangeDomain2>"},
      {"a coded value domain", document_of(Coded_value_domain("C", Value_type::int32), false)},
  };
  // Elements are expected in one fixed order, so swapped bounds fail with the same code as a
  // missing one, and so does a domain of the other kind.
  for (const auto& fault : faults) {
    EXPECT_EQ(error_code_of([&] { read_document<Range_domain>(fault.text); }), 28) << fault.what;
  }
}

TEST(Range_domain, equality_copies_and_assignment) {
  Range_domain base("Depth", Value_type::float64);
  base.set_description("Metres");
  Range_domain other = base;
  other.set_name("DEPTH");
  // "DEPTH" equals "Depth", but the descriptions "Metres" and "metres" differ: only the name
  // ignores case.
  EXPECT_EQ(other, base);  // names ignore case
  other.set_description("metres");
  EXPECT_NE(other, base);
  other = base;
  // Assignment brought back the name "Depth" and kept the name it replaced as the original one.
  EXPECT_EQ(other.get_original_name_(), "DEPTH");
  other.set_max_value(Row_value(5.0));
  EXPECT_NE(other, base);

  Range_domain open("Open", Value_type::int16);
  open.set_split_policy(0);
  // assign_ takes over the field type, the bounds and the description, and leaves the target's
  // name and split policy alone: other still has policy 2, open keeps its 0. This differs from
  // operator=, which also replaces the name.
  open.assign_(other);
  EXPECT_EQ(open.get_name(), "Open");
  EXPECT_EQ(open.get_split_policy(), 0);
  EXPECT_EQ(open.get_field_type(), Value_type::float64);
  EXPECT_EQ(open.get_max_value(), Row_value(5.0));
  EXPECT_EQ(open.get_description(), "Metres");
  // Only another range domain can be assigned; a coded value domain is refused with 38.
  EXPECT_EQ(error_code_of([&] { open.assign_(Coded_value_domain("C", Value_type::int32)); }), 38);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
