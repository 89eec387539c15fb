/*
 * Locates the directory of the running maths library, makes it the library directory, then opens
 * the same file by its short name and looks up symbols in it. The directory is state that outlives
 * a call, so the test clears it before starting and again at the end.
 */
#include "projection/support/loadlib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// The directory the C maths library was loaded from.
std::string libm_directory() {
  Dl_info info{};
  // The typed pointer picks the double overload of std::cos, whose address dladdr needs.
  double (*cosine)(double) = std::cos;
  if (dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || info.dli_fname == nullptr) return "";
  const std::string path = info.dli_fname;
  // Dropping the slash lets the test rebuild the path as dir + "/libm.so.6".
  return path.substr(0, path.rfind('/'));
}

TEST(Pe_loadlib, opens_short_names_from_the_library_directory) {
  const std::string dir = libm_directory();
  ASSERT_FALSE(dir.empty());
  pe_loadlib_setdir(nullptr);
  EXPECT_EQ(pe_loadlib_open("libm.so.6"), nullptr);  // no directory set
  pe_loadlib_setdir(dir.c_str());
  pe_loadlib_t* m = pe_loadlib_open("libm.so.6");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::string(pe_loadlib_path(m)), dir + "/libm.so.6");
  EXPECT_NE(pe_loadlib_address(m, "cos"), nullptr);
  EXPECT_EQ(pe_loadlib_address(m, "no_such_symbol_here"), nullptr);
  pe_loadlib_close(m, 1);

  // mydb is libmydb.so, which is not there.
  EXPECT_EQ(pe_loadlib_open("mydb"), nullptr);
  // Empty names, names with a separator and ".." must all give null.
  const char* refused[] = {"", "/usr/lib/libm.so.6", "../libm.so.6", "x/libm.so.6", "..", "c:\\libm.so.6"};
  for (const char* name : refused) EXPECT_EQ(pe_loadlib_open(name), nullptr) << name;
  EXPECT_EQ(pe_loadlib_open(nullptr), nullptr);
  EXPECT_EQ(pe_loadlib_address(nullptr, "cos"), nullptr);
  pe_loadlib_close(nullptr, 1);
  pe_loadlib_setdir(nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
