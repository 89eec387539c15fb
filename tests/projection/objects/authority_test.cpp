/*
 * Tests authority clauses, which tie an object to a name, a code and an optional version. Clauses
 * are read into objects and written back with and without the version, then malformed ones are
 * matched to their error number and message. The remaining tests cover cut-off lengths, equality
 * and the contract for output buffers. Text is returned through buffers owned by the caller.
 */
#include "projection/objects/authority.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/text/wkt.h"

namespace {

using namespace Kaldo_pelltide::Projection;

// Returns a std::string so that the result outlives the local buffer. A write that fails is
// reported here, not only by the caller's comparison.
std::string authority_write(pe_authority_t* a, int options) {
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_authority_to_string_len(a, options, PE_BUFFER_LEN, buf), 0);
  return buf;
}

TEST(Pe_authority, reads_and_writes_clauses) {
  struct Case {
    const char* text;
    const char* name;
    int code;
    const char* version;
    const char* plain;         // written with options 0
    const char* with_version;  // written with PE_WKTOPT_AUTH_VERSION
  };
  // A missing version is filled in for EPSG (8.2.6) and KALDO (10.2.1) but stays empty for Custom,
  // which is then written without a colon even when versions are requested. The lowercase keyword
  // is accepted and written in capitals.
  const Case cases[] = {
      {"AUTHORITY[\"EPSG\",4326]", "EPSG", 4326, "8.2.6", "AUTHORITY[\"EPSG\",4326]", "AUTHORITY[\"EPSG:8.2.6\",4326]"},
      {"AUTHORITY[\"EPSG:9.1\",4326]", "EPSG", 4326, "9.1", "AUTHORITY[\"EPSG\",4326]", "AUTHORITY[\"EPSG:9.1\",4326]"},
      {"authority[\"Custom\",12]", "Custom", 12, "", "AUTHORITY[\"Custom\",12]", "AUTHORITY[\"Custom\",12]"},
      {"AUTHORITY[\"KALDO\",102100]", "KALDO", 102100, "10.2.1", "AUTHORITY[\"KALDO\",102100]",
       "AUTHORITY[\"KALDO:10.2.1\",102100]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    pe_authority_t* a = pe_authority_from_string_errext(c.text, &err);
    ASSERT_NE(a, nullptr) << err.message;
    char buf[PE_NAME_LEN];
    EXPECT_STREQ(pe_authority_name(a, buf), c.name);
    EXPECT_STREQ(pe_authority_version(a, buf), c.version);
    EXPECT_EQ(pe_authority_authcode(a), c.code);
    EXPECT_EQ(pe_authority_status(a), PE_STATUS_STRING);
    EXPECT_EQ(authority_write(a, 0), c.plain);
    EXPECT_EQ(authority_write(a, PE_WKTOPT_AUTH_VERSION), c.with_version);
    pe_authority_del(a);
  }
}

TEST(Pe_authority, malformed_clauses_fail_with_their_error) {
  struct Case {
    const char* text;
    int number;
    const char* message;
  };
  // A code must be positive. The text "x" reads as 0 and is refused with the same 311 as -5, and
  // the message shows the value that was read.
  const Case cases[] = {
      {"AUTHORITY[\"EPSG\"]", 459, "Insufficient tokens in WKT string"},
      {"AUTHORITY[\"EPSG\",\"x\"]", 311, "EPSG: 0"},
      {"AUTHORITY[\"EPSG\",-5]", 311, "EPSG: -5"},
      {"AUTHORITY[\"\",5]", 320, "Null or invalid authority name argument"},
      {"   ", 456, "Null WKT string"},
      {"AUTHORITY[\"EPS", 469, "Unbalanced quotes in WKT string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    EXPECT_EQ(pe_authority_from_string_errext(c.text, &err), nullptr);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(err.severity, PE_ERR_ERROR);
    EXPECT_STREQ(err.message, c.message);
  }
}

TEST(Pe_authority, creation_rules_and_equality) {
  pe_err_t err;
  const std::string long_name(85, 'n');
  pe_authority_t* a = pe_authority_new_errext(long_name.c_str(), 7, nullptr, &err);
  // An overlong name is no failure: the object is made, the name is cut from 85 to 79 characters
  // and the record holds a warning.
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(err.number, 354);
  EXPECT_EQ(err.severity, PE_ERR_WARNING);
  char buf[PE_NAME_LEN];
  EXPECT_EQ(std::string(pe_authority_name(a, buf)), long_name.substr(0, 79));
  pe_authority_del(a);

  pe_authority_t* x = pe_authority_new("epsg", 4326, "1.0");
  pe_authority_t* y = pe_authority_new("EPSG", 4326, "2.0");
  pe_authority_t* z = pe_authority_new("EPSG", 4267, nullptr);
  // Neither the case of the name nor the version counts, while the code does: 4326 against 4267 is
  // unequal.
  EXPECT_EQ(pe_authority_eq(x, y), 1);
  EXPECT_EQ(pe_authority_eq(x, z), 0);
  pe_authority_t* copy = pe_authority_clone(y);
  EXPECT_EQ(pe_authority_eq(copy, y), 1);
  EXPECT_STREQ(pe_authority_version(copy, buf), "2.0");
  pe_authority_t* cut = pe_authority_new("EPSG", 1, "0123456789abcdefXYZ");
  // Versions keep 15 characters, so the 19 given here end at "e".
  EXPECT_STREQ(pe_authority_version(cut, buf), "0123456789abcde");
  pe_authority_del(cut);
  for (pe_authority_t* p : {x, y, z, copy}) pe_authority_del(p);
}

TEST(Pe_authority, buffer_rule) {
  pe_authority_t* a = pe_authority_new("EPSG", 4326, nullptr);
  const std::string text = "AUTHORITY[\"EPSG\",4326]";
  // The length is 22 without the terminator, so 23 bytes are enough. With 22 the call returns 22
  // and empties the buffer instead of cutting the text.
  const int n = static_cast<int>(text.size());
  char buf[64];
  EXPECT_EQ(pe_authority_to_string_len(a, 0, n + 1, buf), 0);
  EXPECT_EQ(buf, text);
  EXPECT_EQ(pe_authority_to_string_len(a, 0, n, buf), n);
  EXPECT_STREQ(buf, "");
  // A null buffer or object gives -1, which cannot be mistaken for a needed length.
  EXPECT_EQ(pe_authority_to_string_len(a, 0, n, nullptr), -1);
  EXPECT_EQ(pe_authority_to_string_len(nullptr, 0, 64, buf), -1);
  pe_authority_del(a);
}

}  // namespace
