/*
 * Exercises Xml_reader from loading to typed values. load either refuses the bytes with
 * invalid_xml or leaves the root as the current element; after that, tests step into, along and
 * out of elements, and read names, attributes and content at the current position. Loaded holds a
 * text together with its reader, so the bytes stay alive while the reader is used. Some expected
 * values come from Xml_writer, which ties the two classes to the same escaping and GUID text.
 */
#include "geodatabase/schema/xml/xml_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

// The reader over a heap copy of exactly the text's bytes (no terminator),
// so that a read past the given length is caught.
class Loaded {
 public:
  explicit Loaded(const std::string& text) : bytes_(new char[text.size() + 1]), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  // Has no current element until load has succeeded, so tests assert load() first.
  Xml_reader& reader() { return reader_; }
  bool load() { return reader_.load(bytes_.get(), size_); }
  int load_error() {
    return error_code_of([&] { reader_.load(bytes_.get(), size_); });
  }

 private:
  // Declared before reader_, so the bytes are released only after the reader is destroyed.
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
  Xml_reader reader_;
};

TEST(Xml_reader, refuses_malformed_documents_with_28) {
  // The loops run with <=, which nests one element more than max_nesting_depth: the smallest depth
  // that must fail.
  const std::string nested_too_deep = [] {
    std::string s;
    for (int i = 0; i <= Xml_reader::max_nesting_depth; ++i) s += "<e>";
    for (int i = 0; i <= Xml_reader::max_nesting_depth; ++i) s += "</e>";
    return s;
  }();
  // Rows with embedded zero bytes pass an explicit length, since a std::string built from a plain
  // literal would end at the first zero.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"three bytes", "<a>"},
      {"only whitespace", "      \n\t "},
      {"only a comment", "<!-- nothing -->"},
      {"only a declaration", "<?xml version=\"1.0\"?>"},
      {"UTF-16 big-endian mark", std::string("\xFE\xFF\0<\0a\0/\0>", 10)},
      {"UTF-16 little-endian mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
      {"UTF-32 big-endian mark", std::string("\0\0\xFE\xFF<a/>", 8)},
      {"UTF-32 little-endian mark", std::string("\0\0\xFF\xFE<a/>", 8)},
      {"text before the root", "x<a/>"},
      {"truncated start tag", "<Root><Name>x</Na"},
      {"truncated content", "<Root><Name>x</Name>"},
      {"missing end tag", "<Root>text"},
      {"misnamed end tag", "<Root>text</Other>"},
      {"end tag as root", "</Root><Root/>"},
      {"whitespace after <", "< Root/>"},
      {"empty tag", "<><a/>"},
      {"end tag without name", "<a>x</></a>"},
      {"end tag with whitespace first", "<a>x</ a></a>"},
      {"< inside a tag", "<a b=\"<\"/>"},
      {"unclosed tag", "<a b=\"1\""},
      {"comment with -- inside", "<!-- a -- b --><a/>"},
      {"comment too short", "<!--><a/>"},
      {"unclosed comment", "<!-- x <a/>"},
      {"unclosed comment in content", "<a><!-- x </a>"},
      {"document type declaration", "<!DOCTYPE a><a/>"},
      {"CDATA section", "<a><![CDATA[x]]></a>"},
      {"unclosed instruction", "<?xml version=\"1.0\" <a/>"},
      {"nesting deeper than the limit", nested_too_deep},
  };
  for (const auto& c : cases) {
    Loaded doc(c.text);
    // The error has to come from load itself; no element is visited. A malformed tag deep in the
    // content is therefore found before any navigation starts.
    EXPECT_EQ(doc.load_error(), invalid_xml) << c.what;
  }
  Xml_reader reader;
  EXPECT_EQ(error_code_of([&] { reader.load(nullptr, 10); }), invalid_xml);
}

TEST(Xml_reader, skips_marks_declarations_comments_and_text_between_siblings) {
  Loaded doc(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before -->\r\n"
      "<Root><!-- c --><A>1</A> text <?pi x?><B/>tail</Root> trailing");
  ASSERT_TRUE(doc.load());
  Xml_reader& r = doc.reader();
  EXPECT_EQ(r.get_current_element_name(), "Root");
  ASSERT_TRUE(r.move_to_inner());
  // The second argument asks to move on after reading, so the reader lands on B, passing the text
  // and the instruction in between.
  EXPECT_EQ(r.read_int32("A", true), 1);
  EXPECT_TRUE(r.is_element_name_equals("B"));
  EXPECT_FALSE(r.has_content());
  // Only text follows B. Asking twice shows that a failed move does not lose the position, from
  // which the reader can still move out.
  EXPECT_FALSE(r.move_next());
  EXPECT_FALSE(r.move_next());
  r.move_out_of_inner();
  EXPECT_EQ(r.get_current_element_name(), "Root");
  // Text after the root is tolerated and is no sibling, whereas text before the root makes load
  // fail.
  EXPECT_FALSE(r.move_next());
}

TEST(Xml_reader, nesting_up_to_the_limit_is_read) {
  std::string text;
  for (int i = 0; i < Xml_reader::max_nesting_depth; ++i) text += "<e>";
  text += "deep";
  for (int i = 0; i < Xml_reader::max_nesting_depth; ++i) text += "</e>";
  Loaded doc(text);
  ASSERT_TRUE(doc.load());
  // Starts at 1 because the root is already current after load. The loop ends at the innermost
  // element, which holds only text, and the reader stays there, so its content can be read next.
  int levels = 1;
  while (doc.reader().move_to_inner()) ++levels;
  EXPECT_EQ(levels, Xml_reader::max_nesting_depth);
  EXPECT_EQ(doc.reader().get_content_as_string(), "deep");
}

TEST(Xml_reader, moves_through_a_definition) {
  Loaded doc(
      "<DETableInfo xsi:type='typens:DETableInfo' a = \"x\">"
      "<Name>Parcels</Name><Empty/><Inner><X>1</X><Y>2</Y></Inner><HasOID>true</HasOID><Last>z</Last>"
      "</DETableInfo>");
  ASSERT_TRUE(doc.load());
  Xml_reader& r = doc.reader();
  EXPECT_EQ(r.get_attribute_value("xsi:type"), "typens:DETableInfo");
  EXPECT_EQ(r.get_attribute_value("a"), "x");
  // A name must match whole: "xsi" is only the start of "xsi:type". An attribute that is not there
  // gives an empty string, not an error.
  EXPECT_EQ(r.get_attribute_value("xsi"), "");
  // The name given is that of the element being entered, not of its first child. The failure
  // leaves the position alone, so the correct call right after it succeeds.
  EXPECT_EQ(error_code_of([&] { r.move_to_inner("Other"); }), invalid_xml);
  ASSERT_TRUE(r.move_to_inner("DETableInfo"));
  EXPECT_EQ(r.read_string("Name", true), "Parcels");
  EXPECT_FALSE(r.move_to_inner());  // an empty element: nothing to enter
  // Where move_to_inner reports an empty element by returning false, this call raises an error.
  // Both leave Empty current.
  EXPECT_EQ(error_code_of([&] { r.move_to_nonempty_inner("Empty"); }), invalid_xml);
  EXPECT_TRUE(r.is_element_name_equals("Empty"));
  r.skip_element("Empty", true);
  r.move_to_nonempty_inner("Inner");
  EXPECT_EQ(r.read_double("X", true), 1.0);
  EXPECT_EQ(r.read_double("Y", false), 2.0);
  // X was read with true, which moved on to Y. Y was read with false and stayed, so it can be
  // asked for again, but now the step to a following sibling fails.
  EXPECT_EQ(error_code_of([&] { r.read_double("Y", true); }), invalid_xml);  // no sibling after Y
  r.move_out_of_inner();
  // Gives the markup between the tags of Inner, without the tags themselves.
  EXPECT_EQ(r.get_current_xml(), "<X>1</X><Y>2</Y>");
  EXPECT_TRUE(r.move_next("Last"));  // skips HasOID
  EXPECT_EQ(r.read_string("Last", false), "z");
  // The search by name only goes forward, and Name lies before Last.
  EXPECT_FALSE(r.move_next("Name"));
  // The first call goes back to DETableInfo, the second leaves the root itself.
  r.move_out_of_inner();
  r.move_out_of_inner();
  // No element is current any more.
  EXPECT_EQ(error_code_of([&] { r.get_current_element_name(); }), invalid_xml);
  EXPECT_EQ(error_code_of([&] { r.move_next(); }), invalid_xml);
  EXPECT_EQ(error_code_of([&] { r.move_out_of_inner(); }), invalid_xml);
  Xml_reader never_loaded;
  EXPECT_EQ(error_code_of([&] { never_loaded.has_content(); }), invalid_xml);
}

TEST(Xml_reader, element_of_text_only_is_not_entered) {
  Loaded doc("<a> only text &amp; more </a>");
  ASSERT_TRUE(doc.load());
  EXPECT_TRUE(doc.reader().has_content());
  // Text counts as content, but there is no child element to enter. The text is returned with its
  // outer spaces kept and &amp; decoded.
  EXPECT_FALSE(doc.reader().move_to_inner());
  EXPECT_EQ(doc.reader().get_content_as_string(), " only text & more ");
  EXPECT_EQ(error_code_of([&] { doc.reader().read_string("b", false); }), invalid_xml);
}

TEST(Xml_reader, attributes) {
  struct Case {
    const char* tag;
    const char* name;
    const char* expected;  // null: error 28
  };
  // Every row loads, even those with broken attributes: these are found only when an attribute is
  // asked for. In the row with x lacking a value, asking for y fails too, because x is passed on
  // the way.
  const Case cases[] = {
      {"<a x=\"1\" y='2'/>", "y", "2"},
      {"<a x = '1'\ty=\"&lt;&quot;&amp;\" />", "y", "<\"&"},
      {"<a x=\"1\"/>", "z", ""},
      {"<a/>", "x", ""},
      {"<a x=1/>", "x", nullptr},
      {"<a x/>", "x", nullptr},
      {"<a x y=\"1\"/>", "y", nullptr},
      {"<a x=\"1/>", "x", nullptr},
      {"<a x=\"it's\"/>", "x", "it's"},
      {"<a x='say \"hi\"'/>", "x", "say \"hi\""},
  };
  for (const auto& c : cases) {
    Loaded doc(c.tag);
    ASSERT_TRUE(doc.load()) << c.tag;
    if (c.expected == nullptr) {
      EXPECT_EQ(error_code_of([&] { doc.reader().get_attribute_value(c.name); }), invalid_xml) << c.tag;
    } else {
      EXPECT_EQ(doc.reader().get_attribute_value(c.name), c.expected) << c.tag;
    }
  }
}

TEST(Xml_reader, numbers_and_flags_from_raw_content) {
  // Uses EXPECT_TRUE because ASSERT_TRUE returns without a value, which a lambda with a result
  // does not allow. The document dies on return, so get must hand back a value of its own.
  const auto read = [](const std::string& content, auto get) {
    Loaded doc("<v>" + content + "</v>");
    EXPECT_TRUE(doc.load());
    return get(doc.reader());
  };
  const auto int32 = [](Xml_reader& r) { return r.get_content_as_int32(); };
  const auto int16 = [](Xml_reader& r) { return r.get_content_as_int16(); };
  const auto int64 = [](Xml_reader& r) { return r.get_content_as_int64(); };
  const auto flag = [](Xml_reader& r) { return r.get_content_as_bool(); };
  // Conversion stops at the first character that does not belong to the number; with no digits at
  // all the result is 0, not an error.
  EXPECT_EQ(read("12abc", int32), 12);
  EXPECT_EQ(read("abc", int32), 0);
  EXPECT_EQ(read(" -7", int32), -7);
  // Values too wide for 16 bits wrap around: 70000 - 65536 = 4464, and 40000 - 65536 = -25536.
  EXPECT_EQ(read("70000", int16), 4464);
  EXPECT_EQ(read("40000", int16), -25536);
  // Written as a subtraction because 9223372036854775808 does not fit a long long literal.
  EXPECT_EQ(read("-9223372036854775808", int64), -9223372036854775807LL - 1);
  EXPECT_DOUBLE_EQ(read("1.5e3", [](Xml_reader& r) { return r.get_content_as_double(); }), 1500.0);
  EXPECT_EQ(read("1e300", [](Xml_reader& r) { return r.get_content_as_float(); }), HUGE_VALF);
  EXPECT_EQ(read("0.100000001", [](Xml_reader& r) { return r.get_content_as_float(); }), 0.1f);
  // The largest float as written ("%.9g") reads back, not as an infinity.
  EXPECT_EQ(read("-3.40282347e+38", [](Xml_reader& r) { return r.get_content_as_float(); }), -FLT_MAX);
  // The nine-digit text above is slightly larger than FLT_MAX but still rounds to it. This value
  // lies past the midpoint to the next step and so becomes infinity.
  EXPECT_EQ(read("3.4028236e+38", [](Xml_reader& r) { return r.get_content_as_float(); }), HUGE_VALF);
  EXPECT_TRUE(read("true", flag));
  // Flags compare the raw bytes with "true": case, spaces and even a character reference for the
  // letter t make them false.
  for (const char* not_true : {"True", "1", " true", "true ", "&#116;rue"}) EXPECT_FALSE(read(not_true, flag));
  // An empty element reads as 0.
  Loaded empty("<v/>");
  ASSERT_TRUE(empty.load());
  EXPECT_EQ(empty.reader().get_content_as_int32(), 0);
  EXPECT_EQ(empty.reader().get_content_as_string(), "");
}

TEST(Xml_reader, guids_in_every_accepted_form) {
  const auto guid = from_string("{0D10B3A7-2F64-45E6-B7AC-2FC27BF2133C}");
  Xml_writer writer;
  writer.begin_start_element("G");
  writer.end_start_element();
  writer.add_content(guid);
  writer.add_end_element("G");
  Xml_reader written;
  ASSERT_TRUE(written.load(writer.get_bytes(), writer.get_byte_len()));
  EXPECT_EQ(written.read_guid("G", false), guid);

  // Hyphens and braces are optional, braces may be doubled, and letter case does not matter.
  for (const char* text : {"0D10B3A7-2F64-45E6-B7AC-2FC27BF2133C", "0D10B3A72F6445E6B7AC2FC27BF2133C",
                           "{0d10b3a7-2f64-45e6-b7ac-2fc27bf2133c}", "{{0D10B3A7-2F64-45E6-B7AC-2FC27BF2133C}}"}) {
    Loaded doc(std::string("<G>") + text + "</G>");
    ASSERT_TRUE(doc.load());
    EXPECT_EQ(doc.reader().get_content_as_guid(), guid) << text;
  }
  // Refused are missing digits, extra digits, only some of the hyphens, and an opening brace
  // without its closing one. Empty content is an error too, not a zero GUID. load accepts all of
  // these; only the conversion throws.
  for (const char* bad : {"", "{", "{}", "{0D10B3A7-2F64-45E6-B7AC-2FC27BF2133}", "0D10B3A7-2F6445E6-B7AC-2FC27BF2133C",
                          "{0D10B3A7-2F64-45E6-B7AC-2FC27BF2133C", "0D10B3A72F6445E6B7AC2FC27BF2133C00"}) {
    Loaded doc(std::string("<G>") + bad + "</G>");
    ASSERT_TRUE(doc.load());
    EXPECT_THROW(doc.reader().get_content_as_guid(), std::runtime_error) << bad;
  }
}

TEST(Xml_reader, text_round_trips_and_references_stay_undecoded) {
  Xml_writer writer;
  writer.begin_start_element("T");
  writer.end_start_element();
  // The & of "&#60;" is itself escaped on writing, giving "&amp;#60;". Reading must decode once
  // and stop at "&#60;"; a second pass would turn it into "<".
  writer.add_content("<a> & 'b' \"c\" &#60;");
  writer.add_end_element("T");
  Xml_reader reader;
  ASSERT_TRUE(reader.load(writer.get_bytes(), writer.get_byte_len()));
  EXPECT_EQ(reader.get_content_as_string(), "<a> & 'b' \"c\" &#60;");
  // An entity cut by the end of the content is copied as it stands.
  Loaded cut("<T>a&am</T>");
  ASSERT_TRUE(cut.load());
  EXPECT_EQ(cut.reader().get_content_as_string(), "a&am");
}

TEST(Xml_reader, reads_only_the_given_length) {
  // The same bytes, cut before the end tag: the reader must not look past
  // the length it was given.
  const std::string text = "<a>value</a>";
  // Loading the whole text first shows that the failure of the cut one comes from the missing
  // final ">" alone.
  Loaded whole(text);
  ASSERT_TRUE(whole.load());
  Loaded cut(text.substr(0, text.size() - 1));
  EXPECT_EQ(cut.load_error(), invalid_xml);
  Xml_reader reader;
  // All 12 bytes are in memory here, but the length covers only "<a>", so finding the end tag
  // would mean reading too far.
  EXPECT_EQ(error_code_of([&] { reader.load(text.data(), 3); }), invalid_xml);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
