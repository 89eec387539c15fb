#include "projection/support/datahome.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// A data home with ntv2/ntv2_0.gsb and ntv2/NTV2_1.GSB, and a file beside
// the home that no lookup may reach.
struct Home {
  std::string root, home;
  Home() {
    char name[] = "/tmp/pe_datahome_test_XXXXXX";
    root = ::mkdtemp(name);
    home = root + "/pe";
    ::mkdir(home.c_str(), 0700);
    ::mkdir((home + "/ntv2").c_str(), 0700);
    touch(home + "/ntv2/ntv2_0.gsb");
    touch(home + "/ntv2/NTV2_1.GSB");
    touch(root + "/secret.gsb");
  }
  ~Home() { std::system(("rm -rf '" + root + "'").c_str()); }
  static void touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("grid", f);
    std::fclose(f);
  }
};

// The environment is read once, by the process's first getdir: checked in a
// process of its own (a death test run from the start), since an earlier test
// of this process may have read it already.
TEST(Pe_datahome, environment_is_read_once) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Home h;
  EXPECT_EXIT(
      {
        ::setenv("PEDATAHOME", h.home.c_str(), 1);
        const bool first = std::string(pe_datahome_getdir()) == h.home;
        ::setenv("PEDATAHOME", "/elsewhere", 1);
        const bool once = std::string(pe_datahome_getdir()) == h.home;
        ::unsetenv("PEDATAHOME");
        pe_datahome_setdir(std::string(300, 'x').c_str());
        const bool refused = std::string(pe_datahome_getdir()).empty();
        std::fprintf(stderr, "first %d once %d refused %d\n", first, once, refused);
        std::system(("rm -rf '" + h.root + "'").c_str());
        std::exit(first && once && refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Pe_datahome, finds_files_inside_the_home) {
  Home h;
  pe_datahome_setdir(h.home.c_str());
  char path[256];
  EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, "Dataset_ntv2_0", "gsb", 0), 1);
  EXPECT_EQ(std::string(path), h.home + "/ntv2/ntv2_0.gsb");
  EXPECT_EQ(pe_datahome_find(path, "ntv2", "", "ntv2_0.gsb", "gsb", 0), 1);
  EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, "Dataset_ntv2_1", "gsb", 0), 0);
  EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, "Dataset_ntv2_1", "gsb", 1), 1);
  EXPECT_EQ(std::string(path), h.home + "/ntv2/NTV2_1.GSB");
  EXPECT_EQ(pe_datahome_find(nullptr, "harn", nullptr, "ntv2_0", "gsb", 0), 0);
  EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, "ntv2_0", "gsb", 2), 0);
  FILE* f = pe_datahome_open(nullptr, "ntv2", nullptr, "ntv2_0", "gsb", 0);
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  // Names from text never leave the home nor act as patterns.
  const char* refused[] = {"../../secret", "Dataset_../../secret", "ntv2/../../../secret", "*",
                           "ntv2_?",       "..\\..\\secret",       "/etc/passwd",          ""};
  for (const char* name : refused) {
    EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, name, "gsb", 0), 0) << name;
    EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, name, "gsb", 1), 0) << name;
  }
  EXPECT_EQ(pe_datahome_find(path, "..", nullptr, "secret", "gsb", 0), 0);
  EXPECT_EQ(pe_datahome_find(path, "ntv2", "../..", "secret", "gsb", 0), 0);
  EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, std::string(300, 'n').c_str(), "gsb", 0), 0);

  pe_datahome_setdir("");
  EXPECT_EQ(pe_datahome_find(path, "ntv2", nullptr, "ntv2_0", "gsb", 0), 0);
}

TEST(Pe_objedithome, cut_to_255) {
  EXPECT_EQ(pe_objedithome_setdir(std::string(300, 'e').c_str()), 255);
  EXPECT_EQ(std::string(pe_objedithome_getdir()), std::string(255, 'e'));
  EXPECT_EQ(pe_objedithome_setfunc([]() -> const char* { return "/db"; }), 3);
  EXPECT_STREQ(pe_objedithome_getdir(), "/db");
  EXPECT_EQ(pe_objedithome_setdir(nullptr), 0);
  EXPECT_STREQ(pe_objedithome_getdir(), "");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
