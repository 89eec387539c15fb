#include "projection/factory/db_extern.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/dbrec.h"
#include "projection/factory/factory.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/object.h"
#include "projection/support/loadlib.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// The stub libraries are built into factory/stub_db beside the test
// executable.
std::string stub_dir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  std::string dir = path;
  return dir.substr(0, dir.rfind('/')) + "/factory/stub_db";
}

class Pe_db_extern : public ::testing::Test {
 protected:
  void SetUp() override {
    pe_loadlib_setdir(stub_dir().c_str());
    pe_database_init("-", 0);  // no default databases: only what a test opens
  }
  void TearDown() override {
    pe_database_uninit();
    pe_loadlib_setdir(nullptr);
  }
  int open(const char* item, pe_err_t* err) {
    pe_database_info_t request;
    if (pe_database_name_parse(&request, item, 0, 0) != 0) return -2;
    return pe_database_open(&request, err);
  }
  // The stub's call counter; the library stays loaded while the list holds
  // it, or under nounload.
  static int calls(const char* routine) {
    pe_loadlib_t* lib = pe_loadlib_open("pe_db_stubdb");
    if (lib == nullptr) return -1;
    auto* counter = reinterpret_cast<int (*)(const char*)>(pe_loadlib_address(lib, "stub_db_calls"));
    const int n = counter != nullptr ? counter(routine) : -1;
    pe_loadlib_close(lib, 1);
    return n;
  }
  static bool loaded() {
    const std::string path = stub_dir() + "/libpe_db_stubdb.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  }
  static int search_code(int id, int code, pe_dbrec_t* rec) {
    return pe_database_search(id, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, rec);
  }
};

TEST_F(Pe_db_extern, refused_and_broken_libraries_fail_cleanly) {
  const struct {
    const char* item;
    int number;
  } cases[] = {
      {"nosuchdb", 510},     // neither libnosuchdb.so nor libpe_db_nosuchdb.so
      {"../stub_db/pe_db_stubdb", 510},  // a name never picks its own directory
      {"sub/stubdb", 510},
      {"noentry", 508},
      {"nullvec", 511},
      {"stubdb(useropts=fail)", 501},  // the library's own failure
  };
  for (const auto& c : cases) {
    pe_err_t err;
    EXPECT_EQ(open(c.item, &err), -1) << c.item;
    EXPECT_EQ(err.number, c.number) << c.item;
  }
  EXPECT_EQ(pe_database_num_loaded(), 0);
  // No directory set: nothing loads at all.
  pe_loadlib_setdir(nullptr);
  pe_err_t err;
  EXPECT_EQ(open("stubdb", &err), -1);
  EXPECT_EQ(err.number, 510);
  // An empty name is refused by the back end itself.
  pe_database_t db;
  std::memset(&db, 0, sizeof db);
  EXPECT_EQ(pe_db_extern_open(&db, &err), -1);
  EXPECT_EQ(err.number, 503);
}

TEST_F(Pe_db_extern, forwards_to_the_library) {
  pe_err_t err;
  ASSERT_GT(open("builtin", &err), 0);  // the datum, prime meridian and unit of the stub's systems
  const int id = open("stubdb", &err);  // found as libpe_db_stubdb.so
  ASSERT_GT(id, 0) << err.message;
  EXPECT_EQ(pe_database_mask(id), PE_TYPE_GEOGCS);  // narrowed by the library
  EXPECT_EQ(pe_database_count(id, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ), 2);
  pe_geogcs_t* gcs = pe_factory_geogcs_errext(204002, &err);
  ASSERT_NE(gcs, nullptr) << err.number << " " << err.function << " " << err.message;
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_object_name(gcs, name), "GCS_Stub_Two");
  pe_object_del(gcs);
  // Read-only: the library is not asked to change anything.
  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  pe_dbrec_put_int(&rec, PE_DBREC_CODE, 204003);
  EXPECT_EQ(pe_database_addrec(id, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, &err), -1);
  EXPECT_EQ(err.number, 502);
  EXPECT_EQ(calls("addrec"), 0);
  pe_database_close(id);
  EXPECT_FALSE(loaded());
}

TEST_F(Pe_db_extern, loaddata_answers_from_the_cache) {
  pe_err_t err;
  const int id = open("stubdb(loaddata,nounload)", &err);
  ASSERT_GT(id, 0) << err.message;
  EXPECT_EQ(calls("close"), 1);  // released at the end of the open
  const int searches = calls("search");
  pe_dbrec_t rec;
  ASSERT_EQ(search_code(id, 204001, &rec), 0);
  EXPECT_STREQ(rec.name, "GCS_Stub_One");
  EXPECT_EQ(search_code(id, 204005, &rec), -1);
  ASSERT_EQ(pe_database_search(id, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ, "gcs stub two", PE_DBKEY_NAME, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 204002);
  const int32_t old_code = 204009;
  ASSERT_EQ(pe_database_search(id, nullptr, PE_TYPE_GEOGCS, PE_DBREC_CHG, &old_code, PE_DBKEY_OLDCODE, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_SECOND), 204001);
  EXPECT_EQ(pe_database_count(id, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ), 2);
  ASSERT_EQ(pe_database_index(id, PE_TYPE_GEOGCS, PE_DBREC_OBJ, 1, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 204002);
  EXPECT_EQ(calls("search"), searches);
  pe_database_close(id);
  EXPECT_TRUE(loaded());  // nounload
}

TEST_F(Pe_db_extern, loadlazy_keeps_what_searches_found) {
  pe_err_t err;
  const int id = open("stubdb(loadlazy)", &err);
  ASSERT_GT(id, 0) << err.message;
  pe_dbrec_t rec;
  ASSERT_EQ(search_code(id, 204002, &rec), 0);
  const int searches = calls("search");
  ASSERT_EQ(search_code(id, 204002, &rec), 0);
  EXPECT_STREQ(rec.name, "GCS_Stub_Two");
  EXPECT_EQ(calls("search"), searches);
  // Not cached yet: asked of the library.
  EXPECT_EQ(search_code(id, 204005, &rec), -1);
  EXPECT_GT(calls("search"), searches);
  // Index reads the whole array once it is short.
  ASSERT_EQ(pe_database_index(id, PE_TYPE_GEOGCS, PE_DBREC_OBJ, 0, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 204001);
  const int after = calls("search");
  EXPECT_EQ(search_code(id, 204005, &rec), -1);  // complete now: no library call
  EXPECT_EQ(calls("search"), after);
  pe_database_close(id);
}

TEST_F(Pe_db_extern, a_writable_library_is_never_cached) {
  pe_err_t err;
  const int id = open("stubdb(useropts=write,loaddata)", &err);
  ASSERT_GT(id, 0) << err.message;
  EXPECT_EQ(pe_database_mode(id) & (PE_DBFLAG_WRITE | PE_DBFLAG_LOADDATA), static_cast<int>(PE_DBFLAG_WRITE));
  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  pe_strncpy(rec.name, "GCS_Stub_Three", sizeof rec.name);
  pe_dbrec_put_int(&rec, PE_DBREC_CODE, 204003);
  EXPECT_EQ(pe_database_addrec(id, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, &err), 0);
  EXPECT_EQ(pe_database_count(id, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ), 3);
  ASSERT_EQ(search_code(id, 204003, &rec), 0);
  EXPECT_STREQ(rec.name, "GCS_Stub_Three");
  pe_database_close(id);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
