/*
 * Finds the transformations, single or chained in pairs, that lead from one coordinate system to
 * another, ranks them and applies them to points. A search gathers candidates from the databases
 * and from .gtf files, drops those that fail the flags, the end names or the area of interest, and
 * clones the survivors into entries, which are then scaled, sorted and cut to the caller's limit.
 * Candidates are owned by the query and entries own their clones, so the two are freed apart.
 * Lists end with an entry of zero steps, which the list deleters rely on. The sort flags are kept
 * per thread and are set just before each sort.
 */
#include "projection/factory/gtlist.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/conversions/geog_geog.h"
#include "projection/core/object_types.h"
#include "projection/factory/codes.h"
#include "projection/factory/database.h"
#include "projection/factory/dbrec.h"
#include "projection/factory/factory.h"
#include "projection/objects/angunit.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/support/memory.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// pe_geogcs_name is given no buffer length, so each buffer of this size has to hold the longest
// name it can write.
constexpr int kName_len_ = 80;
constexpr int kFile_max_ = 3071;
constexpr int kNull_method_ = 109600;

// Copies of a candidate share the geogtran pointer, and there is no destructor: gtlist_ deletes
// the transformations of q.candidates once, after the entries are made. result stays
// PE_GCS_EXTENT_INVALID when the query has no area, which add_chain_ reads as "no extent known".
struct Candidate_ {
  pe_geogtran_t* geogtran = nullptr;
  pe_gcs_extent_t pieces[2] = {};  // intersection with the area of interest
  pe_gcs_extent_t own = {};        // the transformation's extent
  bool has_metadata = false;
  int result = PE_GCS_EXTENT_INVALID;
  int code = 0;
  double accuracy = 999.0;
  char name1[kName_len_] = "";
  char name2[kName_len_] = "";
};

using Gtlist_entry_ = pe_gtlist_extended_entry_t;
using Step_ = pe_gtlist_extended_gts_t;

// The sort order of this thread's query, for the comparison routine (which
// the sort calls without a context).
thread_local int sort_flags_ = 0;

// An absolute tolerance, used so that rounding noise in accuracies and percentages does not decide
// the sort before the later keys are looked at.
bool same_(double a, double b) { return std::fabs(a - b) <= Common::negligible; }

bool empty_name_(const char* s) { return s == nullptr || s[0] == '\0'; }
bool eq_ci_(const char* a, const char* b) { return pe_strcmp_i(a, b) == 0; }

// The geographic CS a coordinate system stands for; false for another type.
bool geogcs_of_(const void* cs, const pe_geogcs_t** out) {
  *out = nullptr;
  // A missing system is allowed and gives true with *out null; false is kept for an object of a
  // wrong type or a projected system without a geographic one. Callers therefore have to test both
  // the result and the pointer.
  if (cs == nullptr) return true;
  const int type = pe_object_type(cs);
  if (type == PE_TYPE_GEOGCS) {
    *out = static_cast<const pe_geogcs_t*>(cs);
    return true;
  }
  if (type == PE_TYPE_PROJCS) {
    *out = pe_projcs_geogcs(static_cast<const pe_projcs_t*>(cs));
    return *out != nullptr;
  }
  return false;
}

// The extent of a coordinate system: its metadata's, else that of the
// metadata record of its code.
bool cs_extent_(const void* cs, pe_gcs_extent_t* out) {
  if (cs == nullptr) return false;
  const int type = pe_object_type(cs);
  // Any type other than PE_TYPE_GEOGCS is cast to a projected system here, so geogcs_of_ must have
  // accepted cs beforehand, as gtlist_ makes sure.
  const pe_metadata_t* md = type == PE_TYPE_GEOGCS ? pe_geogcs_metadata(static_cast<const pe_geogcs_t*>(cs))
                                                   : pe_projcs_metadata(static_cast<const pe_projcs_t*>(cs));
  if (md != nullptr) {
    pe_metadata_gcs_extent(md, out);
    return true;
  }
  const int code = pe_object_code(cs);
  // Without a positive code there is no record to look up, and the system counts as having no
  // known extent.
  if (code <= 0) return false;
  pe_metadata_t* found = pe_factory_metadata(type, code);
  if (found == nullptr) return false;
  pe_metadata_gcs_extent(found, out);
  // The looked-up metadata is owned here, unlike the system's own metadata above, so it is deleted
  // once its extent is copied out.
  pe_metadata_del(found);
  return true;
}

// Intersects a with b into a; false when nothing is left. Two pieces across
// the antimeridian become one band around the globe.
bool narrow_(pe_gcs_extent_t* a, const pe_gcs_extent_t* b) {
  pe_gcs_extent_t r[2];
  const int result = pe_gcs_extent_intersect(a, b, r);
  if (result == PE_GCS_EXTENT_TWO_BOXES) {
    // factor converts the extent's unit to radians, so for degrees (about 0.0174533) half_turn is
    // 180 and the band runs from -180 to 180. Latitudes take the span of both pieces: 10 to 40 and
    // 20 to 50 give 10 to 50. The band is wider than the true intersection, which keeps the area a
    // single box for the later tests.
    const double half_turn = Common::pi / a->factor;
    a->llon = -half_turn;
    a->rlon = half_turn;
    a->slat = std::fmin(r[0].slat, r[1].slat);
    a->nlat = std::fmax(r[0].nlat, r[1].nlat);
    return true;
  }
  if (result == PE_GCS_EXTENT_ONE_BOX || result == PE_GCS_EXTENT_INSIDE) {
    *a = r[0];
    return true;
  }
  return false;
}

// Both pieces are added because an intersection can be split in two. The result is an area, which
// gtlist_ later turns into a percentage.
double pieces_area_(const pe_gcs_extent_t pieces[2]) {
  return pe_gcs_extent_area_wgs1984(&pieces[0]) + pe_gcs_extent_area_wgs1984(&pieces[1]);
}

// State of one search, passed as the context pointer of the directory walk. name1 and name2 point
// into local buffers of gtlist_, so a query must not outlive that call. When has_area is false,
// offer_ makes no extent test at all.
struct Query_ {
  const char* name1;  // null for a missing side
  const char* name2;
  int max_steps;
  int flags;
  bool has_area;
  pe_gcs_extent_t area;
  std::vector<Candidate_> candidates;  // newest first once reversed
};

// Frees the steps but not the entry itself, which may be an element of an array. Clearing the
// pointer makes a second call on the same entry do nothing.
void free_steps_(Gtlist_entry_* entry) {
  if (entry == nullptr || entry->entries == nullptr) return;
  for (int i = 0; i < entry->steps; ++i) pe_geogtran_del(entry->entries[i].geogtran);
  pe_memdealloc(entry->entries);
  entry->entries = nullptr;
}

// Offers one transformation; takes it over.
void offer_(Query_* q, pe_geogtran_t* gt, int code) {
  Candidate_ c;
  c.geogtran = gt;
  c.code = code;
  pe_geogcs_name(pe_geogtran_geogcs1(gt), c.name1);
  pe_geogcs_name(pe_geogtran_geogcs2(gt), c.name2);
  bool keep = (pe_geogtran_status(gt) & (PE_STATUS_CODECHANGE | PE_STATUS_DEAD)) == 0;
  // Transformations with a changed code or a dead status are dropped in any case; unusable ones
  // only when the caller sets PE_GTLIST_OPTS_USABLE.
  if (keep && (q->flags & PE_GTLIST_OPTS_USABLE) != 0) keep = pe_geogtran_usable(gt) != 0;
  auto touches = [&](const char* n) { return std::strcmp(n, c.name1) == 0 || std::strcmp(n, c.name2) == 0; };
  // Either end may match, since a transformation can be run in both directions. A single step must
  // touch both named systems. For a chain one of them is enough, because a second candidate can
  // supply the other: going from A to C, both A to B and B to C are kept.
  if (keep && q->max_steps == 1) {
    if (q->name1 != nullptr && !touches(q->name1)) keep = false;
    if (q->name2 != nullptr && !touches(q->name2)) keep = false;
  } else if (keep) {
    keep = (q->name1 != nullptr && touches(q->name1)) || (q->name2 != nullptr && touches(q->name2));
  }
  // The metadata lookup comes after the status and name tests, so it is done only for candidates
  // that passed them. Transformations from files arrive with code 0 and skip it. If attaching
  // fails, the metadata is still ours to delete.
  if (keep && code > 0) {
    pe_metadata_t* md = pe_factory_metadata(PE_TYPE_GEOGTRAN, code);
    if (md != nullptr && pe_geogtran_metadata_set(gt, md) == nullptr) pe_metadata_del(md);
  }
  if (keep) {
    // Read back from the transformation, so that metadata it already carried, as one parsed from a
    // file may, counts as well as metadata just attached.
    const pe_metadata_t* md = pe_geogtran_metadata(gt);
    c.has_metadata = md != nullptr;
    if (md != nullptr) pe_metadata_gcs_extent(md, &c.own);
    c.accuracy = pe_metadata_accuracy(md);
    if (q->has_area) {
      c.result = pe_gcs_extent_intersect(&q->area, &c.own, c.pieces);
      if (c.result == PE_GCS_EXTENT_DISJOINT) keep = false;
      // Both results mean that the candidate covers only part of the area of interest. It is then
      // kept only with PE_GTLIST_OPTS_PARTIAL, and PE_GTLIST_OPTS_NO_PARTIAL_GRID takes the three
      // methods below out again.
      if (c.result == PE_GCS_EXTENT_TWO_BOXES || c.result == PE_GCS_EXTENT_ONE_BOX) {
        if ((q->flags & PE_GTLIST_OPTS_PARTIAL) == 0) {
          keep = false;
        } else if ((q->flags & PE_GTLIST_OPTS_NO_PARTIAL_GRID) != 0) {
          const int method = pe_method_code(pe_geogtran_method(gt));
          if (method == 9613 || method == 9615 || method == 109613) keep = false;
        }
      }
    }
  }
  if (!keep) {
    pe_geogtran_del(gt);
    return;
  }
  try {
    q->candidates.push_back(c);
  } catch (const std::bad_alloc&) {
    // The candidate never reached the vector, so the cleanup in gtlist_ would miss it. It is
    // deleted here before the exception goes on.
    pe_geogtran_del(gt);
    throw;
  }
}

// Walks the databases by position until pe_database_id gives a negative id. A record that cannot
// be read or assembled is passed over and its error dropped, so one bad record does not end the
// search.
void offer_databases_(Query_* q) {
  for (int n = 0;; ++n) {
    const int id = pe_database_id(n);
    if (id < 0) break;
    const int count = pe_database_count(id, nullptr, PE_TYPE_GEOGTRAN, PE_DBREC_OBJ);
    for (int i = 0; i < count; ++i) {
      pe_dbrec_t rec;
      std::memset(&rec, 0, sizeof rec);
      if (pe_database_index(id, PE_TYPE_GEOGTRAN, PE_DBREC_OBJ, i, &rec) != 0) continue;
      pe_err_t err;
      std::memset(&err, 0, sizeof err);
      void* obj = pe_factory_create_obj_by_type(PE_TYPE_GEOGTRAN, &rec, &err);
      if (obj == nullptr) continue;
      if (pe_object_type(obj) != PE_TYPE_GEOGTRAN) {
        pe_object_del(obj);
        continue;
      }
      offer_(q, static_cast<pe_geogtran_t*>(obj), pe_dbrec_get_int(&rec, PE_DBREC_CODE));
    }
  }
}

// Callback of the directory walk, with the query as context. It returns 0 on every path, so a file
// that cannot be opened or parsed merely adds no candidate.
int offer_file_(void* context, const pe_uchar* upath) {
  auto* q = static_cast<Query_*>(context);
  char path[768];
  if (pe_str_uni_to_utf8(path, upath, static_cast<int>(sizeof path)) < 0) return 0;
  FILE* f = pe_path_fopen(path, "rb");
  if (f == nullptr) return 0;
  char text[kFile_max_ + 1];
  // At most 3071 bytes are read, leaving one byte of the buffer for the terminator; a longer file
  // is parsed from its beginning only.
  const size_t length = std::fread(text, 1, kFile_max_, f);
  std::fclose(f);
  text[length] = '\0';
  const char* start = text;
  // The definition may start at offset 22 instead of at the beginning. The length test comes first
  // so that only bytes actually read are compared.
  if (length > 22 && pe_strncmp_ci(text + 22, "geogtran", 8) == 0) start = text + 22;
  pe_geogtran_t* gt = pe_geogtran_from_string(start);
  if (gt != nullptr) offer_(q, gt, 0);
  return 0;
}

// Adds an entry of one or two steps (cloned transformations); false when
// memory runs out.
bool add_entry_(std::vector<Gtlist_entry_>* out, const Candidate_* c, int dc, const Candidate_* d, int dd, int mode,
                double accuracy, double value) {
  Gtlist_entry_ e{};
  e.steps = d != nullptr ? 2 : 1;
  e.intersect = mode;
  e.accuracy = accuracy;
  e.percent = value;
  e.entries = static_cast<Step_*>(pe_memalloc(sizeof(Step_) * e.steps));
  if (e.entries == nullptr) return false;
  // Steps are cloned because one candidate can serve several entries and gtlist_ deletes the
  // originals afterwards.
  e.entries[0] = {pe_geogtran_clone(c->geogtran), dc};
  if (d != nullptr) e.entries[1] = {pe_geogtran_clone(d->geogtran), dd};
  for (int i = 0; i < e.steps; ++i) {
    if (e.entries[i].geogtran == nullptr) {
      free_steps_(&e);
      return false;
    }
  }
  try {
    out->push_back(e);
  } catch (const std::bad_alloc&) {
    free_steps_(&e);
    return false;
  }
  return true;
}

// True also covers a pair that is skipped because the extents of its two transformations do not
// meet; false means only that memory ran out, and it ends the whole search.
bool add_chain_(std::vector<Gtlist_entry_>* out, const Candidate_& c, int dc, const Candidate_& d, int dd) {
  if (c.has_metadata && d.has_metadata && pe_gcs_extent_intersect(&c.own, &d.own, nullptr) == PE_GCS_EXTENT_DISJOINT)
    return true;
  // Accuracies add up along a chain: steps of 1.5 and 2.0 give 3.5, so a chain ranks behind a
  // single step of 2.0 when the overlap class is equal.
  const double accuracy = c.accuracy + d.accuracy;
  if (c.result == PE_GCS_EXTENT_INVALID || d.result == PE_GCS_EXTENT_INVALID)
    return add_entry_(out, &c, dc, &d, dd, PE_GTLIST_NO_EXTENT, accuracy, 0.0);
  double value = 0.0;
  // Each transformation's overlap with the area may be in two pieces, so up to four pairs are
  // intersected and their common areas summed.
  for (const auto& a : c.pieces) {
    for (const auto& b : d.pieces) {
      pe_gcs_extent_t r[2];
      const int result = pe_gcs_extent_intersect(&a, &b, r);
      if (result >= PE_GCS_EXTENT_TWO_BOXES) value += pieces_area_(r);
    }
  }
  // A chain is rated by the weaker of its two steps, the smaller result, since compare_entries_
  // puts larger values first.
  return add_entry_(out, &c, dc, &d, dd, c.result < d.result ? c.result : d.result, accuracy, value);
}

// Chains from c (direction dc, leaving it in x) to name2.
bool chains_(const Query_& q, std::vector<Gtlist_entry_>* out, size_t ci, int dc, const char* x) {
  const Candidate_& c = q.candidates[ci];
  for (size_t di = 0; di < q.candidates.size(); ++di) {
    if (di == ci) continue;
    const Candidate_& d = q.candidates[di];
    // The second step may also run backwards. For A to C, with c stored as B to A (dc 1, x is B)
    // and d stored as C to B, the second branch matches and d gets direction 1.
    if (eq_ci_(d.name1, x) && eq_ci_(d.name2, q.name2)) {
      if (!add_chain_(out, c, dc, d, 0)) return false;
    } else if (eq_ci_(d.name2, x) && eq_ci_(d.name1, q.name2)) {
      if (!add_chain_(out, c, dc, d, 1)) return false;
    }
  }
  return true;
}

// Direction 0 runs a transformation as stored and 1 runs it backwards. A candidate that joins both
// ends becomes a single-step entry; one that only starts at name1 is handed to chains_ when two
// steps are allowed. With both names missing, each candidate becomes a forward entry. chains_
// needs name2, which holds because gtlist_ lowers max_steps to 1 when either name is missing.
bool entries_(const Query_& q, std::vector<Gtlist_entry_>* out) {
  const char* n1 = q.name1;
  const char* n2 = q.name2;
  for (size_t i = 0; i < q.candidates.size(); ++i) {
    const Candidate_& c = q.candidates[i];
    const bool is1 = n1 != nullptr && eq_ci_(n1, c.name1);
    const bool is2 = n1 != nullptr && eq_ci_(n1, c.name2);
    if (n1 != nullptr && !is1 && !is2) continue;
    const double value = pieces_area_(c.pieces);
    if ((n1 == nullptr || is1) && (n2 == nullptr || eq_ci_(n2, c.name2))) {
      if (!add_entry_(out, &c, 0, nullptr, 0, c.result, c.accuracy, value)) return false;
    } else if (is1 && n2 != nullptr && q.max_steps == 2) {
      if (!chains_(q, out, i, 0, c.name2)) return false;
    }
    if (is2 && (n2 == nullptr || eq_ci_(n2, c.name1))) {
      if (!add_entry_(out, &c, 1, nullptr, 0, c.result, c.accuracy, value)) return false;
    } else if (is2 && n2 != nullptr && q.max_steps == 2) {
      if (!chains_(q, out, i, 1, c.name1)) return false;
    }
  }
  return true;
}

int cmp_double_(double a, double b) { return same_(a, b) ? 0 : (a < b ? -1 : 1); }

int step_code_(const Gtlist_entry_* e, int i) { return e->steps > i ? pe_geogtran_code(e->entries[i].geogtran) : 0; }

// A negative result puts a first. Without PE_GTLIST_OPTS_NO_AREA_SORT the keys are overlap class
// (larger first), accuracy (smaller first), then percentage (larger first). Steps and codes only
// break ties, so a direct transformation comes before a chain that is otherwise equal.
int compare_entries_(const void* pa, const void* pb) {
  const auto* a = static_cast<const Gtlist_entry_*>(pa);
  const auto* b = static_cast<const Gtlist_entry_*>(pb);
  int r = 0;
  if ((sort_flags_ & PE_GTLIST_OPTS_NO_AREA_SORT) == 0) {
    r = b->intersect - a->intersect;
    if (r == 0) r = cmp_double_(a->accuracy, b->accuracy);
    if (r == 0) r = cmp_double_(b->percent, a->percent);
  } else {
    // With the flag set, percentage is compared before accuracy, and unknown values are replaced
    // for sorting only: a missing extent ranks as class 10 and a percentage of 0 as 100. An entry
    // at 0 thus sorts ahead of one at 60 within the same class.
    auto mode = [](int m) { return m == PE_GTLIST_NO_EXTENT ? 10 : m; };
    auto percent = [](double p) { return same_(p, 0.0) ? 100.0 : p; };
    r = mode(b->intersect) - mode(a->intersect);
    if (r == 0) r = cmp_double_(percent(b->percent), percent(a->percent));
    if (r == 0) r = cmp_double_(a->accuracy, b->accuracy);
  }
  if (r == 0) r = a->steps - b->steps;
  if (r == 0) {
    const int ca = step_code_(a, 0), cb = step_code_(b, 0);
    r = ca < cb ? -1 : (ca > cb ? 1 : 0);
  }
  if (r == 0 && a->steps == 2 && b->steps == 2) {
    const int ca = step_code_(a, 1), cb = step_code_(b, 1);
    r = ca < cb ? -1 : (ca > cb ? 1 : 0);
  }
  return r;
}

// A list array of the given entries with its ending entry; null when memory
// runs out (the entries then still belong to the caller).
Gtlist_entry_* list_of_(const Gtlist_entry_* entries, size_t n) {
  auto* list = static_cast<Gtlist_entry_*>(pe_memalloc(sizeof(Gtlist_entry_) * (n + 1)));
  if (list == nullptr) return nullptr;
  for (size_t i = 0; i < n; ++i) list[i] = entries[i];
  // This entry has zero steps and marks the end of the list, so no real entry in a list may have
  // zero steps.
  list[n] = Gtlist_entry_{};
  return list;
}

// Builds the one-entry list for two systems of the same name. The clones and the method belong to
// the new transformation once pe_geogtran_new succeeds; until then they have to be released here.
Gtlist_entry_* null_entry_(const pe_geogcs_t* g1, const pe_geogcs_t* g2) {
  pe_geogcs_t* c1 = pe_geogcs_clone(g1);
  pe_geogcs_t* c2 = pe_geogcs_clone(g2);
  pe_method_t* method = pe_factory_method(kNull_method_);
  pe_geogtran_t* gt = nullptr;
  if (c1 != nullptr && c2 != nullptr && method != nullptr) {
    pe_parameter_t* parameters[16] = {};
    gt = pe_geogtran_new("null-gt", c1, c2, method, parameters);
  }
  if (gt == nullptr) {
    pe_geogcs_del(c1);
    pe_geogcs_del(c2);
    pe_method_del(method);
    return nullptr;
  }
  Gtlist_entry_ e{1, PE_GTLIST_INSIDE, 100.0, 0.0, static_cast<Step_*>(pe_memalloc(sizeof(Step_)))};
  if (e.entries == nullptr) {
    pe_geogtran_del(gt);
    return nullptr;
  }
  e.entries[0] = {gt, 0};
  Gtlist_entry_* list = list_of_(&e, 1);
  if (list == nullptr) free_steps_(&e);
  return list;
}

Gtlist_entry_* gtlist_(const void* cs1, const void* cs2, int steps, int flags, const char* directory,
                       const pe_gcs_extent_t* extent, int* count) {
  // *count is both input and output: the largest number of entries wanted, where a value below 1
  // means no limit, then the number returned. It must be read before it is zeroed, and the early
  // zero makes the null returns below report 0.
  const int limit = count != nullptr ? *count : 0;
  if (count != nullptr) *count = 0;
  Query_ q{};
  q.max_steps = steps >= 2 ? 2 : 1;
  // An empty extent from the caller switches the sort to the order that puts percentage before
  // accuracy, even when the caller did not set that flag.
  if (pe_gcs_extent_is_empty(extent)) flags |= PE_GTLIST_OPTS_NO_AREA_SORT;
  q.flags = flags;

  const pe_geogcs_t* g1 = nullptr;
  const pe_geogcs_t* g2 = nullptr;
  if (!geogcs_of_(cs1, &g1) || !geogcs_of_(cs2, &g2)) return nullptr;

  pe_gcs_extent_t e1{}, e2{};
  const bool has1 = cs_extent_(cs1, &e1);
  const bool has2 = cs_extent_(cs2, &e2);
  bool disjoint = false;
  // The area of interest is what the extents of both systems share, or the one extent that is
  // known.
  if (has1) {
    q.area = e1;
    q.has_area = true;
    if (has2) disjoint = !(q.has_area = narrow_(&q.area, &e2));
  } else if (has2) {
    q.area = e2;
    q.has_area = true;
  }
  // The disjoint flag tells "the two systems do not meet" from "neither has an extent". Only in
  // the second case may the caller's extent become the area by itself.
  if (!pe_gcs_extent_is_empty(extent) && !disjoint) {
    if (q.has_area) {
      q.has_area = narrow_(&q.area, extent);
    } else {
      q.area = *extent;
      q.has_area = true;
    }
  }
  const double area = q.has_area ? pe_gcs_extent_area_wgs1984(&q.area) : 0.0;

  char name1[kName_len_] = "", name2[kName_len_] = "";
  if (g1 != nullptr) pe_geogcs_name(g1, name1);
  if (g2 != nullptr) pe_geogcs_name(g2, name2);
  q.name1 = empty_name_(name1) ? nullptr : name1;
  q.name2 = empty_name_(name2) ? nullptr : name2;
  // Systems are compared by name, ignoring case. Equal names need no transformation, so nothing is
  // searched: the answer is null, or the null transformation when PE_GTLIST_OPTS_NULL_GT is set.
  if (q.name1 != nullptr && q.name2 != nullptr && eq_ci_(q.name1, q.name2)) {
    if ((flags & PE_GTLIST_OPTS_NULL_GT) == 0) return nullptr;
    Gtlist_entry_* list = null_entry_(g1, g2);
    if (list != nullptr && count != nullptr) *count = 1;
    return list;
  }
  // A chain has to be fixed at both ends, so a query with a missing side looks for single steps
  // only.
  if (q.name1 == nullptr || q.name2 == nullptr) q.max_steps = 1;

  std::vector<Gtlist_entry_> made;
  bool ok = true;
  try {
    offer_databases_(&q);
    if (!empty_name_(directory)) pe_dir_process(directory, "*.gtf", &q, 1, offer_file_);
    // Kept candidates go to the head of the list.
    std::vector<Candidate_> reversed(q.candidates.rbegin(), q.candidates.rend());
    // Both vectors hold the same transformation pointers, so just one of them may be freed from;
    // after the swap that is still q.candidates.
    q.candidates.swap(reversed);
    ok = entries_(q, &made);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // This also runs after an allocation failure, so candidates gathered up to that point are not
  // leaked.
  for (auto& c : q.candidates) pe_geogtran_del(c.geogtran);
  auto free_made = [&made]() {
    for (auto& e : made) free_steps_(&e);
  };
  if (!ok || made.empty()) {
    free_made();
    return nullptr;
  }
  std::vector<Gtlist_entry_> ordered;
  try {
    ordered.assign(made.rbegin(), made.rend());
  } catch (const std::bad_alloc&) {
    free_made();
    return nullptr;
  }
  for (auto& e : ordered) {
    // percent holds an area until here. With an area of interest of 200 and an overlap of 50, it
    // becomes 50 / 2 = 25. Without an area there is nothing to divide by and the value stays as it
    // is.
    if (area * 0.01 > 0.0) e.percent = e.percent / (area * 0.01);
  }
  if (ordered.size() >= 2) {
    sort_flags_ = flags;
    pe_qsort(ordered.data(), static_cast<int>(ordered.size()), static_cast<int>(sizeof(Gtlist_entry_)),
             compare_entries_);
  }
  size_t n = ordered.size();
  // Cutting happens after sorting, so the best entries stay. With a limit of 1 and five entries,
  // indexes 1 to 4 are freed and n becomes 1, which keeps the cleanup below from touching them
  // again.
  if (limit >= 1 && static_cast<size_t>(limit) < n) {
    for (size_t i = static_cast<size_t>(limit); i < n; ++i) free_steps_(&ordered[i]);
    n = static_cast<size_t>(limit);
  }
  // The entries are copied as they are, so the list now owns their steps and the vector must not
  // free them unless this allocation failed.
  Gtlist_entry_* list = list_of_(ordered.data(), n);
  if (list == nullptr) {
    for (size_t i = 0; i < n; ++i) free_steps_(&ordered[i]);
    return nullptr;
  }
  if (count != nullptr) *count = static_cast<int>(n);
  return list;
}

}  // namespace

extern "C" {

pe_gtlist_extended_entry_t* pe_factory_gtlist_extended(const void* cs1, const void* cs2, int steps, int flags,
                                                       const char* directory, const pe_gcs_extent_t* extent,
                                                       int* count) {
  // Exceptions are stopped here because the function is offered with C linkage to callers that may
  // not handle them.
  try {
    return gtlist_(cs1, cs2, steps, flags, directory, extent, count);
  } catch (...) {
    return nullptr;
  }
}

// Asks for a list of one, which is the best entry after sorting, and returns a separate clone. The
// clone has no ending entry behind it, so it must be freed with pe_factory_gtlist_ext_entry_del;
// pe_factory_gtlist_ext_del would read past it.
pe_gtlist_extended_entry_t* pe_factory_gtlist_find(const void* cs1, const void* cs2, int steps, int flags,
                                                   const char* directory, const pe_gcs_extent_t* extent) {
  int count = 1;
  Gtlist_entry_* list = pe_factory_gtlist_extended(cs1, cs2, steps, flags, directory, extent, &count);
  if (list == nullptr) return nullptr;
  Gtlist_entry_* best = pe_factory_gtlist_ext_clone(&list[0]);
  pe_factory_gtlist_ext_del(list);
  return best;
}

// Passes n as 0, so the search has no limit. When nothing is found the caller still gets an array,
// holding just its ending record, with *count 0; null means a null count or no memory.
pe_gtlist_t* pe_factory_gtlist(const void* cs1, const void* cs2, int steps, int* count) {
  if (count == nullptr) return nullptr;
  int n = 0;
  Gtlist_entry_* list = pe_factory_gtlist_extended(cs1, cs2, steps > 2 ? 2 : steps, 0, nullptr, nullptr, &n);
  *count = 0;
  auto* records = static_cast<pe_gtlist_t*>(pe_memalloc(sizeof(pe_gtlist_t) * (n + 1)));
  if (records == nullptr) {
    pe_factory_gtlist_ext_del(list);
    return nullptr;
  }
  // Zeroing gives the extra record at index n a step count of 0, where pe_factory_gtlist_del
  // stops.
  std::memset(records, 0, sizeof(pe_gtlist_t) * (n + 1));
  for (int i = 0; i < n; ++i) {
    Gtlist_entry_& e = list[i];
    pe_gtlist_t& r = records[i];
    r.steps = e.steps;
    r.direction1 = e.entries[0].direction;
    r.direction2 = e.steps == 2 ? e.entries[1].direction : -1;
    r.geogtran1 = e.entries[0].geogtran;
    r.geogtran2 = e.steps == 2 ? e.entries[1].geogtran : nullptr;
    r.code1 = pe_factory_code(r.geogtran1);
    r.code2 = r.geogtran2 != nullptr ? pe_factory_code(r.geogtran2) : 0;
    pe_geogtran_name(r.geogtran1, r.name1);
    if (r.geogtran2 != nullptr) pe_geogtran_name(r.geogtran2, r.name2);
    pe_memdealloc(e.entries);  // the transformations moved to the record
  }
  // Only the array is freed: its steps were released in the loop and their transformations now
  // belong to the records, so pe_factory_gtlist_ext_del must not be used here.
  if (list != nullptr) pe_memdealloc(list);
  *count = n;
  return records;
}

int pe_factory_gtlist_del(pe_gtlist_t* list) {
  if (list == nullptr) return 0;
  for (pe_gtlist_t* r = list; r->steps != 0; ++r) {
    pe_geogtran_del(r->geogtran1);
    pe_geogtran_del(r->geogtran2);
  }
  pe_memdealloc(list);
  return 0;
}

// Checks that the given transformations join end to end from cs1 to cs2 and clones them into one
// entry; the caller keeps its own. For A to C, the list {A to B, C to B} gets directions 0 and 1.
// With n 0 the two systems must be equal, and the entry has no steps.
pe_gtlist_extended_entry_t* pe_factory_gtlist_construct(const void* cs1, const void* cs2,
                                                        pe_geogtran_t* const* geogtrans, int n) {
  const pe_geogcs_t* g1 = nullptr;
  const pe_geogcs_t* g2 = nullptr;
  if (cs1 == nullptr || cs2 == nullptr || geogtrans == nullptr || n < 0) return nullptr;
  if (!geogcs_of_(cs1, &g1) || !geogcs_of_(cs2, &g2)) return nullptr;
  auto* entry = static_cast<Gtlist_entry_*>(pe_memalloc(sizeof(Gtlist_entry_)));
  if (entry == nullptr) return nullptr;
  *entry = Gtlist_entry_{0, PE_GTLIST_INSIDE, 100.0, 0.0, nullptr};
  if (n > 0) {
    entry->entries = static_cast<Step_*>(pe_memalloc(sizeof(Step_) * static_cast<size_t>(n)));
    if (entry->entries == nullptr) {
      pe_memdealloc(entry);
      return nullptr;
    }
  }
  const pe_geogcs_t* current = g1;
  bool ok = true;
  for (int i = 0; i < n && ok; ++i) {
    const pe_geogtran_t* gt = geogtrans[i];
    int direction = -1;
    // The forward direction is tried first, so it wins when both ends equal the current system. A
    // null transformation matches neither branch and fails the whole chain.
    if (gt != nullptr && pe_geogcs_eq(pe_geogtran_geogcs1(gt), current)) {
      direction = 0;
      current = pe_geogtran_geogcs2(gt);
    } else if (gt != nullptr && pe_geogcs_eq(pe_geogtran_geogcs2(gt), current)) {
      direction = 1;
      current = pe_geogtran_geogcs1(gt);
    }
    if (direction < 0) {
      ok = false;
      break;
    }
    pe_geogtran_t* copy = pe_geogtran_clone(gt);
    if (copy == nullptr) {
      ok = false;
      break;
    }
    // steps grows only once a slot is filled, so on failure the deleter frees exactly the clones
    // made so far.
    entry->entries[entry->steps++] = {copy, direction};
  }
  // The last step has to end at cs2; a chain that is joined correctly but stops elsewhere is
  // refused.
  if (!ok || !pe_geogcs_eq(current, g2)) {
    pe_factory_gtlist_ext_entry_del(entry);
    return nullptr;
  }
  return entry;
}

pe_gtlist_extended_entry_t* pe_factory_gtlist_ext_clone(const pe_gtlist_extended_entry_t* entry) {
  if (entry == nullptr) return nullptr;
  auto* copy = static_cast<Gtlist_entry_*>(pe_memalloc(sizeof(Gtlist_entry_)));
  if (copy == nullptr) return nullptr;
  *copy = *entry;
  // The copied struct still points at the source's steps. Both fields are reset before anything
  // can fail, so a cleanup never frees the source's transformations, and steps then counts up
  // clone by clone.
  copy->steps = 0;
  copy->entries = nullptr;
  if (entry->steps > 0 && entry->entries != nullptr) {
    copy->entries = static_cast<Step_*>(pe_memalloc(sizeof(Step_) * static_cast<size_t>(entry->steps)));
    if (copy->entries == nullptr) {
      pe_memdealloc(copy);
      return nullptr;
    }
    for (int i = 0; i < entry->steps; ++i) {
      pe_geogtran_t* gt = pe_geogtran_clone(entry->entries[i].geogtran);
      if (gt == nullptr) {
        pe_factory_gtlist_ext_entry_del(copy);
        return nullptr;
      }
      copy->entries[copy->steps++] = {gt, entry->entries[i].direction};
    }
  }
  return copy;
}

int pe_factory_gtlist_ext_entry_del(pe_gtlist_extended_entry_t* entry) {
  if (entry == nullptr) return 0;
  free_steps_(entry);
  pe_memdealloc(entry);
  return 0;
}

// Runs until an entry with zero steps, so it takes only lists built with that ending entry, not a
// lone entry from pe_factory_gtlist_find or pe_factory_gtlist_construct.
int pe_factory_gtlist_ext_del(pe_gtlist_extended_entry_t* list) {
  if (list == nullptr) return 0;
  for (Gtlist_entry_* e = list; e->steps != 0; ++e) free_steps_(e);
  pe_memdealloc(list);
  return 0;
}

int pe_factory_gtlist_geog_to_geog(const pe_gtlist_extended_entry_t* entry, int n, double coords[][2], double* z,
                                   int direction) {
  // Missing arguments give -1, while no points or an entry without steps is a successful no-op
  // that leaves the coordinates as they were.
  if (entry == nullptr || coords == nullptr || n < 0) return -1;
  if (n == 0 || entry->steps <= 0 || entry->entries == nullptr) return 0;
  int result = 0;
  const pe_geogcs_t* left = nullptr;  // where the previous step left the points
  for (int i = 0; i < entry->steps; ++i) {
    pe_geogtran_t* gt = entry->entries[i].geogtran;
    const int dir = direction == 1 ? 1 - entry->entries[i].direction : entry->entries[i].direction;
    const pe_geogcs_t* from = dir == 0 ? pe_geogtran_geogcs1(gt) : pe_geogtran_geogcs2(gt);
    if (left != nullptr && from != nullptr) {
      // The next step expects its own angular unit, so points are rescaled between steps. Going
      // from degrees (about 0.0174533) to radians (1), the ratio is 0.0174533 and 180 becomes
      // 3.14159. Ratios that are not finite or are practically 1 are passed over, and z is not
      // scaled.
      const double ratio = pe_angunit_factor(pe_geogcs_unit(left)) / pe_angunit_factor(pe_geogcs_unit(from));
      if (std::isfinite(ratio) && std::fabs(ratio - 1.0) > Common::negligible) {
        for (int k = 0; k < n; ++k) {
          coords[k][0] *= ratio;
          coords[k][1] *= ratio;
        }
      }
    }
    result = pe_geog_to_geog(gt, n, &coords[0][0], z, dir);
    left = dir == 0 ? pe_geogtran_geogcs2(gt) : pe_geogtran_geogcs1(gt);
  }
  return result;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
