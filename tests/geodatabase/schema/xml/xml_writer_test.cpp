/*
 * Pins the exact text the XML writer builds in its memory buffer, from single values up to a small
 * document. The text checks run a lambda on a fresh writer through written() and compare the
 * copied bytes with a literal, so no state passes from one case to the next. Where the markup as a
 * whole matters, the same text also goes to a well-formedness check. The growth test works on the
 * byte buffer directly, then on a writer filled to exactly its starting capacity.
 */
#include "geodatabase/schema/xml/xml_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "geodatabase/core/sql_names.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

// The copy is made by length, so a stray zero byte inside the text shows up in the comparison
// instead of ending it early, and it must be made before the local writer goes away.
std::string written(const std::function<void(Xml_writer&)>& write) {
  Xml_writer writer;
  write(writer);
  const char* bytes = writer.get_bytes();
  EXPECT_EQ(bytes[writer.get_byte_len()], '\0');
  return std::string(bytes, writer.get_byte_len());
}

TEST(Xml_writer, content_is_formatted_as_the_documents_store_it) {
  struct Case {
    std::function<void(Xml_writer&)> write;
    std::string expected;
  };
  // Floats print with 9 significant digits and doubles with 17, enough to read the same value
  // back, so 0.1 ends in a stray 1 while 1.0 stays 1. Text stops at its first zero byte even when
  // the string is longer: the 8 bytes of the "cut" row leave 3.
  const Case cases[] = {
      {[](Xml_writer& w) { w.add_content(std::int16_t{-32768}); }, "-32768"},
      {[](Xml_writer& w) { w.add_content(std::int32_t{-2147483647 - 1}); }, "-2147483648"},
      {[](Xml_writer& w) { w.add_content(std::int32_t{2147483647}); }, "2147483647"},
      {[](Xml_writer& w) { w.add_content(std::int64_t{-9223372036854775807LL - 1}); }, "-9223372036854775808"},
      {[](Xml_writer& w) { w.add_content(0.1f); }, "0.100000001"},
      {[](Xml_writer& w) { w.add_content(0.1); }, "0.10000000000000001"},
      {[](Xml_writer& w) { w.add_content(1.0); }, "1"},
      {[](Xml_writer& w) { w.add_content(-0.0); }, "-0"},
      {[](Xml_writer& w) { w.add_content(1e300); }, "1.0000000000000001e+300"},
      {[](Xml_writer& w) { w.add_content(std::numeric_limits<double>::infinity()); }, "inf"},
      {[](Xml_writer& w) { w.add_content(std::nan("")); }, "nan"},
      {[](Xml_writer& w) { w.add_content(true); }, "true"},
      {[](Xml_writer& w) { w.add_content(false); }, "false"},
      {[](Xml_writer& w) { w.add_content(from_string("{0123abcd-4567-89ef-0123-456789ABCDEF}")); },
       "{0123ABCD-4567-89EF-0123-456789ABCDEF}"},
      {[](Xml_writer& w) { w.add_content("a<b>&'\"\x01\xC3\xA9"); }, "a&lt;b&gt;&amp;&apos;&quot;\x01\xC3\xA9"},
      {[](Xml_writer& w) { w.add_content(std::string("cut\0here", 8)); }, "cut"},
      {[](Xml_writer& w) { w.add_content(""); }, ""},
      {[](Xml_writer& w) { w.add_raw_content("<a x=\"1\">&amp;</a>"); }, "<a x=\"1\">&amp;</a>"},
      {[](Xml_writer& w) { w.add_raw_content(std::string("<b/>\0<c/>", 9)); }, "<b/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.write), c.expected);
}

TEST(Xml_writer, markup_is_written_without_declaration_or_whitespace) {
  const std::string document = written([](Xml_writer& w) {
    w.begin_start_element("Root");
    w.add_attribute("xsi:type", "typens:Root");
    w.end_start_element();
    w.begin_start_element("Empty");
    w.end_empty_element();
    w.begin_start_element(std::string("Text"));
    w.end_start_element();
    w.add_content("1 < 2");
    w.add_end_element(std::string("Text"));
    w.add_end_element("Root");
  });
  EXPECT_EQ(document, "<Root xsi:type=\"typens:Root\"><Empty /><Text>1 &lt; 2</Text></Root>");
  // The xsi prefix is not declared in this document, yet it passes: is_well_formed tests syntax,
  // not namespace bindings.
  EXPECT_TRUE(Geodatabase_test::is_well_formed(document.data(), document.size()));
}

TEST(Xml_writer, attribute_values_are_not_escaped) {
  // Callers pass fixed tokens only; a "<" would make the start tag unreadable.
  const std::string document = written([](Xml_writer& w) {
    w.begin_start_element("a");
    w.add_attribute("v", "x<y");
    w.end_empty_element();
  });
  EXPECT_EQ(document, "<a v=\"x<y\" />");
  EXPECT_FALSE(Geodatabase_test::is_well_formed(document.data(), document.size()));
}

TEST(Xml_writer, buffer_starts_at_512_bytes_and_doubles) {
  Xml_writer::Vector_bytes buffer;
  EXPECT_EQ(buffer.capacity, 512u);
  EXPECT_EQ(buffer.bytes.size(), 512u);
  EXPECT_EQ(buffer.length, 0u);
  const std::string chunk(512, 'x');
  buffer.append(chunk.data(), chunk.size());
  EXPECT_EQ(buffer.capacity, 512u);
  // A full buffer alone does not grow; the 513th byte is the first that makes it double.
  buffer.append('y');
  EXPECT_EQ(buffer.capacity, 1024u);
  EXPECT_EQ(buffer.bytes.size(), 1024u);
  EXPECT_EQ(buffer.bytes[1023], '\0');
  // 513 + 3000 = 3513 bytes do not fit 2048 either, so this one append has to double twice.
  buffer.append(std::string(3000, 'z').data(), 3000);
  EXPECT_EQ(buffer.capacity, 4096u);
  EXPECT_EQ(buffer.length, 3513u);
  Xml_writer::Vector_bytes moved(std::move(buffer));
  EXPECT_EQ(moved.length, 3513u);
  EXPECT_EQ(moved.bytes[512], 'y');

  // get_bytes at an exactly full buffer still terminates without counting it.
  Xml_writer writer;
  writer.add_raw_content(chunk);
  const char* bytes = writer.get_bytes();
  EXPECT_EQ(writer.get_byte_len(), 512u);
  EXPECT_EQ(std::strlen(bytes), 512u);
  // The terminator was not counted, so this byte takes its place. The pointer is fetched again
  // below because growth can move the bytes.
  writer.add_raw_content("!");
  EXPECT_EQ(std::string(writer.get_bytes()), chunk + "!");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
