/*
 * Checks how a coded value domain, a named list of code and name pairs of one field type, guards
 * its codes, travels through XML, and compares and copies. Most tests start from a two-code domain
 * built by one helper and render the codes as a string with another, so a single string comparison
 * covers contents and order together. Failures are checked by number: error_code_of runs a lambda
 * and yields the error code, or -1 when nothing is thrown. The XML tests write a domain to text,
 * read it back and compare by the equality that the last test pins down.
 */
#include "geodatabase/schema/coded_value_domain.h"

#include <gtest/gtest.h>

#include <string>

#include "geodatabase/schema/range_domain.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::document_of;
using Geodatabase_test::error_code_of;
using Geodatabase_test::is_well_formed;
using Geodatabase_test::read_document;

// Builds the int32 domain that several tests share. It returns a new object, so a test may change
// its copy without touching another test.
Coded_value_domain one_two() {
  Coded_value_domain domain("Ranks", Value_type::int32);
  domain.add_code(Row_value(1), "One");
  domain.add_code(Row_value(2), "Two");
  return domain;
}

// Renders the codes in the order the getter yields them, for example "1=One;2=Two;", so a
// comparison also fails when only the order changes. Codes that are not text are cast to int, so
// this suits text and int32 domains; the numeric round trips below compare whole domains instead.
std::string codes_of(const Coded_value_domain& domain) {
  std::string text;
  for (const auto& code : domain.get_codes_and_values()) {
    text += (code.first.get_type() == Value_type::text ? static_cast<std::string>(code.first)
                                                       : std::to_string(static_cast<int>(code.first))) +
            "=" + code.second + ";";
  }
  return text;
}

TEST(Coded_value_domain, codes_are_added_checked_and_deleted) {
  Coded_value_domain domain = one_two();
  EXPECT_EQ(domain.get_name(), "Ranks");
  EXPECT_EQ(domain.get_original_name_(), "Ranks");
  // A duplicate is recognised by its code, not its name: 1 is taken, so "Uno" does not help and
  // the call gives 36. A text "1" in an int32 domain fails on its type with 19, and deleting the
  // absent code 5 gives 37.
  EXPECT_EQ(error_code_of([&] { domain.add_code(Row_value(1), "Uno"); }), 36);
  EXPECT_EQ(error_code_of([&] { domain.add_code(Row_value("1"), "One"); }), 19);
  EXPECT_EQ(error_code_of([&] { domain.delete_code(Row_value(5)); }), 37);
  // The three refused calls must leave the list as it was.
  EXPECT_EQ(codes_of(domain), "1=One;2=Two;");

  // A value of the domain's type gets a plain yes or no, while another type is an error, not a
  // "no". Types must match exactly: the short 2 gives 19 although 2 is a code, and so does a null
  // value.
  const struct {
    Row_value value;
    int expected;  // 1 valid, 0 not, else the error code
  } cases[] = {
      {Row_value(2), 1}, {Row_value(3), 0}, {Row_value("2"), 19}, {Row_value(static_cast<short>(2)), 19},
      {Row_value(), 19},
  };
  for (const auto& c : cases) {
    // The lambda sets got only if is_valid returns. For 3 it becomes 0 and code is -1, so 0 is
    // compared; for the text "2" the call throws, got stays -1 and the 19 in code is compared.
    int got = -1;
    const int code = error_code_of([&] { got = domain.is_valid(c.value) ? 1 : 0; });
    EXPECT_EQ(code == -1 ? got : code, c.expected) << static_cast<int>(c.value.get_type());
  }

  // A new code goes to the end, and deleting 2 from the middle leaves the others in their order.
  domain.add_code(Row_value(3), "Three");
  domain.delete_code(Row_value(2));
  EXPECT_EQ(codes_of(domain), "1=One;3=Three;");
}

TEST(Coded_value_domain, document_is_written_in_order_and_read_back) {
  Coded_value_domain domain("Roads", Value_type::text);
  // The policies are plain ints here but names in the XML: merge 0 is written as kaldoMPTSumValues
  // and split 1 as kaldoSPTDuplicate.
  domain.set_merge_policy(0);
  domain.set_split_policy(1);
  domain.set_description("Road <kinds>");
  domain.add_code(Row_value("A"), "Arterial");
  domain.add_code(Row_value("L"), "Local & lane");
  const std::string text = document_of(domain, false);
  // The comparison is byte for byte, so it fixes the element order, the self-closed empty Owner,
  // Name before Code, and the escaping of < and & in the description and names. The xsi, typens
  // and xs prefixes appear without declarations in this form.
  EXPECT_EQ(text,
            "<GPCodedValueDomain2 xsi:type=\"typens:GPCodedValueDomain2\"><DomainName>Roads</DomainName>"
            "<FieldType>kaldoFieldTypeString</FieldType><MergePolicy>kaldoMPTSumValues</MergePolicy>"
            "<SplitPolicy>kaldoSPTDuplicate</SplitPolicy><Description>Road &lt;kinds&gt;</Description><Owner />"
            "<CodedValues xsi:type=\"typens:ArrayOfCodedValue\"><CodedValue xsi:type=\"typens:CodedValue\">"
            "<Name>Arterial</Name><Code xsi:type=\"xs:string\">A</Code></CodedValue>"
            "<CodedValue xsi:type=\"typens:CodedValue\"><Name>Local &amp; lane</Name>"
            "<Code xsi:type=\"xs:string\">L</Code></CodedValue></CodedValues></GPCodedValueDomain2>");
  const std::string top = document_of(domain, true);
  EXPECT_TRUE(is_well_formed(top.data(), top.size()));
  // Both forms must read back to an equal domain, the one with the top-level flag and the one
  // without.
  EXPECT_EQ(read_document<Coded_value_domain>(top), domain);
  EXPECT_EQ(read_document<Coded_value_domain>(text), domain);
  // A domain without codes comes back as one.
  const Coded_value_domain none("None", Value_type::int32);
  EXPECT_EQ(read_document<Coded_value_domain>(document_of(none, true)), none);

  // Every numeric kind travels with its own XML type.
  for (Value_type type : {Value_type::int16, Value_type::int64, Value_type::float32, Value_type::float64}) {
    Coded_value_domain numbers("N", type);
    Row_value code;
    switch (type) {
      case Value_type::int16:
        // The code must carry the domain's exact type, since add_code refuses others with 19. A
        // bare -7 would be an int, hence the cast to short.
        code = static_cast<short>(-7);
        break;
      case Value_type::int64:
        // 2 to the power 40 is 1099511627776, too large for 32 bits, so a narrowing anywhere on
        // the way would break the equality.
        code = 1LL << 40;
        break;
      case Value_type::float32:
        // 0.5 here and -2.25 below are exact in binary, so the comparison after the trip through
        // text does not hinge on rounding.
        code = 0.5f;
        break;
      default:
        code = -2.25;
        break;
    }
    numbers.add_code(code, "c");
    EXPECT_EQ(read_document<Coded_value_domain>(document_of(numbers, true)), numbers) << static_cast<int>(type);
  }
}

TEST(Coded_value_domain, reading_takes_what_the_document_holds) {
  // This is a document start with input the reader adjusts: "main.Ranks" comes back as "Ranks",
  // without the part before the dot, and the unknown split policy comes back as 2 instead of
  // failing.
  const std::string head =
      "<GPCodedValueDomain2 xsi:type=\"typens:GPCodedValueDomain2\"><DomainName>main.Ranks</DomainName>"
      "<FieldType>kaldoFieldTypeInteger</FieldType><MergePolicy>kaldoMPTDefaultValue</MergePolicy>"
      "<SplitPolicy>somethingElse</SplitPolicy><Description></Description><Owner/>";
  // Reading is looser than add_code: the code 1 occurs twice and both pairs are kept in document
  // order, where add_code would give 36. The unknown element Other is passed over.
  const std::string twice = head +
                            "<CodedValues><CodedValue><Name>One</Name><Code xsi:type=\"xs:int\">1</Code></CodedValue>"
                            "<CodedValue><Name>Uno</Name><Code xsi:type=\"xs:int\">1</Code></CodedValue>"
                            "<Other/></CodedValues></GPCodedValueDomain2>";
  const Coded_value_domain read = read_document<Coded_value_domain>(twice);
  EXPECT_EQ(read.get_name(), "Ranks");
  EXPECT_EQ(read.get_merge_policy(), 2);
  EXPECT_EQ(read.get_split_policy(), 2);
  EXPECT_EQ(codes_of(read), "1=One;1=Uno;");
  EXPECT_EQ(codes_of(read_document<Coded_value_domain>(head + "<CodedValues/></GPCodedValueDomain2>")), "");

  // The wrong structures and the unknown type name share code 28, so the label in what tells which
  // row failed. In "Owner last", the 8 characters cut from head are its "<Owner/>"; the row puts
  // Owner back and closes the root, so nothing follows Owner where CodedValues should stand.
  const struct {
    const char* what;
    std::string text;
  } faults[] = {
      {"another root", "<GPRangeDomain2><DomainName>R</DomainName></GPRangeDomain2>"},
      {"an empty root", "<GPCodedValueDomain2></GPCodedValueDomain2>"},
      {"Owner last", head.substr(0, head.size() - 8) + "<Owner/></GPCodedValueDomain2>"},
      {"no CodedValues", head + "<Codes><X/></Codes></GPCodedValueDomain2>"},
      {"a code without Code", head + "<CodedValues><CodedValue><Name>One</Name><Value/></CodedValue></CodedValues>"
                                     "</GPCodedValueDomain2>"},
      {"a code without type", head + "<CodedValues><CodedValue><Name>One</Name><Code>1</Code></CodedValue>"
                                     "</CodedValues></GPCodedValueDomain2>"},
      {"an unknown field type",
       "<GPCodedValueDomain2><DomainName>R</DomainName><FieldType>kaldoFieldTypeWhole</FieldType>"
       "</GPCodedValueDomain2>"},
  };
  for (const auto& fault : faults) {
    EXPECT_EQ(error_code_of([&] { read_document<Coded_value_domain>(fault.text); }), 28) << fault.what;
  }
}

TEST(Coded_value_domain, equality_copies_and_assignment) {
  const Coded_value_domain base = one_two();
  // Applies one change to a fresh copy of base, so each comparison below depends on that change
  // alone.
  const auto changed = [&](auto change) {
    Coded_value_domain other = base;
    change(other);
    return other;
  };
  EXPECT_EQ(changed([](Coded_value_domain& d) { d.set_dataset_id_(7); }), base);  // -1 matches any id
  // Names compare with their case here: "RANKS" is not "Ranks".
  EXPECT_NE(changed([](Coded_value_domain& d) { d.set_name("RANKS"); }), base);
  EXPECT_NE(changed([](Coded_value_domain& d) { d.set_description("x"); }), base);
  EXPECT_NE(changed([](Coded_value_domain& d) { d.set_merge_policy(1); }), base);
  EXPECT_NE(changed([](Coded_value_domain& d) { d.delete_code(Row_value(2)); }), base);
  // The same pairs in another order make a different domain, so code order is part of equality.
  Coded_value_domain reordered("Ranks", Value_type::int32);
  reordered.add_code(Row_value(2), "Two");
  reordered.add_code(Row_value(1), "One");
  EXPECT_NE(reordered, base);
  // Two set ids must agree, while an unset one matches either. Equality is therefore not
  // transitive: 7 and 8 both match base but not each other.
  Coded_value_domain seven = base, eight = base;
  seven.set_dataset_id_(7);
  eight.set_dataset_id_(8);
  EXPECT_NE(seven, eight);

  // Assignment takes the name as a rename and the dataset id with it.
  Coded_value_domain target("Old", Value_type::int32);
  target = seven;
  EXPECT_EQ(target.get_name(), "Ranks");
  // The name before the assignment stays available as the original name, so the target looks like
  // a domain renamed from "Old" to "Ranks".
  EXPECT_EQ(target.get_original_name_(), "Old");
  EXPECT_EQ(target.get_dataset_id(), 7);
  EXPECT_EQ(codes_of(target), "1=One;2=Two;");

  // assign_ refreshes an open object: description, type and codes only.
  Coded_value_domain open("Open", Value_type::int16);
  Coded_value_domain fresh = changed([](Coded_value_domain& d) { d.set_description("new"); });
  // The target below was given no merge policy and must still report 2, so the 0 set here shows
  // that assign_ does not carry the policy over.
  fresh.set_merge_policy(0);
  open.assign_(fresh);
  EXPECT_EQ(open.get_name(), "Open");
  EXPECT_EQ(open.get_merge_policy(), 2);
  EXPECT_EQ(open.get_description(), "new");
  // The field type follows the source, from int16 to int32, so it stays in step with the int32
  // codes that arrive with it.
  EXPECT_EQ(open.get_field_type(), Value_type::int32);
  EXPECT_EQ(codes_of(open), "1=One;2=Two;");
  // The source must be the same kind of domain. A range domain gives 38 even though its field type
  // is int32 as well.
  EXPECT_EQ(error_code_of([&] { open.assign_(Range_domain("R", Value_type::int32)); }), 38);

  std::string path, info1, info2, text1, text2;
  // The ints start at 0, so the -1, -1 and 1 expected below prove that the call wrote to them.
  int subtype1 = 0, subtype2 = 0, properties = 0;
  base.get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text1, text2, properties);
  // Joining the three strings checks in one step that each of them is empty.
  EXPECT_EQ(path + info1 + info2, "");
  EXPECT_EQ(subtype1, -1);
  EXPECT_EQ(subtype2, -1);
  EXPECT_EQ(properties, 1);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
