/*
 * Feeds text entries to the load and save routines of the object-edit tables and checks both
 * directions. An entry is split into tokens and loaded into a record zeroed beforehand; the record
 * is saved to a temporary file, whose text is compared literally or reduced to one entry and
 * loaded again. A table pairs the routines with a type and a label, so most tests pick a kind by
 * label and go through the same helpers. The zeroing matters because round trips compare records
 * byte for byte.
 */
#include "projection/factory/objedit_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/dbrec.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_f;

// Ties a load routine to its save routine. The type is kept beside them because it does not
// identify the pair: three rows below reuse the geogcs or datum type with different routines, so a
// lookup by type alone would be ambiguous.
struct Kind {
  const char* name;
  uint32_t type;
  pe_db_objedit_load_rtn load;
  pe_db_objedit_save_rtn save;
};

// The names are labels for the test tables and traces, not the keywords of the entries, and must
// be unique because the lookup stops at the first match.
const Kind kinds_[] = {
    {"geogcs", PE_TYPE_GEOGCS, pe_db_objedit_load_geogcs, pe_db_objedit_save_geogcs},
    {"projcs", PE_TYPE_PROJCS, pe_db_objedit_load_projcs, pe_db_objedit_save_projcs},
    {"vertcs", PE_TYPE_VERTCS, pe_db_objedit_load_vertcs, pe_db_objedit_save_vertcs},
    {"geoxyzcs", PE_TYPE_GEOXYZCS, pe_db_objedit_load_geoxyzcs, pe_db_objedit_save_geoxyzcs},
    {"hvcoordsys", PE_TYPE_HVCOORDSYS, pe_db_objedit_load_hvcoordsys, pe_db_objedit_save_hvcoordsys},
    {"datum", PE_TYPE_DATUM, pe_db_objedit_load_datum, pe_db_objedit_save_datum},
    {"vdatum", PE_TYPE_VDATUM, pe_db_objedit_load_vdatum, pe_db_objedit_save_vdatum},
    {"geogtran", PE_TYPE_GEOGTRAN, pe_db_objedit_load_geogtran, pe_db_objedit_save_geogtran},
    {"verttran", PE_TYPE_VERTTRAN, pe_db_objedit_load_verttran, pe_db_objedit_save_verttran},
    {"angunit", PE_TYPE_ANGUNIT, pe_db_objedit_load_angunit, pe_db_objedit_save_angunit},
    {"linunit", PE_TYPE_LINUNIT, pe_db_objedit_load_linunit, pe_db_objedit_save_linunit},
    {"areaunit", PE_TYPE_AREAUNIT, pe_db_objedit_load_areaunit, pe_db_objedit_save_areaunit},
    {"primem", PE_TYPE_PRIMEM, pe_db_objedit_load_primem, pe_db_objedit_save_primem},
    {"spheroid", PE_TYPE_SPHEROID, pe_db_objedit_load_spheroid, pe_db_objedit_save_spheroid},
    {"metadata", PE_TYPE_METADATA, pe_db_objedit_load_metadata, pe_db_objedit_save_metadata},
    {"areainfo", PE_TYPE_AREAINFO, pe_db_objedit_load_areainfo, pe_db_objedit_save_areainfo},
    // The other record kinds, in a table of geogcs (datum for synonyms).
    {"gcs_chg", PE_TYPE_GEOGCS, pe_db_objedit_load_codechange, pe_db_objedit_save_codechange},
    {"gcs_dep", PE_TYPE_GEOGCS, pe_db_objedit_load_deprecated, pe_db_objedit_save_deprecated},
    {"dat_syn", PE_TYPE_DATUM, pe_db_objedit_load_synonym, pe_db_objedit_save_synonym},
};

const Kind& kind_(const std::string& name) {
  for (const Kind& k : kinds_)
    if (name == k.name) return k;
  // ADD_FAILURE does not stop the test, so a valid row still has to be returned. A mistyped label
  // therefore shows up as this failure plus follow-on failures from the geogcs routines.
  ADD_FAILURE() << "no kind " << name;
  return kinds_[0];
}

// Passed to the loaders as the entry's place; the rejected entries must give back this same text
// in the error record's function field.
constexpr const char* kWhere_ = "gcs.txt: 7";

// Returns the loader's own result, 0 on success and -1 on rejection. The error record must not be
// null here, since it is cleared unconditionally.
int load_(const Kind& k, const std::string& entry, pe_db_ff_data_t* element, pe_err_t* err) {
  // Without this, bytes the loader does not write, such as padding or the rest of a text field,
  // would hold leftovers and make equal records differ in same_.
  std::memset(element, 0, sizeof *element);
  pe_err_clear(err);
  pe_str_token_rec tokens;
  pe_str_tokenize(&tokens, entry.c_str(), ",", PE_STR_TOKEN_MAX);
  return k.load(element, k.type, &tokens, kWhere_, err);
}

// The save routines write to a stream, so the text is collected through a temporary file that
// vanishes when it is closed.
std::string save_(const Kind& k, const pe_db_ff_data_t& element, uint32_t options) {
  FILE* f = std::tmpfile();
  k.save(f, &element, k.type, options);
  // Going from writing to reading on one stream requires a repositioning call in between; this one
  // also puts the reader at the first byte.
  std::rewind(f);
  std::string out;
  // The character stays an int until it is tested, so that a byte of 0xFF is not mistaken for EOF.
  // The cast then keeps bytes beyond ASCII, as in \"rd²\", unchanged.
  for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

// The entry of a written text as the database reads it: continued lines
// joined, empty lines skipped.
std::string entry_of_(const std::string& text) {
  // The stream is opened for reading only, so the cast away from const never leads to a write into
  // the caller's string.
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  char line[PE_STR_TOKEN_TEXT_LEN];
  std::string entry;
  // A result of 0 does not end the loop, only a negative one does. Each non-empty line replaces
  // the one before, so the text should hold a single entry. The continued form ends in an empty
  // line, which must not overwrite the entry already found.
  while (pe_str_readline(f, line, sizeof line) >= 0)
    if (line[0] != 0) entry = line;
  std::fclose(f);
  return entry;
}

// Stricter than comparing fields: doubles must match bit for bit, so 0.0 and -0.0 differ, and
// unused bytes count too. It is meaningful only for records filled through load_.
bool same_(const pe_db_ff_data_t& a, const pe_db_ff_data_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every kind of entry is read, written in the one-line form as expected,
// and read back from every form to the same element.
TEST(Pe_db_objedit_entries, round_trips) {
  // The written column is the text saved with options 0. It shows the normal form: \"coordsys\",
  // \"hvdatum\" and \"unit\" come back as GEOGCS, DATUM and LINUNIT, a missing keyword is
  // supplied, 500000 becomes 500000.0, and status 32 becomes the word discontinued. Omitted
  // trailing fields are filled in, so the rod gains three empty texts and a 0. There is no
  // geoxyzcs row, because the code range check turns such entries away, as the rejected table
  // shows.
  const struct {
    const char* kind;
    const char* entry;
    const char* written;
  } cases[] = {
      {"geogcs", "coordsys,204001,My GCS,6326,8901,9102", "GEOGCS, 204001, \"My GCS\", 6326, 8901, 9102\n"},
      // Items in any order: the unit after the parameters, which go to their slots.
      {"projcs", "projcs, 202001, \"My TM\", 4326, 43006, 100001, 500000, 100003, 0.9996, 9001, 100010, 9",
       "PROJCS, 202001, \"My TM\", 4326, 43006, 9001, 100001, 500000.0, 100010, 9.0, 100003, 0.9996\n"},
      {"vertcs", "VERTCS, 205601, \"My height\", 5103, 100007, -1, 9001, 100006, 0",
       "VERTCS, 205601, \"My height\", 5103, 9001, 100006, 0.0, 100007, -1.0\n"},
      {"hvcoordsys", "207401, \"Both\", 4326, 5703", "HVCOORDSYS, 207401, \"Both\", 4326, 5703\n"},
      {"hvcoordsys", "207402, \"Only vertical\", 0, 5703", "HVCOORDSYS, 207402, \"Only vertical\", 0, 5703\n"},
      {"datum", "hvdatum, 206001, \"My datum\", 7030", "DATUM, 206001, \"My datum\", 7030\n"},
      {"vdatum", "VDATUM, 205101, 'My vdatum'", "VDATUM, 205101, \"My vdatum\"\n"},
      {"geogtran", "GEOGTRAN, 208001, \"My shift\", 4326, 4269, 9603, 100040, 1.5, 100042, -2, 100041, 0.25",
       "GEOGTRAN, 208001, \"My shift\", 4326, 4269, 9603, 100040, 1.5, 100041, 0.25, 100042, -2.0\n"},
      // A second dataset replaces the first; the dataset pair comes last.
      {"geogtran", "GEOGTRAN, 208002, \"Grid\", 4326, 4269, 9615, 100047, first.gsb, 100047, second.gsb",
       "GEOGTRAN, 208002, \"Grid\", 4326, 4269, 9615, 100047, second.gsb\n"},
      {"verttran", "VERTTRAN, 210001, \"Offset\", 0, 5703, 5714, 129616, 100060, 2.5",
       "VERTTRAN, 210001, \"Offset\", 0, 5703, 5714, 129616, 100060, 2.5\n"},
      {"angunit", "ANGUNIT, 209101, \"Grad\", 0.015707963267949, \"Grad\", \"Grads\", gr",
       "ANGUNIT, 209101, \"Grad\", 0.015707963267949, \"Grad\", \"Grads\", gr\n"},
      // A bare text holding a comma is quoted, or it would read back as two fields.
      {"angunit", "ANGUNIT, 209102, \"Odd\", 1, \"Odd\", \"Odds\", \"a,b\"",
       "ANGUNIT, 209102, \"Odd\", 1.0, \"Odd\", \"Odds\", \"a,b\"\n"},
      {"linunit", "unit, 209001, \"Rod\", 5.0292", "LINUNIT, 209001, \"Rod\", 5.0292, \"\", \"\", \"\", 0\n"},
      {"areaunit", "AREAUNIT, 209401, \"Square rod\", 25.29285264, \"Square rod\", \"Square rods\", \"rd²\", 209001",
       "AREAUNIT, 209401, \"Square rod\", 25.29285264, \"Square rod\", \"Square rods\", \"rd²\", 209001\n"},
      {"primem", "PRIMEM, 208901, \"Edge\", 180", "PRIMEM, 208901, \"Edge\", 180.0\n"},
      {"spheroid", "SPHEROID, 207001, \"Ball\", 6371000, 0", "SPHEROID, 207001, \"Ball\", 6371000.0, 0.0\n"},
      {"spheroid", "SPHEROID, 207002, \"Flat\", 6378137, 298.257223563",
       "SPHEROID, 207002, \"Flat\", 6378137.0, 298.257223563\n"},
      {"metadata", "METADATA, 204001, geogcs, \"My GCS\", -180, -90, 180, 90, 0, 0.0174532925199433, 999, 1262",
       "METADATA, 204001, geogcs, \"My GCS\", -180.0, -90.0, 180.0, 90.0, 0.0, 0.0174532925199433, 999.0, 1262\n"},
      {"areainfo", "AREAINFO, 204001, geogcs, \"World\", \"Europe/Wide\"",
       "AREAINFO, 204001, \"geogcs\", \"World\", \"Europe/Wide\"\n"},
      {"gcs_chg", "4267, 4269", "GEOGCS,   4267, 4269\n"},
      {"gcs_dep", "GEOGCS, 4267, 32", "GEOGCS, 4267, discontinued\n"},
      {"dat_syn", "DATUM, \"WGS84\", \"D_WGS_1984\", true", "DATUM, \"WGS84\", \"D_WGS_1984\", TRUE, \"\"\n"},
      {"dat_syn", "\"WGS 1984\", D_WGS_1984, False, EPSG",
       "DATUM, \"WGS 1984\", \"D_WGS_1984\", FALSE, \"EPSG\"\n"},
  };
  // Options 0 is not listed, as that form is pinned by the exact text. The forms without names
  // drop the leading keyword, so reading them back also proves that the loader can do without it.
  const uint32_t forms[] = {PE_OBJEDIT_ML, PE_OBJEDIT_NONAME, PE_OBJEDIT_ML | PE_OBJEDIT_NONAME, PE_OBJEDIT_MACRO,
                            PE_OBJEDIT_MACRO | PE_OBJEDIT_ML};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.entry);
    const Kind& k = kind_(c.kind);
    pe_db_ff_data_t first, again;
    pe_err_t err;
    // An ASSERT leaves the whole test, so a row that does not load also keeps the later rows from
    // running; going on would compare a meaningless record.
    ASSERT_EQ(load_(k, c.entry, &first, &err), 0) << err.message;
    // The return value alone would not reveal a report left behind by a successful load, so the
    // record must still be as cleared.
    EXPECT_EQ(err.number, 0) << err.message;
    EXPECT_EQ(save_(k, first, 0), c.written);
    for (uint32_t options : forms) {
      SCOPED_TRACE(options);
      const std::string text = save_(k, first, options);
      // The second record is zeroed again inside load_ for each form, so a field lost by one form
      // cannot be masked by the value read from the previous one.
      ASSERT_EQ(load_(k, entry_of_(text), &again, &err), 0) << text << err.message;
      EXPECT_TRUE(same_(first, again)) << text;
    }
  }
}

TEST(Pe_db_objedit_entries, stored_fields) {
  pe_db_ff_data_t e;
  pe_err_t err;
  ASSERT_EQ(load_(kind_("spheroid"), "207002, \"Flat\", 6378137, 298.257223563", &e, &err), 0);
  EXPECT_EQ(pe_dbdata_get_int(e.data, PE_DBREC_CODE), 207002);
  EXPECT_STREQ(e.name, "Flat");
  // The entry gives the inverse flattening, but the record holds the flattening itself:
  // 298.257223563 is stored as about 0.00335281. Saving has to invert it again, which the round
  // trip of this same entry covers.
  EXPECT_DOUBLE_EQ(pe_dbdata_get_double(e.data, PE_DBREC_SPHEROID_FLATTENING), wgs84_f);

  ASSERT_EQ(load_(kind_("projcs"), "202001, p, 4326, 43006, 9001, 100010, 9", &e, &err), 0);
  EXPECT_EQ(pe_dbdata_get_int(e.data, PE_DBREC_PROJCS_UNIT), 9001);
  // The only parameter given still lands in slot 2, so the slot follows from the parameter's code
  // and not from its position in the entry. This is also why the round trip writes 100010 between
  // 100001 and 100003.
  EXPECT_EQ(pe_dbdata_parm_code(e.data, PE_DBREC_PROJCS_PARMS, 2), 100010);
  EXPECT_EQ(pe_dbdata_parm_value(e.data, PE_DBREC_PROJCS_PARMS, 2), 9.0);

  // Names keep 79 characters.
  const std::string long_name(100, 'n');
  // An overlong name is cut and the entry still loads: 100 letters go in and 79 remain. An
  // alternative name in a synonym entry is treated differently, as 80 characters there are
  // rejected with error 133.
  ASSERT_EQ(load_(kind_("vdatum"), "205101, " + long_name, &e, &err), 0);
  EXPECT_EQ(std::string(e.name), long_name.substr(0, 79));

  // The single letter T counts as true and is stored as 1. The authority is cut without an error,
  // the 26 letters leaving the first 15, A to O.
  ASSERT_EQ(load_(kind_("dat_syn"), "alias, D_WGS_1984, T, ABCDEFGHIJKLMNOPQRSTUVWXYZ", &e, &err), 0);
  EXPECT_EQ(pe_dbdata_get_int(e.data, PE_DBREC_SYN_FLAG), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(e.data + PE_DBREC_SYN_AUTHORITY), "ABCDEFGHIJKLMNO");
}

// The continued form: one field, or one pair, per line.
TEST(Pe_db_objedit_entries, continued_form) {
  pe_db_ff_data_t e;
  pe_err_t err;
  ASSERT_EQ(load_(kind_("geogtran"), "208001, \"g\", 4326, 4269, 9603, 100040, 1.5, 100041, 2", &e, &err), 0);
  // The keyword and code share the first line, each further line is indented by three spaces, and
  // a backslash ends every line but the last. The closing empty line separates entries. A
  // parameter stays beside its value, as in 100040, 1.5.
  EXPECT_EQ(save_(kind_("geogtran"), e, PE_OBJEDIT_ML),
            "GEOGTRAN, 208001, \\\n   \"g\", \\\n   4326, \\\n   4269, \\\n   9603, \\\n   100040, 1.5, \\\n"
            "   100041, 2.0\n\n");
  EXPECT_EQ(save_(kind_("geogtran"), e, PE_OBJEDIT_ML | PE_OBJEDIT_NONAME),
            "208001, \\\n   \"g\", \\\n   4326, \\\n   4269, \\\n   9603, \\\n   100040, 1.5, \\\n"
            "   100041, 2.0\n\n");
  ASSERT_EQ(load_(kind_("metadata"), "204001, geogcs, m, -10, -20, 10, 20, 0, 1, 5, 7", &e, &err), 0);
  // The four bounds are written as two pairs, -10 with -20 and 10 with 20, while the remaining
  // numbers get a line each.
  EXPECT_EQ(save_(kind_("metadata"), e, PE_OBJEDIT_ML),
            "METADATA, 204001, \\\n   geogcs, \\\n   \"m\", \\\n   -10.0, -20.0, \\\n   10.0, 20.0, \\\n   0.0, \\\n"
            "   1.0, \\\n   5.0, \\\n   7\n\n");
  // The angular unit's abbreviation is quoted only here.
  ASSERT_EQ(load_(kind_("angunit"), "209101, g, 1, d, p, gr", &e, &err), 0);
  EXPECT_EQ(save_(kind_("angunit"), e, PE_OBJEDIT_ML),
            "ANGUNIT, 209101, \\\n   \"g\", \\\n   1.0, \\\n   \"d\", \\\n   \"p\", \\\n   \"gr\"\n\n");
  // Code changes and deprecations stay on one line.
  ASSERT_EQ(load_(kind_("gcs_chg"), "4267, 4269", &e, &err), 0);
  // The two leading spaces belong to the pair and not to the keyword: with names the text is
  // \"GEOGCS, \" followed by the same two spaces, which gives the three seen in the round trip.
  EXPECT_EQ(save_(kind_("gcs_chg"), e, PE_OBJEDIT_ML | PE_OBJEDIT_NONAME), "  4267, 4269\n");
}

// Codes that have definition-string names are written as those names.
TEST(Pe_db_objedit_entries, macro_names) {
  pe_db_ff_data_t e, again;
  pe_err_t err;
  ASSERT_EQ(load_(kind_("projcs"), "202001, p, 4326, 43006, 9001, 100001, 1", &e, &err), 0);
  // Codes that refer to other objects turn into names, 9001 into PE_U_METER for example, while the
  // entry's own code 202001 stays a number.
  const std::string text = save_(kind_("projcs"), e, PE_OBJEDIT_MACRO);
  EXPECT_EQ(text, "PROJCS, 202001, \"p\", PE_GCS_WGS_1984, PE_PRJ_TRANSVERSE_MERCATOR, PE_U_METER, "
                  "PE_PAR_FALSE_EASTING, 1.0\n");
  ASSERT_EQ(load_(kind_("projcs"), entry_of_(text), &again, &err), 0) << err.message;
  // Equality shows that the names are resolved to codes on loading, so the record keeps no trace
  // of how the entry was spelled.
  EXPECT_TRUE(same_(e, again));
}

// A synonym whose alternative name is the table's type name keeps its
// keyword even without names, so it does not read back shifted.
TEST(Pe_db_objedit_entries, synonym_named_like_the_type) {
  pe_db_ff_data_t e, again;
  pe_err_t err;
  // The first DATUM is taken as the keyword and the second as the alternative name. Written
  // without the keyword, the name would be taken for it on reading, and D_WGS_1984 would move into
  // the name's place.
  ASSERT_EQ(load_(kind_("dat_syn"), "DATUM, datum, D_WGS_1984, TRUE, EPSG", &e, &err), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(e.data), "datum");
  const std::string text = save_(kind_("dat_syn"), e, PE_OBJEDIT_NONAME);
  EXPECT_EQ(text, "DATUM, \"datum\", \"D_WGS_1984\", TRUE, \"EPSG\"\n");
  ASSERT_EQ(load_(kind_("dat_syn"), entry_of_(text), &again, &err), 0);
  EXPECT_TRUE(same_(e, again));
  // The counterpart: a name that cannot be confused with the keyword lets the option take effect.
  // The omitted authority is written as an empty text.
  ASSERT_EQ(load_(kind_("dat_syn"), "other, D_WGS_1984, TRUE", &e, &err), 0);
  EXPECT_EQ(save_(kind_("dat_syn"), e, PE_OBJEDIT_NONAME), "\"other\", \"D_WGS_1984\", TRUE, \"\"\n");
}

// Rejected entries: the first report of the highest severity, with the
// entry's place as the function name.
TEST(Pe_db_objedit_entries, rejected) {
  // Built before the table, which keeps only a pointer into it, so the string has to outlive the
  // loop over the rows.
  const std::string long_synonym = std::string(80, 'x') + ", b, TRUE";
  // Most rows spoil one field of an otherwise good entry. For the angular unit of a geogcs, 9001
  // gives 124 because it is a unit of another type, while 6326 gives 211 because it is not a unit.
  // Similar mistakes may have numbers of their own per kind: a parameter without a value gives 116
  // in projcs and 109 in geogtran, where the reported count is that of complete pairs. The nan
  // rows matter because a plain comparison with a limit is false for NaN.
  const struct {
    const char* kind;
    const char* entry;
    int number;
    // The two vertcs rows with severity 2 still expect the load to return -1, so a lower severity
    // does not mean the entry is accepted.
    int severity;
    // An empty text means the message is not compared; the number and severity still are.
    const char* message;
  } cases[] = {
      {"angunit", "209101, \"Grad\", 0.0157, \"Grad\"", 103, 4,
       "Invalid token/keyword count for object in objedit entry: 3"},
      {"angunit", "ANGUNIT, 209101, \"Grad\", 0.0157, \"Grad\"", 103, 4,
       "Invalid token/keyword count for object in objedit entry: 5"},
      {"geogcs", "9001, x, 6326, 8901, 9102", 101, 4, "Code value in objedit entry is out of range: 9001"},
      {"geogcs", "204001, x, 8901, 8901, 9102", 206, 4, "Invalid datum factory code: 8901"},
      {"geogcs", "204001, x, 6326, 6326, 9102", 213, 4, "Invalid prime meridian factory code: 6326"},
      {"geogcs", "204001, x, 6326, 8901, 9001", 124, 4, "Wrong unit type in objedit entry: 9001"},
      {"geogcs", "204001, x, 6326, 8901, 6326", 211, 4, "Invalid angular unit factory code: 6326"},
      {"projcs", "9001, p, 4326, 43006, 9001", 101, 4, "Code value in objedit entry is out of range: 9001"},
      {"projcs", "202001, p, 9001, 43006, 9001", 203, 4, "Invalid geographic CS factory code: 9001"},
      {"projcs", "202001, p, 4326, 12345, 9001", 217, 4, "Invalid projection factory code: 12345"},
      {"projcs", "202001, p, 4326, 43006, 9102", 124, 4, "Wrong unit type in objedit entry: 9102"},
      {"projcs", "202001, p, 4326, 43006, 9001, 100001, 0, 9002", 130, 4, "Duplicate unit in objedit entry: 9002"},
      {"projcs", "202001, p, 4326, 43006, 9001, 100001", 116, 4,
       "Missing value for parameter in objedit entry: 100001"},
      {"projcs", "202001, p, 4326, 43006, 9001, 100099, 1", 218, 4, "Invalid parameter factory code: 100099"},
      {"projcs", "202001, p, 4326, 43006, 9001, 100040, 1", 110, 4,
       "Invalid parameter code for object in objedit entry: 100040"},
      {"projcs", "202001, p, 4326, 43006, 9001, 100001, 1, 100001, 2", 107, 4,
       "Duplicate parameter code in objedit entry: 100001"},
      {"projcs", "202001, p, 4326, 43006, 100001, 0", 121, 4, "Missing unit token/keyword in objedit entry"},
      {"vertcs", "205601, h, 9001, 9001, 100006, 0, 100007, 1", 208, 4,
       "Invalid datum or vertical datum factory code: 9001"},
      {"vertcs", "205601, h, 5103, 9001, 100001, 0", 110, 4,
       "Invalid parameter code for object in objedit entry: 100001"},
      {"vertcs", "205601, h, 5103, 100006, 0, 100007, 1", 121, 4, "Missing unit token/keyword in objedit entry"},
      {"vertcs", "205601, h, 5103, 9001, 100007, 1", 120, 2, "Missing vertical shift parameter in objedit entry"},
      {"vertcs", "205601, h, 5103, 9001, 100006, 0", 119, 2, "Missing direction parameter in objedit entry"},
      // No code range holds geocentric systems.
      {"geoxyzcs", "204001, x, 4326, 9001", 101, 4, "Code value in objedit entry is out of range: 204001"},
      {"geoxyzcs", "204001, x, 4326, 9102", 101, 4, "Code value in objedit entry is out of range: 204001"},
      {"hvcoordsys", "207401, b, 8901, 5703", 219, 4, "Invalid coordinate system factory code: 8901"},
      {"hvcoordsys", "207401, b, 4326, 9001", 205, 4, "Invalid vertical CS factory code: 9001"},
      {"hvcoordsys", "207401, b, 0, 0", 122, 4, "Missing coordsys and vertcs in objedit entry"},
      {"datum", "206001, d, 6326", 214, 4, "Invalid spheroid factory code: 6326"},
      {"geogtran", "208001, g, 4326, 4269, 9603, 100040", 109, 4, "Invalid parameter count in objedit entry: 0"},
      {"geogtran", "GEOGTRAN, 208001, g, 4326, 4269, 9603, 100040, 1, 100041", 109, 4,
       "Invalid parameter count in objedit entry: 1"},
      {"geogtran", "208001, g, 4326, 9001, 9603", 203, 4, "Invalid geographic CS factory code: 9001"},
      {"geogtran", "208001, g, 4326, 4269, 43006", 215, 4, "Invalid method factory code: 43006"},
      {"geogtran", "208001, g, 4326, 4269, 9603, 100001, 1", 110, 4,
       "Invalid parameter code for object in objedit entry: 100001"},
      {"geogtran", "208001, g, 4326, 4269, 9603, 100040, 1, 100040, 2", 128, 4,
       "Duplicate parameter code in objedit entry: 100040"},
      {"verttran", "210001, v, 8901, 5703, 5714, 129616", 219, 4, "Invalid coordinate system factory code: 8901"},
      {"verttran", "210001, v, 0, 9001, 5714, 129616", 220, 4, "Invalid vertcs1 factory code: 9001"},
      {"verttran", "210001, v, 0, 5703, 9001, 129616", 221, 4, "Invalid vertcs2 factory code: 9001"},
      {"verttran", "210001, v, 0, 5703, 5714, 9603", 222, 4, "Invalid vtmethod factory code: 9603"},
      {"verttran", "210001, v, 0, 5703, 5714, 129661", 123, 4, "Missing coordsys in verttran entry"},
      {"verttran", "210001, v, 32633, 5703, 5714, 129661", 115, 4, "Invalid coordsys type for vtmethod: 129661"},
      {"verttran", "210001, v, 0, 5703, 5714, 129616, 100060", 109, 4,
       "Invalid parameter count in objedit entry: 0"},
      {"linunit", "209001, r, 0", 113, 4, "Unit factor in objedit entry is <= 0: 0"},
      {"linunit", "209001, r, nan", 113, 4, "Unit factor in objedit entry is <= 0: nan"},
      {"linunit", "209001, r, 1, a, b, c, 9001", 124, 4, "Wrong unit type in objedit entry: 9001"},
      {"areaunit", "209401, a, 1, \"\", \"\", \"\", 9102", 124, 4, "Wrong unit type in objedit entry: 9102"},
      {"primem", "208901, p, 180.5", 114, 4, "Longitude in objedit entry is < -180 or > 180: 180.5"},
      {"primem", "208901, p, -nan", 114, 4, "Longitude in objedit entry is < -180 or > 180: -nan"},
      {"spheroid", "207001, s, 0, 300", 111, 4, "Semi-major axis in objedit entry is <= 0: 0"},
      {"spheroid", "207001, s, inf, 300", 111, 4, "Semi-major axis in objedit entry is <= 0: inf"},
      {"spheroid", "207001, s, 6378137, 0.5", 112, 4,
       "Flattening inverse in objedit entry is not 0 and is < 1: 0.5"},
      {"metadata", "204001, nothing, n, 0, 0, 0, 0, 0, 0, 0, 0", 104, 4,
       "Invalid object name in objedit entry: nothing"},
      {"metadata", "204001, projcs, n, 0, 0, 0, 0, 0, 0, 0, 0", 101, 4,
       "Code value in objedit entry is out of range: 204001"},
      {"areainfo", "206001, datum, a, f", 115, 4, "Invalid coordsys type for vtmethod: datum"},
      {"gcs_chg", "4267, 9001", 101, 4, "Code value in objedit entry is out of range: 9001"},
      {"gcs_dep", "4267, bogus", 134, 4, "Invalid status: bogus"},
      {"gcs_dep", "4267, 0", 134, 4, "Invalid status: 0"},
      {"dat_syn", "a, b", 103, 4, "Invalid token/keyword count for object in objedit entry: 1"},
      {"dat_syn", long_synonym.c_str(), 133, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.entry);
    pe_db_ff_data_t e;
    pe_err_t err;
    // EXPECT is used throughout the loop so that one wrong row does not hide the results of the
    // others.
    EXPECT_EQ(load_(kind_(c.kind), c.entry, &e, &err), -1);
    EXPECT_EQ(err.number, c.number);
    EXPECT_EQ(err.severity, c.severity);
    EXPECT_EQ(err.errclass, PE_ERR_CLASS_OBJEDIT);
    if (*c.message != 0) {
      EXPECT_STREQ(err.message, c.message);
    }
    EXPECT_STREQ(err.function, kWhere_);
  }
}

TEST(Pe_db_objedit_entries, null_arguments) {
  pe_db_ff_data_t e{};
  pe_str_token_rec tokens;
  // A single field is too few for every kind in the table, which the last load below relies on.
  pe_str_tokenize(&tokens, "204001", ",", 0);
  for (const Kind& k : kinds_) {
    SCOPED_TRACE(k.name);
    // The error record is null as well, so the loaders must report failure through the return
    // value alone. Calling k.load directly is necessary, because load_ would write through both
    // pointers first.
    EXPECT_EQ(k.load(nullptr, k.type, &tokens, kWhere_, nullptr), -1);
    EXPECT_EQ(k.load(&e, k.type, nullptr, kWhere_, nullptr), -1);
    // There is no result to check; the call only has to return without using the null stream.
    k.save(nullptr, &e, k.type, 0);
    EXPECT_EQ(k.load(&e, k.type, &tokens, nullptr, nullptr), -1);  // too few fields, no place, no record
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
