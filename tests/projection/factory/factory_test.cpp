#include "projection/factory/factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "projection/core/object_types.h"
#include "projection/core/parmlist.h"
#include "projection/factory/codes.h"
#include "projection/factory/database.h"
#include "projection/factory/db_builtin.h"
#include "projection/factory/dbrec.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/unit.h"
#include "projection/support/memory.h"
#include "projection/tables/reference_tables.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_gcs;

std::string text_(void* obj) {
  char buf[PE_BUFFER_LEN] = "";
  if (obj != nullptr) pe_object_to_string_ext(obj, 0, buf);
  return buf;
}

std::string factory_name_(const void* obj) {
  char buf[PE_NAME_LEN] = "";
  return obj != nullptr ? pe_object_name(obj, buf) : "";
}

TEST(Pe_factory, named_rows) {
  pe_geogcs_t* gcs = pe_factory_geogcs(4326);
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(text_(gcs), wgs84_gcs);
  EXPECT_EQ(pe_object_code(gcs), 4326);
  EXPECT_EQ(pe_object_code(pe_geogcs_datum(gcs)), 6326);
  EXPECT_EQ(pe_object_status(gcs), PE_STATUS_CODE);
  pe_object_del(gcs);

  pe_projcs_t* pcs = pe_factory_projcs(32633);
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(factory_name_(pcs), "WGS_1984_UTM_Zone_33N");
  // Each parameter sits in the slot its code gives, whatever the row's order.
  pe_parameter_t* parameters[16];
  pe_projcs_parameters(pcs, parameters);
  const struct {
    int code;
    double value;
  } expected[] = {{100001, 500000}, {100002, 0}, {100010, 15}, {100003, 0.9996}, {100021, 0}};
  for (const auto& e : expected) {
    const int slot = pe_parmlist_index_from_code(e.code);
    ASSERT_NE(parameters[slot], nullptr) << e.code;
    EXPECT_EQ(pe_parameter_value(parameters[slot]), e.value) << e.code;
  }
  pe_object_del(pcs);

  // Rows of the engine's own authority and other named ones.
  const struct {
    int type;
    int code;
    const char* name;
  } rows[] = {
      {PE_TYPE_SPHEROID, 7030, "WGS_1984"},
      {PE_TYPE_GEOGTRAN, 1188, "NAD_1983_To_WGS_1984_1"},
      {PE_TYPE_GEOGTRAN, 108190, "WGS_1984_To_NAD_1983"},
      {PE_TYPE_PROJCS, 3857, "WGS_1984_Pseudo_Mercator"},
      {PE_TYPE_PROJCS, 32661, "WGS_1984_UPS_North_N_E"},
      {PE_TYPE_PROJCS, 32761, "WGS_1984_UPS_South_N_E"},
      {PE_TYPE_PROJCS, 3031, "WGS_1984_Antarctic_Polar_Stereographic"},
      {PE_TYPE_PROJCS, 3413, "WGS_1984_NSIDC_Sea_Ice_Polar_Stereographic_North"},
      {PE_TYPE_VERTCS, 5703, "NAVD88_height"},
      {PE_TYPE_LINUNIT, 9001, "Meter"},
      {PE_TYPE_PRIMEM, 8901, "Greenwich"},
  };
  for (const auto& r : rows) {
    pe_err_t err;
    void* obj = pe_factory_by_type_errext(r.type, r.code, &err);
    ASSERT_NE(obj, nullptr) << r.code << " " << err.message;
    EXPECT_EQ(factory_name_(obj), r.name) << r.code;
    pe_object_del(obj);
  }
}

// The polar systems and the quick pairs of datum changes other parts of
// the system ask for by code.
TEST(Pe_factory, systems_and_transformations_asked_for_by_code) {
  for (int code : {3031, 3408, 3409, 3411, 3412, 3413, 4326, 4269, 4267, 4230, 4258, 4284, 4203, 4314, 4490}) {
    void* obj = pe_factory_coordsys(code);
    EXPECT_NE(obj, nullptr) << code;
    pe_object_del(obj);
  }
  const int transformations[][3] = {{108190, 4326, 4269}, {1172, 4267, 4326}, {1133, 4230, 4326}, {1149, 4258, 4326},
                                    {15865, 4284, 4326},  {1778, 4314, 4258}, {1310, 4284, 4258}};
  for (const auto& t : transformations) {
    pe_geogtran_t* gt = pe_factory_geogtran(t[0]);
    ASSERT_NE(gt, nullptr) << t[0];
    EXPECT_EQ(pe_object_code(pe_geogtran_geogcs1(gt)), t[1]) << t[0];
    EXPECT_EQ(pe_object_code(pe_geogtran_geogcs2(gt)), t[2]) << t[0];
    pe_object_del(gt);
  }
}

TEST(Pe_factory, code_changes_and_errors) {
  // An old code gives the object of its new code, marked as changed.
  const int changes[][3] = {{PE_TYPE_GEOGCS, 4126, 4669}, {PE_TYPE_PROJCS, 102100, 3857}};
  for (const auto& c : changes) {
    void* obj = pe_factory_by_type(c[0], c[1]);
    ASSERT_NE(obj, nullptr) << c[1];
    EXPECT_EQ(pe_object_code(obj), c[2]);
    EXPECT_EQ(pe_object_status(obj), PE_STATUS_CODECHANGE);
    pe_object_del(obj);
  }

  const struct {
    int type;
    int code;
    int error;  // 0: null without an error
  } failures[] = {
      {PE_TYPE_GEOGCS, 1023, 201},  // below every range
      {PE_TYPE_GEOGCS, 7000, 201},  // between ranges
      {0, 4326, 226},               // geogcs, projcs, vertcs and geogtran ranges
      {0, 99999, 225},              // no type's range
      {PE_TYPE_GEOGCS, 4999, 0},    // in range, in no database
      {PE_TYPE_PROJCS, 202000, 0},
  };
  for (const auto& f : failures) {
    pe_err_t err;
    EXPECT_EQ(pe_factory_by_type_errext(f.type, f.code, &err), nullptr) << f.code;
    EXPECT_EQ(err.number, f.error) << f.code;
  }
  // A deprecated code still gives its object, marked as such.
  void* deprecated = pe_factory_geogcs(4001);
  ASSERT_NE(deprecated, nullptr);
  EXPECT_EQ(pe_object_status(deprecated), PE_STATUS_DISCONTINUED);
  pe_object_del(deprecated);

  // A single type's code needs no type.
  void* unit = pe_factory(9001);
  EXPECT_EQ(factory_name_(unit), "Meter");
  pe_object_del(unit);
}

TEST(Pe_factory, find_by_name_and_synonym) {
  pe_dbrec_t rec;
  const struct {
    int type;
    const char* name;
    const char* authority;
    int code;  // 0: not found
  } cases[] = {
      {PE_TYPE_GEOGCS, "GCS_WGS_1984", "*", 4326},
      {PE_TYPE_GEOGCS, "gcs wgs 1984", "*", 4326},  // loose comparison
      {PE_TYPE_GEOGCS, "WGS 84", "EPSG", 4326},     // EPSG name as synonym
      {PE_TYPE_GEOGCS, "WGS 84", "*", 4326},
      {PE_TYPE_GEOGCS, "WGS 84", "!", 0},  // only unowned synonyms
      {PE_TYPE_PROJCS, "WGS 84 / UTM zone 33N", "EPSG", 32633},
      {PE_TYPE_COORDSYS, "WGS_1984_UTM_Zone_33N", "*", 32633},
      {PE_TYPE_GEOGCS, "WGS_1984_UTM_Zone_33N", "*", 0},
      {PE_TYPE_GEOGCS, "No_Such_System", "*", 0},
  };
  for (const auto& c : cases) {
    const int found = pe_factory_find_by_name(c.type, c.name, c.authority, &rec);
    if (c.code == 0) {
      EXPECT_EQ(found, 0) << c.name << " " << c.authority;
      continue;
    }
    EXPECT_NE(found, 0) << c.name << " " << c.authority;
    EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), c.code) << c.name;
  }

  // The engine's name parsing consults the databases' synonyms once the
  // factory is started.
  void* obj = pe_factory_object_from_string_by_type(PE_TYPE_GEOGCS, "WGS 84");
  EXPECT_EQ(pe_object_code(obj), 4326);
  pe_object_del(obj);
}

// The synonym routines: a hit answers in out, a miss answers with the name
// itself and leaves out as it was.
TEST(Pe_factory, synonym_routines) {
  using Lookup = const char* (*)(int, const char*, const char*, char*, char*);
  const struct {
    Lookup lookup;
    const char* name;
    const char* found;  // null: a miss
  } cases[] = {
      {pe_factory_synonym_lookup_by_synonym, "WGS 84", "GCS_WGS_1984"},
      {pe_factory_synonym_lookup_by_synonym, "No_Such_Synonym", nullptr},
      {pe_factory_synonym_lookup_by_name, "GCS_WGS_1984", "WGS 84"},
      {pe_factory_synonym_lookup_by_name, "No_Such_Name", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char out[PE_NAME_LEN] = "untouched", out2[PE_NAME_LEN] = "x";
    const char* result = c.lookup(PE_TYPE_GEOGCS, c.name, "EPSG", out, out2);
    if (c.found == nullptr) {
      EXPECT_STREQ(out2, "");
      EXPECT_EQ(result, c.name);
      EXPECT_STREQ(out, "untouched");
    } else {
      EXPECT_EQ(result, out);
      EXPECT_STREQ(out, c.found);
    }
  }
}

TEST(Pe_factory, object_from_string) {
  const struct {
    int type;
    const char* text;
    int code;   // expected code, or
    int error;  // the error
  } cases[] = {
      {0, "4326", 0, 226},
      {PE_TYPE_GEOGCS, "4326", 4326, 0},
      {PE_TYPE_PROJCS, "PE_PCS_WGS_1984_UTM_33N", 32633, 0},
      {0, "PE_GCS_WGS_1984", 4326, 0},
      {0, "UNIT[\"Meter\",1.0]", -1, 0},
      {0, "", 0, 456},
      {0, "PE_GCS_NO_SUCH_THING", 0, 227},
      {PE_TYPE_PROJCS, "PE_GCS_WGS_1984", 0, 228},
      {0, "GCS_WGS_1984", 0, 463},  // a name needs a type
  };
  for (const auto& c : cases) {
    pe_err_t err;
    void* obj = pe_factory_object_from_string_by_type_errext(c.type, c.text, &err);
    if (c.error != 0) {
      EXPECT_EQ(obj, nullptr) << c.text;
      EXPECT_EQ(err.number, c.error) << c.text;
      continue;
    }
    ASSERT_NE(obj, nullptr) << c.text << " " << err.message;
    EXPECT_EQ(pe_object_code(obj), c.code) << c.text;
    pe_object_del(obj);
  }

  char out[PE_NAME_LEN];
  EXPECT_EQ(pe_factory_int_to_defstring(PE_TYPE_COORDSYS, 32633, out), 0);
  EXPECT_STREQ(out, "PE_PCS_WGS_1984_UTM_33N");
  EXPECT_EQ(pe_factory_int_to_defstring(PE_TYPE_GEOGCS, 4999, out), 1);
  EXPECT_STREQ(out, "4999");
  int type = 0;
  EXPECT_EQ(pe_factory_defstring_to_int(&type, "PE_U_DEGREE"), 9102);
  EXPECT_EQ(type, PE_TYPE_ANGUNIT);
}

TEST(Pe_factory, counts) {
  EXPECT_GT(pe_factory_count(PE_TYPE_PROJCS), 4000);
  EXPECT_EQ(pe_factory_count(PE_TYPE_PROJECTION), pe_database_count(0, nullptr, PE_TYPE_PROJECTION, PE_DBREC_OBJ));
}

TEST(Pe_codes, ranges) {
  EXPECT_EQ(pe_factory_coderanges_check_type(PE_TYPE_GEOGCS, 1023), 0);
  EXPECT_EQ(pe_factory_coderanges_check_type(PE_TYPE_GEOGCS, 205000), 0);
  EXPECT_EQ(pe_factory_coderanges_check_type(PE_TYPE_VERTTRAN, 210099), 1);
  EXPECT_EQ(pe_factory_coderanges_check_type(PE_TYPE_COORDSYS, 32633), 1);
  EXPECT_EQ(pe_factory_coderanges_mask(0x418ffff, 4326), 0x8b);
  EXPECT_EQ(pe_factory_coderanges_mask(0x418ffff, 9001), 0x100);
  EXPECT_EQ(pe_factory_coderanges_mask(0x418ffff, 8901), 0x400);
  EXPECT_EQ(pe_factory_coderanges_mask(0x418ffff, 210100), 0);
  const pe_coderange_t* range = pe_factory_coderanges_entry(PE_TYPE_PROJCS, 102100);
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->low, 102000);
  EXPECT_EQ(range->high, 103999);
  EXPECT_STREQ(range->authority, "KALDO");
  EXPECT_STREQ(range->version, "10.2.1");
  EXPECT_EQ(pe_factory_coderanges_tbl(PE_TYPE_COORDSYS), nullptr);
  EXPECT_EQ(pe_factory_coderanges_tbl(PE_TYPE_GEOXYZCS)->count, 0);
}

TEST(Pe_codes, code_change_lookup) {
  pe_factory_codechange_t old_code, new_code;
  ASSERT_EQ(pe_factory_codechange_lookup_new(PE_TYPE_GEOGCS, 4126, &old_code, &new_code), 0);
  EXPECT_EQ(new_code.code, 4669);
  EXPECT_STREQ(new_code.authname, "EPSG");
  ASSERT_EQ(pe_factory_codechange_lookup_old(PE_TYPE_GEOGCS, 4669, &old_code, &new_code), 0);
  EXPECT_EQ(old_code.code, 4126);
  ASSERT_EQ(pe_factory_codechange_lookup(PE_TYPE_COORDSYS, 3857, &old_code, &new_code), 0);
  EXPECT_EQ(old_code.type, PE_TYPE_PROJCS);
  EXPECT_EQ(old_code.code, 102100);
  EXPECT_STREQ(old_code.authname, "KALDO");
  EXPECT_STREQ(new_code.authname, "EPSG");
  EXPECT_EQ(pe_factory_codechange_lookup(PE_TYPE_GEOGCS, 4326, &old_code, &new_code), -1);
  EXPECT_EQ(pe_factory_codechange_lookup(PE_TYPE_GEOGCS, 4126, nullptr, &new_code), -1);
}

TEST(Pe_codes, code_of_an_object_without_one) {
  // A unit equal to the database's takes its code and reference code.
  pe_linunit_t* meter = pe_linunit_new("Meter", 1.0);
  EXPECT_EQ(pe_factory_code(meter), 9001);
  EXPECT_EQ(pe_object_code(meter), 9001);
  EXPECT_EQ(pe_factory_type(meter), PE_TYPE_LINUNIT);
  pe_authority_t* authority = pe_factory_authority(meter);
  EXPECT_NE(authority, nullptr);
  pe_object_del(meter);

  // A name found but a different definition: no code, and it stays none.
  pe_linunit_t* other = pe_linunit_new("Meter", 2.0);
  EXPECT_EQ(pe_factory_code(other), 0);
  EXPECT_EQ(pe_object_code(other), 0);
  pe_object_del(other);

  pe_unit_t* degree = pe_unit_new("Degree", 0.0174532925199433);
  EXPECT_EQ(pe_factory_type(degree), PE_TYPE_ANGUNIT);
  pe_object_del(degree);

  // The system and its datum, spheroid, meridian and unit all find codes.
  pe_geogcs_t* gcs = static_cast<pe_geogcs_t*>(pe_object_from_string(wgs84_gcs.c_str()));
  ASSERT_NE(gcs, nullptr);
  EXPECT_EQ(pe_factory_code_validate(gcs), 0);
  EXPECT_EQ(pe_object_code(gcs), 4326);
  pe_object_del(gcs);
}

TEST(Pe_codes, metadata_and_descriptions) {
  pe_metadata_t* md = pe_factory_metadata(PE_TYPE_GEOGTRAN, 1188);
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(pe_metadata_areacode(md), 1325);
  EXPECT_EQ(pe_metadata_accuracy(md), 4.0);
  pe_object_del(md);
  md = pe_factory_metadata(PE_TYPE_METADATA, 1262);
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(factory_name_(md), "World");
  pe_gcs_extent_t extent;
  pe_metadata_gcs_extent(md, &extent);
  EXPECT_EQ(extent.llon, -180.0);
  EXPECT_EQ(extent.nlat, 90.0);
  pe_object_del(md);
  EXPECT_EQ(pe_factory_metadata(PE_TYPE_GEOGCS, 4999), nullptr);

  char text[PE_DESCRIPTION_UTF8_LEN];
  ASSERT_EQ(pe_factory_description(PE_TYPE_GEOGCS, 4326, text), 0);
  EXPECT_STREQ(text, "WGS 1984");
  EXPECT_EQ(pe_factory_description(PE_TYPE_GEOGCS, 4999, text), -1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(pe_factory_description(PE_TYPE_GEOGCS, 4326, nullptr), -1);
}

TEST(Pe_db_builtin, records) {
  pe_database_t db{};
  const pe_db_vector_t* v = pe_db_builtin_vector();
  ASSERT_EQ(v->open(&db, nullptr), 0);
  pe_dbrec_t rec;
  int32_t code = 4326;
  ASSERT_EQ(v->search(&db, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "GCS_WGS_1984");
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_GEOGCS_DATUM), 6326);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_GEOGCS_PRIMEM), 8901);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_GEOGCS_UNIT), 9102);
  EXPECT_EQ(rec.status, PE_STATUS_CODE);
  EXPECT_STREQ(rec.authname, "EPSG");
  EXPECT_EQ(v->search(&db, PE_TYPE_GEOGCS, PE_DBREC_OBJ, "gcs wgs 1984", PE_DBKEY_NAME, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 4326);

  code = 4126;
  ASSERT_EQ(v->search(&db, PE_TYPE_GEOGCS, PE_DBREC_CHG, &code, PE_DBKEY_OLDCODE, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_SECOND), 4669);
  code = 4669;
  ASSERT_EQ(v->search(&db, PE_TYPE_GEOGCS, PE_DBREC_CHG, &code, PE_DBKEY_NEWCODE, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 4126);
  code = 4001;
  ASSERT_EQ(v->search(&db, PE_TYPE_GEOGCS, PE_DBREC_DEP, &code, PE_DBKEY_CODE, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_SECOND), PE_STATUS_DISCONTINUED);

  // Registry types are counted but never found.
  EXPECT_GT(v->count(&db, PE_TYPE_METHOD, PE_DBREC_OBJ), 0);
  code = 9603;
  EXPECT_EQ(v->search(&db, PE_TYPE_METHOD, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, &rec), -1);
  EXPECT_EQ(v->index(&db, PE_TYPE_METHOD, PE_DBREC_OBJ, 0, &rec), -1);
  // Index walks every row; past the end fails.
  const int n = v->count(&db, PE_TYPE_SPHEROID, PE_DBREC_OBJ);
  EXPECT_EQ(v->index(&db, PE_TYPE_SPHEROID, PE_DBREC_OBJ, n - 1, &rec), 0);
  EXPECT_EQ(v->index(&db, PE_TYPE_SPHEROID, PE_DBREC_OBJ, n, &rec), -1);
  EXPECT_EQ(v->index(&db, PE_TYPE_SPHEROID, PE_DBREC_OBJ, -1, &rec), -1);

  // Read-only.
  pe_err_t err;
  EXPECT_EQ(v->addrec(&db, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, &err), -1);
  EXPECT_EQ(err.number, 502);
  pe_database_t writable{};
  writable.flags = PE_DBFLAG_WRITE;
  EXPECT_EQ(v->open(&writable, &err), -1);
  EXPECT_EQ(err.number, 502);

  // Definition strings: the text of a number keeps its blank.
  ASSERT_EQ(pe_db_builtin_defstring_from_name(&rec, " 4326"), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 4326);
  EXPECT_STREQ(rec.name, " 4326");
}

TEST(Pe_database, list) {
  pe_factory_init(nullptr, 0);
  ASSERT_GE(pe_database_num_loaded(), 1);
  const int builtin = pe_database_id(0);
  pe_database_info_t info;
  ASSERT_EQ(pe_database_info(builtin, &info), 0);
  EXPECT_STREQ(info.name, "builtin");
  EXPECT_EQ(pe_database_id(pe_database_num_loaded()), -1);

  // The built-in database asked for again, with all types and any
  // location, is the open one: its back end narrowed the types it serves.
  pe_database_info_t request;
  for (const char* item : {"builtin", "pe_db_builtin@elsewhere", "builtin(objtypes=gcs,rectypes=obj)"}) {
    ASSERT_EQ(pe_database_name_parse(&request, item, 0, 0), 0);
    EXPECT_EQ(pe_database_open(&request, nullptr), builtin) << item;
  }
  // A request for a subset of an open database's types reuses it; one that
  // differs (here in language) opens another, which is searched first.
  ASSERT_EQ(pe_database_name_parse(&request, "pe_db_builtin@elsewhere(restrict,language=xx)", 0, 0), 0);
  EXPECT_STREQ(request.name, "builtin");
  EXPECT_STREQ(request.location, "elsewhere");
  EXPECT_NE(request.flags & PE_DBFLAG_RESTRICT, 0u);
  const int second = pe_database_open(&request, nullptr);
  ASSERT_GT(second, builtin);
  request.objtypes = PE_TYPE_GEOGCS;
  EXPECT_EQ(pe_database_open(&request, nullptr), second);
  EXPECT_EQ(pe_database_id(0), builtin);
  pe_dbrec_t rec;
  const int32_t code = 4326;
  ASSERT_EQ(pe_database_search(0, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, &rec), 0);
  EXPECT_EQ(rec.dbid, second);
  // A restricting database that lacks the code hides the earlier ones.
  const int32_t missing_code = 4999;
  ASSERT_EQ(pe_database_search(0, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &missing_code, PE_DBKEY_CODE, &rec), 0);
  EXPECT_EQ(rec.status, PE_STATUS_DONOTUSE);
  EXPECT_EQ(rec.dbid, second);
  // The code-change search the factory makes first is no object search:
  // the code's do-not-use answer reaches the caller as error 509, while
  // codes the restricting database holds (directly or by a change) come.
  EXPECT_EQ(pe_database_search(0, nullptr, PE_TYPE_GEOGCS, PE_DBREC_CHG, &missing_code, PE_DBKEY_OLDCODE, &rec), -1);
  pe_err_t err;
  EXPECT_EQ(pe_factory_geogcs_errext(missing_code, &err), nullptr);
  EXPECT_EQ(err.number, 509);
  for (int present : {4326, 4126}) {
    void* obj = pe_factory_geogcs_errext(present, &err);
    ASSERT_NE(obj, nullptr) << present;
    EXPECT_EQ(pe_object_dbid(obj), second) << present;
    pe_object_del(obj);
  }
  pe_database_close(second);
  EXPECT_EQ(pe_database_info(second, &info), -1);

  // Back ends not built and unknown names fail cleanly.
  const char* missing[] = {"objedit@/nonexistent", "somelib@/nonexistent", "pe_db_other"};
  for (const char* item : missing) {
    ASSERT_EQ(pe_database_name_parse(&request, item, 0, 0), 0);
    pe_err_t err;
    EXPECT_EQ(pe_database_open(&request, &err), -1) << item;
    EXPECT_NE(err.number, 0) << item;
  }

  // Type and kind lists.
  const struct {
    const char* item;
    uint32_t objtypes, rectypes;
  } lists[] = {{"x(objtypes=-prj)", PE_DB_LIST_TYPES, PE_DBREC_ALL},
               {"x(objtypes=all-gcs)", PE_DB_ALL_TYPES & ~1u, PE_DBREC_ALL},
               {"x(rectypes=-syn)", PE_DB_ALL_TYPES, PE_DBREC_OBJ | PE_DBREC_CHG | PE_DBREC_DEP}};
  for (const auto& l : lists) {
    ASSERT_EQ(pe_database_name_parse(&request, l.item, 0, 0), 0) << l.item;
    EXPECT_EQ(request.objtypes, l.objtypes) << l.item;
    EXPECT_EQ(static_cast<uint32_t>(request.rectypes), l.rectypes) << l.item;
  }

  // A user-only database passes over EPSG codes to the next database.
  ASSERT_EQ(pe_database_name_parse(&request, "builtin@users(useronly,language=xx)", 0, 0), 0);
  const int users = pe_database_open(&request, nullptr);
  ASSERT_GT(users, builtin);
  ASSERT_EQ(pe_database_search(0, nullptr, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, &rec), 0);
  EXPECT_EQ(rec.dbid, builtin);
  pe_database_close(users);

  const std::string long_name(300, 'a');
  EXPECT_EQ(pe_database_name_parse(&request, long_name.c_str(), 0, 0), -1);
  EXPECT_EQ(pe_database_name_parse(&request, "", 0, 0), -1);

  // A disabled database is skipped by searches.
  ASSERT_EQ(pe_database_enable(builtin, 0), 0);
  EXPECT_EQ(pe_factory_geogcs(4326), nullptr);
  pe_database_enable(builtin, 1);
  void* gcs = pe_factory_geogcs(4326);
  EXPECT_NE(gcs, nullptr);
  pe_object_del(gcs);
}

// What a caller derives from the factory it keeps while the stamp holds:
// lookups leave it, every change of the list moves it.
TEST(Pe_database, list_stamp_moves_with_every_change_of_the_list) {
  pe_factory_init(nullptr, 0);
  const int builtin = pe_database_id(0);
  uint64_t stamp = pe_database_list_stamp();
  void* gcs = pe_factory_geogcs(4326);
  pe_object_del(gcs);
  EXPECT_EQ(pe_database_list_stamp(), stamp);
  pe_database_info_t request;
  ASSERT_EQ(pe_database_name_parse(&request, "builtin", 0, 0), 0);
  EXPECT_EQ(pe_database_open(&request, nullptr), builtin);
  EXPECT_EQ(pe_database_list_stamp(), stamp) << "a reused handle changes nothing";
  ASSERT_EQ(pe_database_name_parse(&request, "builtin@users(useronly,language=xx)", 0, 0), 0);
  const int users = pe_database_open(&request, nullptr);
  ASSERT_GT(users, builtin);
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"open", [] {}},
      {"disable", [&] { pe_database_enable(builtin, 0); }},
      {"enable", [&] { pe_database_enable(builtin, 1); }},
      {"close", [&] { pe_database_close(users); }},
  };
  for (const auto& c : changes) {
    c.make();
    EXPECT_NE(pe_database_list_stamp(), stamp) << c.change;
    stamp = pe_database_list_stamp();
  }
}

// A writable request for the built-in database was handed its open,
// read-only handle without an error; a request for changes reuses only a
// handle opened for them, so the back end refuses it with 502.
TEST(Pe_database, writable_open_of_builtin_is_refused) {
  pe_factory_init(nullptr, 0);
  const int loaded = pe_database_num_loaded();
  pe_database_info_t request;
  for (const char* item : {"builtin", "builtin@elsewhere", "pe_db_builtin(objtypes=gcs)"}) {
    SCOPED_TRACE(item);
    ASSERT_EQ(pe_database_name_parse(&request, item, 0, static_cast<int>(PE_DBFLAG_WRITE)), 0);
    pe_err_t err;
    EXPECT_EQ(pe_database_open(&request, &err), -1);
    EXPECT_EQ(err.number, 502);
    EXPECT_STREQ(err.message, "Database is read-only");
    EXPECT_EQ(pe_database_num_loaded(), loaded);
  }
  // Read-only requests still reuse the open handle.
  ASSERT_EQ(pe_database_name_parse(&request, "builtin@elsewhere", 0, 0), 0);
  EXPECT_EQ(pe_database_open(&request, nullptr), pe_database_id(0));
  EXPECT_EQ(pe_database_num_loaded(), loaded);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
