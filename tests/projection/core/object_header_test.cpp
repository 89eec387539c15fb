/*
 * Exercises the common header that engine objects begin with: creation, type test, names, code,
 * status and copying. Fixture_node is a small object built on it, made by node_new_ through
 * pe_header_new and released by node_del_ along with its children. The header functions take the
 * expected type beside the pointer, and on a null or mismatched object they return a default or
 * refuse the change.
 */
#include "projection/core/object_header.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// A minimal engine type built on the header, as every type's family is:
// it owns an optional child of its own kind.
constexpr int fixture_type_ = PE_TYPE_DEFSTRING;

// The header has to stay the first member, because a node's address is passed to the header
// functions as the header's own address. The node owns child.
struct Fixture_node {
  pe_header_t header;
  Fixture_node* child;
  double value;
};

Fixture_node* node_new_(const char* name, Fixture_node* child, pe_err_t* err) {
  // Clearing first means a severity found afterwards belongs to this creation. Tests also pass a
  // null err.
  pe_err_clear(err);
  // The last argument is the function name that a warning reports in err.function.
  auto* n =
      static_cast<Fixture_node*>(pe_header_new(sizeof(Fixture_node), fixture_type_, name, err, "pe_node_new_errext"));
  if (n) n->child = child;
  return n;
}

void node_del_(Fixture_node* n) {
  // Also ends the recursion, as a null child fails the type test. The child is released before the
  // node, whose memory holds the pointer to it.
  if (!pe_header_p(n, fixture_type_)) return;
  node_del_(n->child);
  pe_header_free(n);
}

TEST(Pe_header, new_object_defaults) {
  pe_err_t err;
  Fixture_node* n = node_new_("Node", nullptr, &err);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(pe_header_p(n, fixture_type_), 1);
  EXPECT_EQ(pe_header_p(n, PE_TYPE_PROJCS), 0);
  EXPECT_EQ(pe_header_p(nullptr, fixture_type_), 0);
  EXPECT_EQ(pe_header_code(n, fixture_type_), -1);
  // A valid object without a code has dbid 0, while an invalid one gives -1, so the two cases can
  // be told apart.
  EXPECT_EQ(pe_header_dbid(n, fixture_type_), 0);
  EXPECT_EQ(pe_header_status(n, fixture_type_), PE_STATUS_NEW);
  EXPECT_EQ(pe_header_type(n, fixture_type_), fixture_type_);
  EXPECT_EQ(n->child, nullptr);
  char buf[PE_NAME_LEN];
  EXPECT_STREQ(pe_header_name(n, fixture_type_, buf), "Node");
  EXPECT_STREQ(pe_header_orig_name(n, fixture_type_, buf), "");
  EXPECT_EQ(pe_header_name(n, fixture_type_, nullptr), nullptr);
  node_del_(n);
}

TEST(Pe_header, invalid_objects_give_defaults) {
  Fixture_node* n = node_new_("x", nullptr, nullptr);
  // Filled beforehand to show that a failed lookup overwrites the buffer with an empty string
  // rather than leaving old text.
  char buf[PE_NAME_LEN] = "junk";
  EXPECT_STREQ(pe_header_name(n, PE_TYPE_DATUM, buf), "");
  EXPECT_EQ(pe_header_type(n, PE_TYPE_DATUM), 0);
  EXPECT_EQ(pe_header_dbid(nullptr, PE_TYPE_DATUM), -1);
  EXPECT_EQ(pe_header_code(nullptr, PE_TYPE_DATUM), -1);
  EXPECT_EQ(pe_header_status(nullptr, PE_TYPE_DATUM), 0);
  EXPECT_EQ(pe_header_status_set(n, PE_TYPE_DATUM, 4), 0);
  EXPECT_EQ(pe_header_code_set(n, PE_TYPE_DATUM, 1, 1, "EPSG", "1"), 0);
  // The refused setter above left the code at its initial -1.
  EXPECT_EQ(pe_header_code(n, fixture_type_), -1);
  node_del_(n);
  // A generic unit carries both unit bits and passes either test.
  pe_header_t unit{};
  // This header lives on the stack and did not come from pe_header_new, so the mark that makes it
  // valid is set by hand.
  unit.magic = PE_MAGIC;
  unit.type = PE_TYPE_UNIT;
  EXPECT_EQ(pe_header_p(&unit, PE_TYPE_LINUNIT), 1);
  EXPECT_EQ(pe_header_p(&unit, PE_TYPE_ANGUNIT), 1);
  unit.magic = 0;  // a freed object
  EXPECT_EQ(pe_header_p(&unit, PE_TYPE_UNIT), 0);
}

TEST(Pe_header, long_names_are_cut_with_a_warning) {
  pe_err_t err;
  const std::string name(100, 'N');
  Fixture_node* n = node_new_(name.c_str(), nullptr, &err);
  ASSERT_NE(n, nullptr);
  // The stored name keeps 79 of the 100 characters, while the warning's message quotes the full
  // name.
  EXPECT_EQ(std::string(n->header.name), name.substr(0, 79));
  EXPECT_EQ(err.severity, PE_ERR_WARNING);
  EXPECT_EQ(err.errclass, PE_ERR_CLASS_ARGUMENT);
  EXPECT_EQ(err.number, 354);
  EXPECT_STREQ(err.function, "pe_node_new_errext");
  EXPECT_EQ(std::string(err.message), "Name too long: " + name);
  node_del_(n);
  // The longest name that fits: 79 characters pass whole and without a warning.
  const std::string fits(79, 'n');
  n = node_new_(fits.c_str(), nullptr, &err);
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(std::string(n->header.name), fits);
  node_del_(n);
  n = node_new_(nullptr, nullptr, &err);
  EXPECT_STREQ(n->header.name, "");
  node_del_(n);
}

TEST(Pe_header, code_status_and_copy) {
  Fixture_node* a = node_new_("A", node_new_("child", nullptr, nullptr), nullptr);
  const std::string long_auth(100, 'E');
  // Overlong authority texts are cut and the call still returns 1: 100 characters become 79, and
  // the 19 of the version become 15.
  EXPECT_EQ(pe_header_code_set(a, fixture_type_, 32611, 1, long_auth.c_str(), "8.1.0.0.0.0.0.0.0.0"), 1);
  EXPECT_EQ(pe_header_code(a, fixture_type_), 32611);
  EXPECT_EQ(pe_header_dbid(a, fixture_type_), 1);
  EXPECT_EQ(std::string(a->header.auth_name).size(), 79u);
  EXPECT_EQ(std::string(a->header.auth_version).size(), 15u);
  EXPECT_EQ(pe_header_code_set(a, fixture_type_, 32611, 1, "EPSG", nullptr), 1);
  // A null version empties the field instead of keeping the earlier text.
  EXPECT_STREQ(a->header.auth_version, "");
  EXPECT_EQ(pe_header_status_set(a, fixture_type_, PE_STATUS_CODE | PE_STATUS_DONOTUSE), 0x84);
  EXPECT_EQ(pe_header_orig_name_set(a, fixture_type_, "A as read"), 1);

  Fixture_node* b = node_new_("A", nullptr, nullptr);
  // Copies header fields only. b->child stays null, so deleting b and then a does not free the
  // child twice.
  pe_header_copy(b, a);
  EXPECT_EQ(b->header.code, 32611);
  EXPECT_EQ(b->header.status, 0x84);
  EXPECT_STREQ(b->header.orig_name, "A as read");
  EXPECT_STREQ(b->header.auth_name, "EPSG");
  node_del_(b);
  node_del_(a);  // frees the child with it; the leak check sees any remainder
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
