/*
 * Builds small element trees by hand or from XML text and checks the tree calls, the writer and
 * the reader against exact strings. Two helpers carry much of the work: one writes a tree to text,
 * the other flattens a tree into a compact line, so that a whole structure is compared in one
 * assertion. A test owns the trees it makes or loads and returns them through pe_xd_free_list. The
 * save calls give 0, a needed length or -1, the load calls give a tree or null, and on failure
 * both leave a message in the caller's buffer.
 */
#include "projection/xml/vxml_reader.h"
#include "projection/xml/vxml_writer.h"
#include "projection/xml/xd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Kaldo_pelltide::Projection;

// grp(a="1") { x = 5, y (empty) }
pe_xd_t* small_tree() {
  // The caller frees the tree. The null value of y ends up as an empty string, so y is written as
  // an empty element.
  pe_xd_t* g = pe_xd_new_grp("grp");
  pe_xd_add_attr(g, "a", "1");
  pe_xd_add_item(g, pe_xd_new_item("x", "5"));
  pe_xd_add_item(g, pe_xd_new_item("y", nullptr));
  return g;
}

std::string write(const pe_xd_t* list, int mode) {
  char buf[4096];
  char err[PE_VXML_ERR_LEN];
  EXPECT_EQ(pe_vxml_save_buf(buf, sizeof buf, list, mode, err), 0) << err;
  return buf;
}

// name{kind}[attr=value ...]"value"(children)
std::string dump(const pe_xd_t* list) {
  // Kinds show as numbers, 1 for a group and 2 for an item. Siblings are joined by commas and
  // children recurse inside parentheses, so small_tree() gives grp{1}[a=1](x{2}"5",y{2}).
  std::string out;
  for (const pe_xd_t* e = list; e; e = e->next) {
    out += e->name;
    out += "{" + std::to_string(e->kind) + "}";
    for (const pe_xd_attr_t* a = e->attr; a; a = a->next) out += std::string("[") + a->name + "=" + a->value + "]";
    if (e->value[0]) out += std::string("\"") + e->value + "\"";
    if (e->child) out += "(" + dump(e->child) + ")";
    if (e->next) out += ",";
  }
  return out;
}

TEST(Pe_xd, tree_operations) {
  pe_xd_t* root = pe_xd_new_grp_e("projcs", PE_XD_UPPER);
  EXPECT_STREQ(root->name, "PROJCS");
  pe_xd_t* geogcs = pe_xd_new_grp("GEOGCS");
  pe_xd_t* datum = pe_xd_new_grp("DATUM");
  pe_xd_add_attr(datum, "Name", "D_WGS_1984");
  pe_xd_add_item(datum, pe_xd_new_item("SPHEROID", "s"));
  pe_xd_add_item(geogcs, datum);
  pe_xd_add_item(root, geogcs);
  // This second DATUM, a sibling of GEOGCS, lets the searches below show which of the two they
  // reach.
  pe_xd_add_item(root, pe_xd_new_item("DATUM", "second"));
  EXPECT_EQ(datum->parent, geogcs);

  // Steps of a path ignore case and go down one level per dot. The whole path has to match, so a
  // trailing dot finds nothing.
  EXPECT_EQ(pe_xd_find_patt(root, "geogcs.datum"), datum);
  EXPECT_EQ(pe_xd_find_patt(root, "geogcs.datum.spheroid"), datum->child);
  EXPECT_EQ(pe_xd_find_patt(root, "projcs.geogcs"), nullptr);  // starts among the children
  EXPECT_EQ(pe_xd_find_patt(root, "geogcs."), nullptr);
  EXPECT_EQ(pe_xd_find_patt(root, "geogcs.primem"), nullptr);
  EXPECT_EQ(pe_xd_find_patt(root, std::string(64, 'g').c_str()), nullptr);
  EXPECT_EQ(pe_xd_find(root, "datum"), datum);  // depth first: before the later sibling
  EXPECT_EQ(pe_xd_find_down(root, "spheroid"), datum->child);
  // Walks along the siblings without going below them, so the nested datum is passed over and the
  // later sibling is found.
  EXPECT_EQ(pe_xd_find_next(root->child, "datum"), geogcs->next);
  EXPECT_EQ(pe_xd_count(root->child), 2);
  EXPECT_STREQ(pe_xd_get_attr(datum, "NAME", "none"), "D_WGS_1984");
  EXPECT_STREQ(pe_xd_get_attr(datum, "other", "none"), "none");
  // A match returns the value of the element, which is empty for this group. The default "none"
  // comes back when no element matches.
  EXPECT_STREQ(pe_xd_find_attr(geogcs->child, "Datum", "name", "d_wgs_1984", "none"), "");
  EXPECT_STREQ(pe_xd_find_attr(geogcs->child, "GEOGCS", "name", "d_wgs_1984", "none"), "none");
  // Frees the nested elements along with the root, so datum and geogcs dangle from here on.
  pe_xd_free_list(root);

  // Names hold up to 63 characters and values up to 1023. One character more is refused, not cut,
  // for elements and attributes alike, as is an empty or null name.
  const std::string name63(63, 'n'), value1023(1023, 'v'), name64(64, 'n'), value1024(1024, 'v');
  struct Limit {
    const char* name;
    const char* value;
    bool made;
  };
  const Limit limits[] = {{name63.c_str(), value1023.c_str(), true},
                          {name64.c_str(), "", false},
                          {"x", value1024.c_str(), false},
                          {"", "", false},
                          {nullptr, "", false}};
  for (const Limit& l : limits) {
    pe_xd_t* e = pe_xd_new_item(l.name, l.value);
    EXPECT_EQ(e != nullptr, l.made);
    pe_xd_t* g = pe_xd_new_grp("g");
    EXPECT_EQ(pe_xd_add_attr(g, l.name, l.value) == 0, l.made);
    // When the element was refused e is null, which pe_xd_free_list has to accept.
    pe_xd_free_list(e);
    pe_xd_free_list(g);
  }
  EXPECT_LT(pe_vxml_strcmp_ci("ABC", "abd"), 0);
  EXPECT_EQ(pe_vxml_strcmp_ci(nullptr, ""), 0);
  // Null compares as an empty string, so the result is 'a' minus the terminator, 97.
  EXPECT_EQ(pe_vxml_strcmp_ci("a", nullptr), 'a');
}

TEST(Pe_vxml_put, layouts_and_escaping) {
  struct Case {
    int mode;
    const char* text;
  };
  // Bit 0x40 leaves out the XML declaration and 0x10 writes an empty element as a pair of tags.
  // With the low bits, 1 indents by a space, 2 by a tab, and 0 keeps everything on one line. 0x49
  // also puts attributes on lines of their own, while 0x4B breaks lines without indenting.
  const Case cases[] = {
      {0x41, "<grp a=\"1\">\n <x>5</x>\n <y/>\n</grp>\n"},
      {0x51, "<grp a=\"1\">\n <x>5</x>\n <y></y>\n</grp>\n"},
      {0x40, "<grp a=\"1\"><x>5</x><y/></grp>"},
      {0x00, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><grp a=\"1\"><x>5</x><y/></grp>"},
      {0x02, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grp a=\"1\">\n\t<x>5</x>\n\t<y/>\n</grp>\n"},
      {0x49, "<grp\n a=\"1\"\n >\n <x>5</x>\n <y/>\n</grp>\n"},
      {0x4B, "<grp a=\"1\">\n<x>5</x>\n<y/>\n</grp>\n"},
  };
  pe_xd_t* tree = small_tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(write(tree, c.mode), c.text);
  }
  pe_xd_free_list(tree);

  // The lone byte E9 is not valid UTF-8, so it is taken as Latin-1 and becomes C3 A9, while the
  // pair C3 A9 passes unchanged. Tab, newline and carriage return become character references;
  // other control bytes take caret form, 01 as ^A and 7F as ^?.
  pe_xd_t* e = pe_xd_new_item("v", "\t\"\xE9\x01<&>'\x7F\x1B\xC3\xA9\n");
  pe_xd_add_attr(e, "k", "\r");
  EXPECT_EQ(write(e, 0x40), "<v k=\"&#x0d;\">&#x09;&quot;\xC3\xA9^A&lt;&amp;&gt;&apos;^?^[\xC3\xA9&#x0a;</v>");
  pe_xd_free_list(e);
}

TEST(Pe_vxml_save_buf, too_small_and_failures) {
  pe_xd_t* tree = small_tree();
  const std::string full = write(tree, 0x41);
  char small[10];
  char err[PE_VXML_ERR_LEN];
  // The result is the full length without the terminator, here 35, so a retry needs 36 bytes. The
  // ten-byte buffer still receives nine characters and a terminator.
  EXPECT_EQ(pe_vxml_save_buf(small, sizeof small, tree, 0x41, err), static_cast<int>(full.size()));
  EXPECT_STREQ(err, "Buffer length exceeded");
  EXPECT_EQ(std::string(small), full.substr(0, 9));
  std::vector<char> fits(full.size() + 1);
  EXPECT_EQ(pe_vxml_save_buf(fits.data(), static_cast<int>(fits.size()), tree, 0x41, err), 0);
  EXPECT_EQ(std::string(fits.data()), full);

  // Bad arguments give -1, which keeps them apart from the positive length of a buffer that is too
  // small.
  EXPECT_EQ(pe_vxml_save_buf(small, sizeof small, nullptr, 0, err), -1);
  EXPECT_STREQ(err, "NULL object pointer");
  EXPECT_EQ(pe_vxml_save_buf(nullptr, 10, tree, 0, err), -1);
  EXPECT_STREQ(err, "NULL buffer pointer");
  EXPECT_EQ(pe_vxml_put(nullptr, nullptr, nullptr, 0, err), -1);
  EXPECT_STREQ(err, "NULL data object");
  EXPECT_EQ(pe_vxml_save_fp(nullptr, tree, 0, err), -1);
  EXPECT_STREQ(err, "NULL stream pointer");
  EXPECT_EQ(pe_vxml_save_file("/nonexistent-dir/x.xml", tree, 0, err), -1);
  EXPECT_STREQ(err, "Cannot open output file /nonexistent-dir/x.xml");
  pe_xd_free_list(tree);
}

TEST(Pe_vxml_get, builds_trees_and_reports_bad_input) {
  struct Case {
    std::string text;
    const char* tree;   // dump of the tree, or null
    const char* error;  // message on failure
  };
  // Overlong element text is cut to 1023 characters and the load still succeeds. This case leaves
  // both expectations null, which selects the last branch of the loop.
  const std::string long_value = "<a>" + std::string(1100, 'v') + "</a>";
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  // Leading blanks of a value stay and trailing ones go, and text after the first child is
  // dropped. Lines in messages count from 1 and columns from 0, so the end of the six characters
  // of two open tags is column 6. The deep input stops at column 771, which is 257 tags of three
  // characters.
  const Case cases[] = {
      {"<a>\n <b> v </b>\n</a>", "a{1}(b{2}\" v\")", nullptr},
      {"<?xml version=\"1.0\"?><a>head<b/>tail</a>", "a{1}\"head\"(b{2})", nullptr},
      {"  \n<only k=\"v\">text</only>", "only{2}[k=v]\"text\"", nullptr},
      {"<a><?pi ignored?><b x='&lt;1&gt;'>&amp;</b><c><d>4</d></c></a>", "a{1}(b{2}[x=<1>]\"&\",c{1}(d{2}\"4\"))",
       nullptr},
      {"<a><a><x/></a><b k=\"1\">", "a{1}(a{1}(x{2}))", nullptr},  // the inner a ends the document
      {long_value, nullptr, nullptr},
      {" \t\n ", nullptr, "Empty input stream"},
      {"<a><b></a>", nullptr, "line 1: col 8: mismatched tag"},
      {"<a><b>", nullptr, "line 1: col 6: no element found"},
      {"<a>\n<b>x</b>\n", nullptr, "line 3: col 0: no element found"},
      {"<a></a><b/>", nullptr, "line 1: col 7: junk after document element"},
      {"<a>\xFF</a>", nullptr, "line 1: col 3: not well-formed (invalid token)"},
      {"<" + std::string(64, 'n') + "/>", nullptr, "line 1: col 67: element name too long"},
      {deep, nullptr, "line 1: col 771: elements nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    char err[PE_VXML_ERR_LEN];
    pe_xd_t* root = pe_vxml_load_buf(c.text.c_str(), err);
    if (c.error) {
      EXPECT_EQ(root, nullptr);
      EXPECT_STREQ(err, c.error);
    } else if (c.tree) {
      ASSERT_NE(root, nullptr) << err;
      EXPECT_EQ(dump(root), c.tree);
    } else {
      ASSERT_NE(root, nullptr) << err;
      EXPECT_EQ(std::string(root->value), std::string(1023, 'v'));
    }
    pe_xd_free_list(root);
  }
  char err[PE_VXML_ERR_LEN];
  EXPECT_EQ(pe_vxml_load_buf("", err), nullptr);
  EXPECT_STREQ(err, "Empty buffer");
  EXPECT_EQ(pe_vxml_load_buf(nullptr, err), nullptr);
  EXPECT_STREQ(err, "NULL buffer pointer");
  EXPECT_EQ(pe_vxml_load_fp(nullptr, err), nullptr);
  EXPECT_STREQ(err, "NULL stream pointer");
  EXPECT_EQ(pe_vxml_load_file("/nonexistent-dir/x.xml", err), nullptr);
  EXPECT_STREQ(err, "Cannot open input file /nonexistent-dir/x.xml");
}

TEST(Pe_vxml_get, records_limit_and_long_attributes) {
  std::string many = "<a>";
  // The enclosing a counts as well, so this makes one element more than the limit.
  for (int i = 0; i < PE_VXML_MAX_RECORDS; ++i) many += "<b/>";
  many += "</a>";
  char err[PE_VXML_ERR_LEN];
  EXPECT_EQ(pe_vxml_load_buf(many.c_str(), err), nullptr);
  EXPECT_NE(std::string(err).find("too many elements"), std::string::npos) << err;

  // Unlike an overlong element name, an overlong attribute name or value is no error: the
  // attribute is left out and the rest are kept.
  const std::string text = "<a k=\"" + std::string(1024, 'v') + "\" " + std::string(64, 'n') + "=\"1\" ok=\"2\"/>";
  pe_xd_t* root = pe_vxml_load_buf(text.c_str(), err);
  ASSERT_NE(root, nullptr) << err;
  EXPECT_EQ(dump(root), "a{2}[ok=2]");
  pe_xd_free_list(root);
}

TEST(Pe_vxml_get, streaming_callback_takes_root_children) {
  struct Seen {
    std::vector<std::string> names;
    int keep;  // result given back
  };
  // Captures nothing, so that it converts to a plain function pointer; its state arrives through
  // data. The name is copied into a string and so does not depend on the element's lifetime.
  auto callback = [](void* data, pe_xd_t* e) {
    auto* seen = static_cast<Seen*>(data);
    seen->names.push_back(e->name);
    return seen->keep;
  };
  const char* text = "<r><i>1</i><g><x/></g><j>2</j></r>";
  // A result of 0 keeps the element out of the returned tree and 1 leaves it in. With 0, i is
  // already gone when g ends, so g is then the root's first child and is the one offered.
  for (int keep : {0, 1}) {
    Seen seen{{}, keep};
    char err[PE_VXML_ERR_LEN];
    pe_xd_t* root = pe_vxml_load_buf_cb(text, callback, &seen, err);
    ASSERT_NE(root, nullptr) << err;
    if (keep) {
      EXPECT_EQ(dump(root), "r{1}(i{2}\"1\",g{1}(x{2}),j{2}\"2\")");
      EXPECT_EQ(seen.names, (std::vector<std::string>{"i", "i", "j"}));  // a group offers the root's first child
    } else {
      EXPECT_EQ(dump(root), "r{1}");
      EXPECT_EQ(seen.names, (std::vector<std::string>{"i", "g", "j"}));
    }
    pe_xd_free_list(root);
  }
}

TEST(Pe_vxml, file_round_trip) {
  pe_xd_t* tree = small_tree();
  pe_xd_add_item(tree, pe_xd_new_item("z", "caf\xC3\xA9 & <tea>"));
  const std::string path = ::testing::TempDir() + "vxml_round_trip.xml";
  char err[PE_VXML_ERR_LEN];
  // Layout must not leak into the data: whatever line breaks and indents a mode adds, the tree
  // read back has to dump the same. Each pass overwrites the same file.
  for (int mode : {0, 1, 2, 0x19}) {
    ASSERT_EQ(pe_vxml_save_file(path.c_str(), tree, mode, err), 0) << err;
    pe_xd_t* back = pe_vxml_load_file(path.c_str(), err);
    ASSERT_NE(back, nullptr) << err;
    EXPECT_EQ(dump(back), dump(tree));
    pe_xd_free_list(back);
  }
  std::remove(path.c_str());
  pe_xd_free_list(tree);
}

}  // namespace
