/*
 * Tests the path between WKT text and objects: a tokenizer cuts text into tokens with nesting
 * levels, a reader skeleton builds an object from them, and a writer skeleton turns it back into
 * text. A small type, Node, drives both skeletons through its read and write functions, which call
 * themselves for the child. Further tests cover buffer sizes, options, errors and truncated input.
 * The name lookups are process-wide callbacks, so the fixture that replaces them must put them
 * back.
 */
#include "projection/text/wkt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "projection/core/object_header.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/text/synonyms.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// Level counts nesting from the element that was found: its keyword has 0, its values and the
// keywords of its children 1.
struct Token {
  std::string text;
  int level;
  bool operator==(const Token& o) const { return text == o.text && level == o.level; }
};

std::ostream& operator<<(std::ostream& os, const Token& t) { return os << t.text << "@" << t.level; }

struct Tokenized {
  int rc;
  int severity;
  int number;
  std::string message;
  std::vector<Token> tokens;
};

Tokenized tokenize_(const char* text, const char* keyword) {
  // The record is static and each call overwrites it, so tokens, levels and error are copied out
  // before returning.
  static pe_wkt_token_rec rec;
  Tokenized out;
  out.rc = pe_objstring_to_tokens(&rec, text, keyword);
  out.severity = rec.err_severity;
  out.number = rec.err_number;
  out.message = rec.err_message;
  for (int i = 0; i < rec.count; ++i) out.tokens.push_back({rec.tokens[i].text, rec.tokens[i].level});
  return out;
}

TEST(Pe_objstring_to_tokens, reads_elements) {
  // A keyword picks the element of that name, in any case, and skips text in quotes: "UNIT test"
  // is passed over and the UNIT element after it is found. Reading ends with the bracket that
  // closes the element. Tabs and line breaks inside quotes become blanks, one for each, and outer
  // blanks go.
  struct Case {
    const char* text;
    const char* keyword;
    std::vector<Token> tokens;
  } cases[] = {
      {"UNIT[\"Meter\",1.0]", "UNIT", {{"UNIT", 0}, {"Meter", 1}, {"1.0", 1}}},
      {"  unit ( \"  Meter \t\n x  \" , 1.0 ) trailing", "UNIT", {{"unit", 0}, {"Meter    x", 1}, {"1.0", 1}}},
      {"UNIT[\"M\",1]],[garbage", nullptr, {{"UNIT", 0}, {"M", 1}, {"1", 1}}},
      {"PROJCS[\"UNIT test\",UNIT[\"m\",1]]", "unit", {{"UNIT", 0}, {"m", 1}, {"1", 1}}},
      {"PROJCS[\"p\",GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",1,2]]],UNIT[\"m\",1]]",
       "GEOGCS",
       {{"GEOGCS", 0}, {"g", 1}, {"DATUM", 1}, {"d", 2}, {"SPHEROID", 2}, {"s", 3}, {"1", 3}, {"2", 3}}},
      {"A[\"x\",B[\"y\",1],C[\"z\"]]", "", {{"A", 0}, {"x", 1}, {"B", 1}, {"y", 2}, {"1", 2}, {"C", 1}, {"z", 2}}},
      {"A[\"\",,1]", nullptr, {{"A", 0}, {"", 1}, {"", 1}, {"1", 1}}},
  };
  for (const Case& c : cases) {
    Tokenized t = tokenize_(c.text, c.keyword);
    EXPECT_EQ(t.tokens, c.tokens) << c.text;
  }
}

TEST(Pe_objstring_to_tokens, problems_table) {
  const std::string long_name = "UNIT[\"" + std::string(3100, 'n') + "\",1]";
  std::string many = "A[\"x\"";
  // With A and x this makes 302 tokens for a record that takes 256.
  for (int i = 0; i < 300; ++i) many += ",1";
  many += "]";
  // Severity alone does not tell whether the tokens are usable: missing closing brackets and an
  // empty text both give 2, but only the first returns 0.
  struct Case {
    const char* text;
    const char* keyword;
    int rc;
    int severity;
    int number;
    const char* message;
  } cases[] = {
      {"UNIT[\"M\",1", "UNIT", 0, 2, 464, "Missing closing ] character(s) in WKT string: 1"},
      {"A[B[\"x\"", nullptr, 0, 2, 464, "Missing closing ] character(s) in WKT string: 2"},
      {"UNIT[\"a\"b\",1]", "UNIT", -1, 4, 458, "Expecting ',' or '[' in WKT string"},
      {"A[B[\"x\"]C]", nullptr, -1, 4, 458, "Expecting ',' or '[' in WKT string"},
      {"GEOGCS[\"x\"]", "PROJCS", -1, 4, 466, "Object type keyword not found in WKT string: PROJCS"},
      {"PROJCS \"x\"", "PROJCS", -1, 4, 466, "Object type keyword not found in WKT string: PROJCS"},
      {" \t ", nullptr, -1, 2, 457, "Empty WKT string"},
      {nullptr, nullptr, -1, 2, 457, "Empty WKT string"},
      {"1UNIT[\"x\"]", nullptr, -1, 4, 463, "WKT string must start with a letter"},
      {"UNIT[\"abc,1]", nullptr, -1, 4, 469, "Unbalanced quotes in WKT string"},
      {"UNIT[\"abc", nullptr, -1, 4, 469, "Unbalanced quotes in WKT string"},
      {long_name.c_str(), nullptr, -1, 4, 467, "WKT string length exceeds max characters: 3071"},
      {many.c_str(), nullptr, -1, 4, 468, "Token count in WKT string exceeds 256: 256"},
      {"A[\"x\\", nullptr, -1, 4, 469, "Unbalanced quotes in WKT string"},
      {"A[\"a\\\"b\",1]", nullptr, -1, 4, 458, "Expecting ',' or '[' in WKT string"},  // no escapes
  };
  for (const Case& c : cases) {
    Tokenized t = tokenize_(c.text, c.keyword);
    EXPECT_EQ(t.rc, c.rc) << (c.text ? c.text : "null");
    EXPECT_EQ(t.severity, c.severity) << (c.text ? c.text : "null");
    EXPECT_EQ(t.number, c.number) << (c.text ? c.text : "null");
    EXPECT_EQ(t.message, c.message) << (c.text ? c.text : "null");
  }
  EXPECT_EQ(pe_objstring_to_tokens(nullptr, "A[1]", nullptr), -1);
}

TEST(Pe_objstring_to_tokens, keeps_within_the_record_on_large_input) {
  // Exactly the longest copy the record holds is accepted.
  std::string text = "A[\"" + std::string(3071 - 5, 'x') + "\"]";
  ASSERT_EQ(text.size(), 3071u);
  Tokenized t = tokenize_(text.c_str(), nullptr);
  EXPECT_EQ(t.rc, 0);
  ASSERT_EQ(t.tokens.size(), 2u);
  EXPECT_EQ(t.tokens[1].text.size(), 3071u - 5);
  // White space beyond the limit does not count: it is never stored.
  std::string padded = "A[\"x\"," + std::string(5000, ' ') + "1]";
  EXPECT_EQ(tokenize_(padded.c_str(), nullptr).rc, 0);
}

// What sits directly inside the outermost element, also of texts no reader
// takes: the AUTHORITY (not a nested one) and whether an EXTENSION is there.
TEST(Pe_wkt_outer_clauses, authority_and_extension_of_the_outermost_element) {
  // The nested 4326 must not be taken for the outer 3857. A code that is not a positive number,
  // such as LAMB93 or -5, gives 0 while the authority is still reported, and ID is not read as
  // AUTHORITY.
  const struct {
    const char* text;
    int result;
    const char* keyword;
    const char* authority;
    int code, extension;
  } cases[] = {
      {"PROJCS[\"a\",GEOGCS[\"b\",AUTHORITY[\"EPSG\",\"4326\"]],EXTENSION[\"PROJ4\",\"+proj=merc\"],"
       "AUTHORITY[\"EPSG\",\"3857\"]]",
       1, "PROJCS", "EPSG", 3857, 1},
      {"PROJCS[\"a\",GEOGCS[\"b\",AUTHORITY[\"EPSG\",\"4326\"]]]", 1, "PROJCS", "", 0, 0},
      {"GEOGCS[\"b\",AUTHORITY[\"IGNF\",\"LAMB93\"]]", 1, "GEOGCS", "IGNF", 0, 0},
      {"PROJCRS[\"a\",ID[\"EPSG\",3857]]", 1, "PROJCRS", "", 0, 0},
      {"PROJCS[\"a\",AUTHORITY[\"EPSG\",\"-5\"]]", 1, "PROJCS", "EPSG", 0, 0},
      {"\"unbalanced", 0, "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    pe_wkt_outer_t outer;
    EXPECT_EQ(pe_wkt_outer_clauses(c.text, &outer), c.result);
    EXPECT_STREQ(outer.keyword, c.keyword);
    EXPECT_STREQ(outer.authority, c.authority);
    EXPECT_EQ(outer.code, c.code);
    EXPECT_EQ(outer.extension, c.extension);
  }
}

TEST(Pe_wkt_header, writes_keyword_and_quoted_name) {
  char buf[64];
  // 6 + 1 + 14 = 21 characters: keyword, bracket and quoted name. The closing bracket is left to
  // the caller.
  EXPECT_EQ(pe_wkt_header(buf, "geogcs", "GCS_WGS_1984"), 21);
  EXPECT_STREQ(buf, "GEOGCS[\"GCS_WGS_1984\"");
}

// --- A minimal type written on the writer and reader skeletons ----------
// NODE["name",value,NODE[...]] with an optional child of its own kind.

constexpr int node_type_ = PE_TYPE_DEFSTRING;

// The header comes first because the pe_header functions work on the start of the object. A node
// owns its child.
struct Node {
  pe_header_t header;
  double value;
  Node* child;
};

// On success the node takes over the child; on failure the caller still owns it and has to free
// it, as node_read_ does.
Node* node_new_(const char* name, double value, Node* child, pe_err_t* err) {
  pe_err_clear(err);
  auto* n = static_cast<Node*>(pe_header_new(sizeof(Node), node_type_, name, err, "pe_defstring_new_errext"));
  if (n) {
    n->value = value;
    n->child = child;
  }
  return n;
}

void node_del_(Node* n) {
  // Null fails this check as well, which ends the recursion at a leaf. The child goes first, since
  // its pointer is lost with the node.
  if (!pe_header_p(n, node_type_)) return;
  node_del_(n->child);
  pe_header_free(n);
}

// Returns 0 on success, the needed length if the buffer is too small, and -1 for unusable
// arguments. When the writer cannot begin, its result already holds the code to return.
int node_write_(const Node* n, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, n, node_type_, "NODE", auth, options, size, buf)) return w.result;
  pe_wkt_writer_add_number(&w, n->value);
  if (n->child) {
    char piece[PE_BUFFER_LEN];
    // part_options, not options, keeps the child from laying out its own text; that happens once,
    // for the outermost element. The result is not needed: a child that does not fit leaves piece
    // empty, and adding an empty piece writes nothing.
    node_write_(n->child, auth, w.part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  return pe_wkt_writer_end(&w);
}

// Reads one element from token start on and stores in next the index of the token after it, which
// is how a parent carries on behind a child. It returns void* to fit the reader callback of
// pe_wkt_from_string.
void* node_read_(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next, pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, node_type_, "NODE", tokens, auth, start, next, err)) return nullptr;
  // May be null; that is reported only after the children, so an error inside a child comes first.
  const char* value = pe_wkt_reader_value(&r, 0);
  Node* child = nullptr;
  for (int i; (i = pe_wkt_reader_next_child(&r)) >= 0;) {
    if (pe_strcmp_ci(tokens->tokens[i].text, "NODE") != 0) {
      pe_wkt_reader_skip(&r, i);
      continue;
    }
    int after = i;
    Node* c = static_cast<Node*>(node_read_(tokens, auth, i, &after, err));
    // The position moves on before c is checked, since the loop can go round again after each
    // branch that follows.
    pe_wkt_reader_continue(&r, after);
    if (!c) {
      // The child has already filled err: for NODE["x",1,NODE["a"]] the message names a, not x.
      if (pe_wkt_reader_fail(&r)) break;
    } else if (child) {
      // Nothing else points to this second child, so it is freed before the error is set.
      node_del_(c);
      if (pe_wkt_reader_error(&r, 414)) break;
    } else {
      child = c;
    }
  }
  // Only without an earlier failure, so the first error is the one reported.
  if (!r.failed && !value) pe_wkt_reader_error(&r, 450);
  if (r.failed) {
    // The child is not attached to a node yet and has to be freed here.
    node_del_(child);
    return nullptr;
  }
  char scratch[PE_NAME_LEN], orig[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, scratch, orig);
  Node* n = node_new_(name, pe_atod(value), child, err);
  if (!n) {
    node_del_(child);
    return nullptr;
  }
  // Runs last because it needs the finished node; orig, the name as read, goes into its header
  // here.
  pe_wkt_reader_finish(&r, n, orig);
  return n;
}

Node* node_from_string_(const char* text, const char* auth, pe_err_t* err) {
  return static_cast<Node*>(pe_wkt_from_string(node_type_, "NODE", text, auth, err, node_read_));
}

// A failed write comes back as text such as "rc -1", so a comparison fails with the code in view.
std::string write_(const Node* n, const char* auth = nullptr, int options = 0) {
  char buf[PE_BUFFER_LEN];
  int rc = node_write_(n, auth, options, sizeof buf, buf);
  return rc == 0 ? std::string(buf) : "rc " + std::to_string(rc);
}

TEST(Pe_wkt_writer, joins_pieces_under_the_buffer_protocol) {
  Node* n = node_new_("Top", 0.1, node_new_("Inner", 6378137.0, nullptr, nullptr), nullptr);
  const std::string text = "NODE[\"Top\",0.1,NODE[\"Inner\",6378137.0]]";
  EXPECT_EQ(write_(n), text);
  const int len = static_cast<int>(text.size());
  char buf[PE_BUFFER_LEN] = "junk";
  // The length excludes the terminator: len + 1 bytes are enough, len bytes are not and return
  // len. A size of 20 returns the full length too, so a caller can allocate and try again.
  EXPECT_EQ(node_write_(n, nullptr, 0, len + 1, buf), 0);
  EXPECT_EQ(buf, text);
  EXPECT_EQ(node_write_(n, nullptr, 0, len, buf), len);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(node_write_(n, nullptr, 0, 20, buf), len);
  EXPECT_STREQ(buf, "");
  // A negative size switches the length check off.
  EXPECT_EQ(node_write_(n, nullptr, 0, -1, buf), 0);
  EXPECT_EQ(buf, text);
  EXPECT_EQ(node_write_(n, nullptr, 0, len + 1, nullptr), -1);
  EXPECT_EQ(node_write_(nullptr, nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(node_write_(n, nullptr, PE_WKTOPT_XML, sizeof buf, buf), -1);
  node_del_(n);
}

TEST(Pe_wkt_writer, a_part_that_does_not_fit_its_piece_is_left_out) {
  Node* n = node_new_("Top", 1.0, node_new_(std::string(79, 'c').c_str(), 2.0, nullptr, nullptr), nullptr);
  pe_wkt_writer_t w;
  char buf[PE_BUFFER_LEN];
  ASSERT_EQ(pe_wkt_writer_begin(&w, n, node_type_, "NODE", nullptr, 0, sizeof buf, buf), 1);
  char piece[32];
  // The child needs 6 + 79 + 1 + 4 + 1 = 91 characters, far more than 32, so piece ends up empty.
  EXPECT_GT(node_write_(n->child, nullptr, w.part_options, sizeof piece, piece), 0);
  pe_wkt_writer_add(&w, piece);
  EXPECT_EQ(pe_wkt_writer_end(&w), 0);
  EXPECT_STREQ(buf, "NODE[\"Top\"]");
  node_del_(n);
}

TEST(Pe_wkt_writer, lays_out_only_the_top_level_text) {
  Node* n = node_new_("Top", 1.0, node_new_("Inner", 2.0, nullptr, nullptr), nullptr);
  EXPECT_EQ(write_(n, nullptr, PE_WKTOPT_EXPAND_SPACES), "NODE[\"Top\", 1.0,\n NODE[\"Inner\", 2.0]]");
  EXPECT_EQ(write_(n, nullptr, PE_WKTOPT_EXPAND_TABS), "NODE[\"Top\", 1.0,\n\tNODE[\"Inner\", 2.0]]");
  EXPECT_EQ(write_(n, nullptr, PE_WKTOPT_EXPAND_SPACES | PE_WKTOPT_NESTED), "NODE[\"Top\",1.0,NODE[\"Inner\",2.0]]");
  // The laid-out text must fit too.
  char buf[40];
  // The compact text has 33 characters and would fit in 36 bytes; laid out it has 37 and does not,
  // and that length is returned.
  EXPECT_EQ(node_write_(n, nullptr, PE_WKTOPT_EXPAND_SPACES, 36, buf), 37);
  EXPECT_STREQ(buf, "");
  node_del_(n);
}

TEST(Pe_wkt_writer, clause_modes_and_part_options) {
  Node* n = node_new_("N", 1.0, nullptr, nullptr);
  // 0x1 asks for the authority of the outermost element only and is dropped from part_options, 0x2
  // stays and so reaches the parts, 0x3 turns it off and stays too. 0x10, 0x20 and 0x30 do the
  // same for the display name, and 0x4000 turns metadata off. 0x8000 is added for the parts.
  struct Case {
    int options;
    int authority, dispname, metadata, part_options;
  } cases[] = {
      {0x0, 0, 0, 1, 0x8000},  {0x1, 1, 0, 1, 0x8000},         {0x2, 1, 0, 1, 0x8002},           {0x3, 0, 0, 1, 0x8003},
      {0x10, 0, 1, 1, 0x8000}, {0x20 | 0x44, 0, 1, 1, 0x8064}, {0x30 | 0x4000, 0, 0, 0, 0xC030},
  };
  for (const Case& c : cases) {
    pe_wkt_writer_t w;
    char buf[PE_BUFFER_LEN];
    ASSERT_EQ(pe_wkt_writer_begin(&w, n, node_type_, "NODE", nullptr, c.options, sizeof buf, buf), 1);
    EXPECT_EQ(w.want_authority, c.authority) << c.options;
    EXPECT_EQ(w.want_dispname, c.dispname) << c.options;
    EXPECT_EQ(w.want_metadata, c.metadata) << c.options;
    EXPECT_EQ(w.part_options, c.part_options) << c.options;
  }
  node_del_(n);
}

// Replacement lookups: "Alias" is EPSG's name for "Engine_Name".
const char* by_synonym_(int, const char* name, const char* authority, char* buffer, char* synonym) {
  synonym[0] = 0;
  if (pe_strcmp_ci(name, "Alias") == 0 && pe_strcmp_ci(authority, "EPSG") == 0) {
    pe_strncpy(synonym, "Alias", PE_NAME_LEN);
    name = "Engine_Name";
  }
  pe_strncpy(buffer, name, PE_NAME_LEN);
  return buffer;
}

const char* by_actual_(int, const char* name, const char* authority, char* buffer, char* synonym) {
  synonym[0] = 0;
  if (pe_strcmp_ci(name, "Engine_Name") == 0 && pe_strcmp_ci(authority, "EPSG") == 0)
    pe_strncpy(synonym, "Alias", PE_NAME_LEN);
  pe_strncpy(buffer, name, PE_NAME_LEN);
  return buffer;
}

class Pe_wkt_synonyms : public ::testing::Test {
 protected:
  void SetUp() override { pe_synonym_set_cb(by_synonym_, by_actual_); }
  // Null brings back the built-in lookups; otherwise later tests in the process would still
  // translate Alias.
  void TearDown() override { pe_synonym_set_cb(nullptr, nullptr); }
};

TEST_F(Pe_wkt_synonyms, names_are_translated_both_ways) {
  Node* n = node_new_("Engine_Name", 1.0, nullptr, nullptr);
  EXPECT_EQ(write_(n, "EPSG"), "NODE[\"Alias\",1.0]");
  EXPECT_EQ(write_(n, "Oracle"), "NODE[\"Engine_Name\",1.0]");
  pe_err_t err;
  Node* back = node_from_string_("NODE[\"Alias\",1.0]", "EPSG", &err);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->header.name, "Engine_Name");
  EXPECT_STREQ(back->header.orig_name, "Alias");
  EXPECT_EQ(back->header.status, PE_STATUS_STRING);
  EXPECT_EQ(write_(back), "NODE[\"Alias\",1.0]");  // through the name as read
  // The option writes the engine's name even though the node remembers the one it was read with.
  EXPECT_EQ(write_(back, nullptr, PE_WKTOPT_OWN_NAME), "NODE[\"Engine_Name\",1.0]");
  node_del_(back);
  back = node_from_string_("NODE[\"Alias\",1.0]", nullptr, &err);
  // Without an authority there is no translation, so the name is kept as read and orig_name stays
  // empty.
  EXPECT_STREQ(back->header.name, "Alias");
  EXPECT_STREQ(back->header.orig_name, "");
  node_del_(back);
  node_del_(n);
}

TEST(Pe_wkt_reader, round_trip_and_embedded_elements) {
  Node* n = node_new_("Top", 0.1, node_new_("Inner", -0.0, nullptr, nullptr), nullptr);
  const std::string text = write_(n);
  pe_err_t err;
  Node* back = node_from_string_(text.c_str(), nullptr, &err);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(write_(back), text);
  node_del_(back);
  // The reader finds its element inside another text; unknown children
  // are stepped over with everything below them.
  back = node_from_string_("OUTER[\"o\",NODE[\"x\",2,FOO[\"f\",[1,2]],BAR[\"b\"],NODE[\"y\",3]]]", nullptr, &err);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(write_(back), "NODE[\"x\",2.0,NODE[\"y\",3.0]]");
  node_del_(back);
  node_del_(n);
}

TEST(Pe_wkt_reader, errors_table) {
  const std::string long_name(100, 'L');
  // The function shows how far the text got: from_string for empty input, from_wkt when no tokens
  // could be made, from_tokens when the reader refused them.
  struct Case {
    const char* text;
    bool made;
    int severity;
    int number;
    const char* function;
    const char* message;
  } cases[] = {
      {"   ", false, 4, 456, "pe_defstring_from_string_errext", "Null WKT string"},
      {nullptr, false, 4, 456, "pe_defstring_from_string_errext", "Null WKT string"},
      {" <defstring/>", false, 4, 603, "pe_xml_str_to_object", "Invalid type: defstring"},  // no XML form
      {"GEOGCS[\"x\"]", false, 4, 466, "pe_defstring_from_wkt_errext",
       "Object type keyword not found in WKT string: NODE"},
      {"NODE[\"a\"b\",1]", false, 4, 458, "pe_defstring_from_wkt_errext", "Expecting ',' or '[' in WKT string"},
      {"NODE[\"x\"]", false, 4, 450, "pe_defstring_from_tokens", "Missing parameter value in WKT string: x"},
      {"NODE[]", false, 4, 459, "pe_defstring_from_tokens", "Insufficient tokens in WKT string"},
      {"NODE[\"x\",1,NODE[\"a\",2],NODE[\"b\",3]]", false, 4, 414, "pe_defstring_from_tokens",
       "Duplicate projection in WKT string: x"},
      {"NODE[\"x\",1,NODE[\"a\"]]", false, 4, 450, "pe_defstring_from_tokens",
       "Missing parameter value in WKT string: a"},
      {"NODE[\"x\",1", true, 0, 0, "", ""},  // the missing bracket is only a warning
  };
  for (const Case& c : cases) {
    pe_err_t err;
    Node* n = node_from_string_(c.text, nullptr, &err);
    EXPECT_EQ(n != nullptr, c.made) << (c.text ? c.text : "null");
    EXPECT_EQ(err.severity, c.severity) << (c.text ? c.text : "null");
    EXPECT_EQ(err.number, c.number) << (c.text ? c.text : "null");
    EXPECT_STREQ(err.function, c.function) << (c.text ? c.text : "null");
    EXPECT_STREQ(err.message, c.message) << (c.text ? c.text : "null");
    node_del_(n);
    // Without an error record the result is the same.
    n = node_from_string_(c.text, nullptr, nullptr);
    EXPECT_EQ(n != nullptr, c.made) << (c.text ? c.text : "null");
    node_del_(n);
  }
  pe_err_t err;
  Node* n = node_from_string_(("NODE[\"" + long_name + "\",1]").c_str(), nullptr, &err);
  ASSERT_NE(n, nullptr);
  // The name is cut to 79 characters and reported as 354, but the node is still made.
  EXPECT_EQ(err.number, 354);
  EXPECT_EQ(std::string(n->header.name), long_name.substr(0, 79));
  node_del_(n);
}

TEST(Pe_wkt_reader, every_truncation_of_a_text_is_refused_or_read_safely) {
  // Each prefix is copied to a buffer of exactly its length, so that the
  // address sanitizer sees any read past the terminator.
  const std::string text = "NODE[\"Top (a), [b]\",1.5,FOO[\"f\",[1,(2)]],NODE(\"Inner\",-2e-10,NODE[\"Leaf\",3])]";
  // n runs up to the full length. A prefix that lacks only closing brackets may still give a node,
  // so only a refusal is checked, and it must leave an error.
  for (size_t n = 0; n <= text.size(); ++n) {
    std::vector<char> prefix(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    prefix.push_back(0);
    pe_err_t err;
    Node* node = node_from_string_(prefix.data(), nullptr, &err);
    if (!node) {
      EXPECT_EQ(err.severity, PE_ERR_ERROR) << prefix.data();
    }
    node_del_(node);
  }
  pe_err_t err;
  Node* node = node_from_string_(text.c_str(), nullptr, &err);
  ASSERT_NE(node, nullptr);
  // Round and square brackets may be mixed, and those inside quotes belong to the name; FOO is
  // gone because the reader skipped it.
  EXPECT_EQ(write_(node), "NODE[\"Top (a), [b]\",1.5,NODE[\"Inner\",-2e-10,NODE[\"Leaf\",3.0]]]");
  node_del_(node);
}

TEST(Pe_wkt_reader, start_and_keyword_checks) {
  pe_wkt_token_rec rec;
  ASSERT_EQ(pe_objstring_to_tokens(&rec, "NODE[\"x\",1]", nullptr), 0);
  pe_err_t err;
  int next = -1;
  // NODE, x and 1 are tokens 0 to 2, so 3 is the first index out of range.
  EXPECT_EQ(node_read_(&rec, nullptr, 3, &next, &err), nullptr);
  EXPECT_EQ(err.number, 462);
  EXPECT_STREQ(err.message, "Token start in WKT string is out of range: 3");
  ASSERT_EQ(pe_objstring_to_tokens(&rec, "UNIT[\"x\",1]", nullptr), 0);
  EXPECT_EQ(node_read_(&rec, nullptr, 0, &next, &err), nullptr);
  EXPECT_EQ(err.number, 466);
  EXPECT_STREQ(err.message, "Object type keyword not found in WKT string: node");
  // Even with the wrong keyword, next moves past the three tokens of the element, so a caller can
  // carry on behind it.
  EXPECT_EQ(next, 3);
  // Blanks, underscores, hyphens and case do not count when the keyword is compared.
  ASSERT_EQ(pe_objstring_to_tokens(&rec, "n o_d-e[\"x\",1]", nullptr), 0);
  void* n = node_read_(&rec, nullptr, 0, &next, &err);
  EXPECT_NE(n, nullptr);
  node_del_(static_cast<Node*>(n));
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
