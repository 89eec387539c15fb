/*
 * Resolves a WKID, text or engine object to a shared value for its horizontal or vertical system,
 * and builds spatial references on those values. Static weak maps keyed by code and by canonical
 * text let live references with the same system share one pointer, so comparing systems is
 * comparing pointers. from_values_ adds units, a default precision descriptor, the hash and the
 * IDs; a local reference has a unit and descriptor but no system. One mutex guards the maps, which
 * initialize_caches must create before use. The other methods snap coordinates to the descriptor's
 * grid, compare references and derive extents.
 */
#include "geometry/spatial_reference/spatial_reference_impl.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/engine_factory.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/unit_codes.h"
#include "geometry/spatial_reference/unit_impl.h"
#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "projection/conversions/geog_proj.h"
#include "projection/core/object_types.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/objects/vertcs.h"
#include "projection/support/strings.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace PE = Projection;

namespace {

using Common::pi;

using Lock = std::lock_guard<std::recursive_mutex>;

// An owned engine object.
struct Engine_object {
  // Owned and possibly null. Copying is deleted because two holders would free the same object.
  void* object = nullptr;
  Engine_object() = default;
  explicit Engine_object(void* o) : object(o) {}
  ~Engine_object() {
    if (object != nullptr) PE::pe_object_del(object);
  }
  Engine_object(const Engine_object&) = delete;
  Engine_object& operator=(const Engine_object&) = delete;
};

bool is_horizontal_type(int type) { return type == PE::PE_TYPE_GEOGCS || type == PE::PE_TYPE_PROJCS; }

// The horizontal and vertical parts of a text (a bare system or a compound
// one); either may be missing. The parts point into parsed.
struct Parsed_text {
  // Owns the tree that horizontal and vertical point into, so neither pointer may be used after
  // this struct is gone. Interning clones them, which is why callers can let it go afterwards.
  Engine_object parsed;
  void* horizontal = nullptr;
  PE::pe_vertcs_t* vertical = nullptr;
};

// An object of any other kind leaves both parts null, and it is the caller that decides whether
// that is an error.
void parse_text(const char* text, Parsed_text& out) {
  out.parsed.object = PE::pe_object_from_string(text);
  void* object = out.parsed.object;
  const int type = PE::pe_object_type(object);
  if (is_horizontal_type(type)) {
    out.horizontal = object;
  } else if (type == PE::PE_TYPE_VERTCS) {
    out.vertical = static_cast<PE::pe_vertcs_t*>(object);
  } else if (type == PE::PE_TYPE_HVCOORDSYS) {
    const auto* hv = static_cast<const PE::pe_hvcoordsys_t*>(object);
    void* horizontal = PE::pe_hvcoordsys_coordsys(hv);
    // The horizontal part of a compound system counts only when it is geographic or projected. The
    // vertical part is taken either way.
    if (is_horizontal_type(PE::pe_object_type(horizontal))) out.horizontal = horizontal;
    out.vertical = PE::pe_hvcoordsys_vertcs(hv);
  }
}

// The code whose system a text is when it does not say all of it itself:
// the AUTHORITY code of a text the engine could not read (read false), or
// of one that leaves its definition to an EXTENSION (GDAL's Web Mercator
// names its sphere only in a PROJ string there). Only the outermost PROJCS
// or GEOGCS element's, of "EPSG" or "ESRI", whose codes share the engine's
// one range; 0 else.
int named_code(const char* text, bool read) {
  // A text that was read and does not contain the word at all needs no second scan. The word may
  // also occur inside a name, so outer.extension decides below.
  if (read && PE::pe_strstr_ci(text, "extension") == nullptr) return 0;
  PE::pe_wkt_outer_t outer;
  if (!PE::pe_wkt_outer_clauses(text, &outer) || (read && !outer.extension)) return 0;
  if (PE::pe_strcmp_ci(outer.keyword, "projcs") != 0 && PE::pe_strcmp_ci(outer.keyword, "geogcs") != 0) return 0;
  const bool engine_authority =
      PE::pe_strcmp_ci(outer.authority, "EPSG") == 0 || PE::pe_strcmp_ci(outer.authority, "ESRI") == 0;
  return engine_authority ? outer.code : 0;
}

const char* checked_text(const char* wkt) {
  // Null has to be tested before the first character is read. Both errors arise here, so the
  // overloads taking text share them.
  if (wkt == nullptr) throw std::invalid_argument("wkt == nullptr");
  if (*wkt == '\0') throw std::invalid_argument("wkt.size() == 0");
  return wkt;
}

double spatial_reference_impl_snap_value(double v, double origin, double units) {
  // Rounds to the nearest grid step counted from origin, with halves going up. For v 2.34, origin
  // 1 and 10 steps per unit, 13.4 steps become 13 and the result is 2.3.
  return std::floor((v - origin) * units + 0.5) / units + origin;
}

template <typename Value>
std::shared_ptr<Value> make_value_(void* clone);
template <>
std::shared_ptr<PE_coord_sys_value> make_value_<PE_coord_sys_value>(void* clone) {
  // The value takes over the clone. The caller frees the clone itself only when this construction
  // throws.
  return std::make_shared<PE_coord_sys_value>(clone);
}
template <>
std::shared_ptr<PE_vertical_coord_sys_value> make_value_<PE_vertical_coord_sys_value>(void* clone) {
  return std::make_shared<PE_vertical_coord_sys_value>(static_cast<PE::pe_vertcs_t*>(clone));
}

// Interning of one kind of value (horizontal or vertical) under the cache
// mutex: the text map entry is reused when alive, revived when dead.
template <typename Value, typename Text_map, typename Id_map>
std::shared_ptr<Value> intern_locked(Text_map& by_text, Id_map& by_id, const std::string& text, void* object,
                                     int code) {
  // One emplace both looks up the text and reserves its entry. The entry found or made is filled
  // further down, so the map is searched once.
  auto inserted = by_text.emplace(text, std::weak_ptr<Value>());
  if (!inserted.second) {
    // A live value is returned as it stands, without cloning the object or touching the ID map.
    if (auto live = inserted.first->second.lock()) return live;
    // The dead entry is about to be filled again, so it is taken off the count of destroyed values
    // that sweep uses to judge how many entries are dead.
    Value::s_destruction_count.fetch_sub(1);
  }
  // The caller keeps its own object, often a temporary or part of a parsed text, so the cache
  // needs a copy that outlives it.
  void* clone = PE::pe_object_clone(object);
  if (clone == nullptr) throw std::bad_alloc();
  std::shared_ptr<Value> value;
  try {
    value = make_value_<Value>(clone);
  } catch (...) {
    // Until a value exists nothing owns the clone, so it is freed here before the exception
    // travels on.
    PE::pe_object_del(clone);
    throw;
  }
  inserted.first->second = value;
  // Objects without a code of their own can be found again by text only.
  if (code >= 1) by_id[code] = value;
  return value;
}

template <typename Text_map, typename Id_map>
void sweep(Text_map& by_text, Id_map& by_id, std::atomic<int>& destroyed) {
  const int n = destroyed.load();
  // Sweeping waits until more than ten values have died and they outnumber half of the text
  // entries, which spreads the cost of walking both maps. With 40 entries, 15 deaths do nothing
  // and 21 start a sweep.
  if (n <= 10 || static_cast<int>(by_text.size()) / 2 >= n) return;
  // erase returns the following iterator, so the loop must advance by itself only when the entry
  // is kept.
  for (auto it = by_text.begin(); it != by_text.end();) it = it->second.expired() ? by_text.erase(it) : std::next(it);
  for (auto it = by_id.begin(); it != by_id.end();) it = it->second.expired() ? by_id.erase(it) : std::next(it);
  destroyed.store(0);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

// The live value entered under a WKID, or null; a dead entry goes.
template <typename Id_map>
auto find_live(Id_map& by_id, int wkid) -> decltype(by_id.begin()->second.lock()) {
  auto it = by_id.find(wkid);
  if (it == by_id.end()) return nullptr;
  if (auto live = it->second.lock()) return live;
  by_id.erase(it);
  return nullptr;
}

}  // namespace

// The maps hold weak pointers, so a system lives only as long as something outside the cache uses
// it. They are null until initialize_caches has run.
std::shared_ptr<Spatial_reference_impl::Weak_map_by_id<PE_coord_sys_value>> Spatial_reference_impl::st_WKID_to_PE;
std::shared_ptr<Spatial_reference_impl::Weak_map_by_id<PE_vertical_coord_sys_value>>
    Spatial_reference_impl::st_WKID_to_vert_PE;
std::shared_ptr<Spatial_reference_impl::Weak_map_by_text<PE_coord_sys_value>> Spatial_reference_impl::st_WKT_to_PE;
std::shared_ptr<Spatial_reference_impl::Weak_map_by_text<PE_vertical_coord_sys_value>>
    Spatial_reference_impl::st_WKT_to_vert_PE;
bool Spatial_reference_impl::st_caches_initialized = false;
Common::Mutex Spatial_reference_impl::st_crisec_cache;

// Caches

void Spatial_reference_impl::initialize_caches() {
  Common::Mutex_lock lock(st_crisec_cache);
  // The flag is read under the mutex and set as the last step. Later calls return here, and a call
  // that threw halfway leaves the flag false so that the next one starts over.
  if (st_caches_initialized) return;
  Engine_factory::initialize();
  auto make = [](auto& map) {
    // The same lambda serves the four map types by reading the element type from the shared
    // pointer it is given.
    map = std::make_shared<typename std::decay_t<decltype(map)>::element_type>(10);
    map->max_load_factor(1.0f);
  };
  make(st_WKID_to_PE);
  make(st_WKID_to_vert_PE);
  make(st_WKT_to_PE);
  make(st_WKT_to_vert_PE);
  Linear_unit_impl::get_meters_once_();
  st_caches_initialized = true;
}

bool Spatial_reference_impl::caches_initialized_() {
  Common::Mutex_lock lock(st_crisec_cache);
  return st_caches_initialized;
}

size_t Spatial_reference_impl::text_cache_size_(bool vertical) {
  initialize_caches();
  Common::Mutex_lock lock(st_crisec_cache);
  // Counts dead entries too, as they stay in the map until a sweep removes them.
  return vertical ? st_WKT_to_vert_PE->size() : st_WKT_to_PE->size();
}

// The caller must hold the cache mutex, as both maps of a kind are changed here. The value just
// interned is not swept, because the caller still holds a shared pointer to it.
void Spatial_reference_impl::cleanup_caches_from_dead_weed_() {
  sweep(*st_WKT_to_vert_PE, *st_WKID_to_vert_PE, PE_vertical_coord_sys_value::s_destruction_count);
  sweep(*st_WKT_to_PE, *st_WKID_to_PE, PE_coord_sys_value::s_destruction_count);
}

// This overload takes a void pointer and means a horizontal system; the one for pe_vertcs_t
// pointers means a vertical system. The casts at the call sites are what choose between them.
std::shared_ptr<PE_coord_sys_value> Spatial_reference_impl::cache_(void* coordsys) {
  const int code = own_code_(coordsys);
  if (code < 1) {
    // An object without its own code is looked up in the engine's database. When it matches a
    // coded system, the database object is cached in its place, so the uncoded and the coded form
    // end in the same value.
    const int database_code = Engine_factory::code_of(coordsys);
    if (database_code >= 1) {
      Engine_object real(Engine_factory::coordsys(database_code));
      if (real.object == nullptr) throw std::invalid_argument("!peCoordSysReal");
      // real is freed when this returns, which does no harm as interning keeps a clone.
      return cache_(real.object);
    }
  }
  // The text is made before the lock is taken, so the mutex is held just for the work on the maps.
  const std::string text = canonical_text_(coordsys);
  initialize_caches();
  Common::Mutex_lock lock(st_crisec_cache);
  auto value = intern_locked<PE_coord_sys_value>(*st_WKT_to_PE, *st_WKID_to_PE, text, coordsys, code);
  cleanup_caches_from_dead_weed_();
  return value;
}

// Follows the horizontal overload step by step, but with the vertical maps and their own count of
// destroyed values.
std::shared_ptr<PE_vertical_coord_sys_value> Spatial_reference_impl::cache_(PE::pe_vertcs_t* vertcs) {
  const int code = own_code_(vertcs);
  if (code < 1) {
    const int database_code = Engine_factory::code_of(vertcs);
    if (database_code >= 1) {
      Engine_object real(Engine_factory::vertcs(database_code));
      if (real.object == nullptr) throw std::invalid_argument("!peCoordSysReal");
      return cache_(static_cast<PE::pe_vertcs_t*>(real.object));
    }
  }
  const std::string text = canonical_text_(vertcs);
  initialize_caches();
  Common::Mutex_lock lock(st_crisec_cache);
  auto value = intern_locked<PE_vertical_coord_sys_value>(*st_WKT_to_vert_PE, *st_WKID_to_vert_PE, text, vertcs, code);
  cleanup_caches_from_dead_weed_();
  return value;
}

// The WKID lookups of either kind: a live entry, else the engine's object of
// that code interned and also entered under the WKID asked for. The engine
// object is built with the cache unlocked.
std::shared_ptr<PE_coord_sys_value> Spatial_reference_impl::cache_(int wkid) {
  // The strict form of known_value_, turning its null for an unknown code into an exception.
  // text_value calls known_value_ directly because it can fall back on the parsed system.
  if (wkid < 1) throw std::invalid_argument("wkid <= 0");
  std::shared_ptr<PE_coord_sys_value> value = known_value_(wkid);
  if (!value) throw std::invalid_argument("unknown wkid");
  return value;
}

std::shared_ptr<PE_coord_sys_value> Spatial_reference_impl::known_value_(int wkid) {
  initialize_caches();
  {
    // The block ends the lock before the engine object is built and before cache_ takes the mutex
    // itself. Two threads may both miss here and build the object, yet interning by text gives
    // them the same value.
    Common::Mutex_lock lock(st_crisec_cache);
    if (auto live = find_live(*st_WKID_to_PE, wkid)) return live;
  }
  Engine_object object(Engine_factory::coordsys(wkid));
  if (object.object == nullptr) return nullptr;
  std::shared_ptr<PE_coord_sys_value> value = cache_(object.object);
  // Interning files a value under the code of the object, which can differ from the one asked for.
  // If 100 is asked for and the latest ID is 200, this adds an entry for 100 so that the next
  // request finds it directly.
  if (value->get_latest_ID() != wkid) {
    Common::Mutex_lock lock(st_crisec_cache);
    (*st_WKID_to_PE)[wkid] = value;
  }
  return value;
}

// Does the work of cache_ and known_value_ in one, so an unknown vertical code throws here instead
// of giving null.
std::shared_ptr<PE_vertical_coord_sys_value> Spatial_reference_impl::cache_vertical_(int wkid) {
  if (wkid < 1) throw std::invalid_argument("wkid <= 0");
  initialize_caches();
  {
    Common::Mutex_lock lock(st_crisec_cache);
    if (auto live = find_live(*st_WKID_to_vert_PE, wkid)) return live;
  }
  Engine_object object(Engine_factory::vertcs(wkid));
  if (object.object == nullptr) throw std::invalid_argument("unknown vcsWkid");
  std::shared_ptr<PE_vertical_coord_sys_value> value = cache_(static_cast<PE::pe_vertcs_t*>(object.object));
  if (value->get_latest_ID() != wkid) {
    Common::Mutex_lock lock(st_crisec_cache);
    (*st_WKID_to_vert_PE)[wkid] = value;
  }
  return value;
}

namespace {

// The value of the horizontal system of a text, parsed into parsed: the
// system it describes, or that of the code it names (named_code) when the
// engine knows that code; named receives that code, else 0.
std::shared_ptr<PE_coord_sys_value> text_value(const char* wkt, Parsed_text& parsed, int* named) {
  parse_text(checked_text(wkt), parsed);
  *named = named_code(wkt, parsed.horizontal != nullptr);
  if (*named >= 1) {
    // A known code takes precedence over the parsed system, even when the text was read. An
    // unknown code resets named to 0, so the caller will not report it as the ID.
    if (std::shared_ptr<PE_coord_sys_value> known = Spatial_reference_impl::known_value_(*named)) return known;
    *named = 0;
  }
  // Reached when no usable code was named, so a text with only a vertical system ends here as
  // unknown.
  if (parsed.horizontal == nullptr) throw std::invalid_argument("unknown wkt");
  return Spatial_reference_impl::cache_(parsed.horizontal);
}

}  // namespace

std::shared_ptr<PE_coord_sys_value> Spatial_reference_impl::cache_(const std::string& wkt) {
  // The text goes on as a C string, so it is read up to its first null character. An empty string
  // ends in the exception of checked_text.
  return cache_(wkt.empty() ? "" : wkt.c_str());
}

std::shared_ptr<PE_coord_sys_value> Spatial_reference_impl::cache_(const char* wkt) {
  // parsed is freed on return. The value does not depend on it, having been cloned from it or
  // found under the named code.
  Parsed_text parsed;
  int named;
  return text_value(wkt, parsed, &named);
}

std::shared_ptr<PE_vertical_coord_sys_value> Spatial_reference_impl::cache_vertical_(const std::string& wkt) {
  return cache_vertical_(wkt.empty() ? "" : wkt.c_str());
}

std::shared_ptr<PE_vertical_coord_sys_value> Spatial_reference_impl::cache_vertical_(const char* wkt) {
  Parsed_text parsed;
  parse_text(checked_text(wkt), parsed);
  // A readable text without a vertical part is no error here and gives null.
  if (parsed.vertical == nullptr) return nullptr;
  return cache_(parsed.vertical);
}

// Building

void Spatial_reference_impl::set_horz_proj_(const std::shared_ptr<PE_coord_sys_value>& value) {
  horizontal_ = value;
  // The unit is derived from the same value in the same call, so system and unit cannot drift
  // apart. A null value clears both.
  horizontal_unit_ = value ? Unit_factory_impl::create_for_coordsys(value->get_coordsys()) : nullptr;
}

void Spatial_reference_impl::set_vert_proj_(const std::shared_ptr<PE_vertical_coord_sys_value>& value) {
  vertical_ = value;
  vertical_unit_ = value ? Unit_factory_impl::create(value->get_vertcs()) : nullptr;
}

// Has to run after the horizontal value and unit and the vertical value are set, since it reads
// them. The descriptor is left out, so references that differ only in precision share a hash,
// while those that equals accepts hash alike.
void Spatial_reference_impl::calculate_hash_code_() {
  if (!horizontal_) {
    hash_code_ = horizontal_unit_ ? horizontal_unit_->get_hash_code() : 0;
    return;
  }
  uint32_t h = static_cast<uint32_t>(horizontal_->get_hash());
  // The shifts make the result depend on which hash is horizontal and which vertical. Hashes 1 and
  // 2 give 64 + 0 + 2 + 0x9E3779B9 = 0x9E3779FB; the unsigned sum may wrap.
  if (vertical_) h = (h << 6) + (h >> 2) + static_cast<uint32_t>(vertical_->get_hash()) + 0x9E3779B9u;
  hash_code_ = static_cast<int>(h);
}

// horizontal must not be null, as it is dereferenced for the descriptor; vertical may be. The IDs
// start as the latest ones, and factories that were given a code replace them afterwards.
std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::from_values_(
    const std::shared_ptr<PE_coord_sys_value>& horizontal, const std::shared_ptr<PE_vertical_coord_sys_value>& vertical,
    Precision precision) {
  auto sr = std::make_shared<Spatial_reference_impl>();
  sr->set_horz_proj_(horizontal);
  sr->set_vert_proj_(vertical);
  init_SRPD_(sr->descriptor_, *horizontal, vertical.get(), precision);
  sr->calculate_hash_code_();
  sr->wkid_ = horizontal->get_latest_ID();
  sr->vertical_wkid_ = vertical ? vertical->get_latest_ID() : 0;
  return sr;
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::create_impl(int wkid) { return create_impl(wkid, 0); }

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::create_impl(int wkid, int vertical_wkid) {
  auto horizontal = cache_(wkid);
  auto vertical = vertical_wkid >= 1 ? cache_vertical_(vertical_wkid) : nullptr;
  auto sr = from_values_(horizontal, vertical, Spatial_reference_precision_descriptor::integer53);
  // The code as asked replaces the latest one, so get_ID and get_latest_ID can differ. A vertical
  // code below 1 means no vertical system and is stored as 0.
  sr->wkid_ = wkid;
  sr->vertical_wkid_ = vertical_wkid >= 1 ? vertical_wkid : 0;
  return sr;
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::create_impl(const std::string& wkt) {
  return create_impl(wkt.empty() ? "" : wkt.c_str());
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::create_impl(const char* wkt) {
  Parsed_text parsed;
  int named;
  auto horizontal = text_value(wkt, parsed, &named);
  // The vertical part comes from the parsed text even when a named code has replaced the
  // horizontal one, so parsed has to stay alive up to here.
  auto vertical = parsed.vertical != nullptr ? cache_(parsed.vertical) : nullptr;
  auto sr = from_values_(horizontal, vertical, Spatial_reference_precision_descriptor::integer53);
  if (named >= 1) sr->wkid_ = named;  // as create(named) gives it
  return sr;
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::create_impl(void* coordsys, void* vertcs,
                                                                            Precision precision, bool use_cache) {
  if (coordsys == nullptr) throw std::invalid_argument("!PE_coord_sys");
  std::shared_ptr<PE_coord_sys_value> horizontal;
  // Without the cache the reference gets a private copy of the system. Its pointer then differs
  // from that of an interned value, so equal_horizontal is false between the two even for the same
  // definition. The vertical system is interned in either case.
  if (use_cache) {
    horizontal = cache_(coordsys);
  } else {
    void* clone = PE::pe_object_clone(coordsys);
    if (clone == nullptr) throw std::bad_alloc();
    try {
      horizontal = std::make_shared<PE_coord_sys_value>(clone);
    } catch (...) {
      PE::pe_object_del(clone);
      throw;
    }
  }
  auto vertical = vertcs != nullptr ? cache_(static_cast<PE::pe_vertcs_t*>(vertcs)) : nullptr;
  return from_values_(horizontal, vertical, precision);
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::CreateLocalImpl(const std::shared_ptr<Unit>& unit) {
  auto sr = std::make_shared<Spatial_reference_impl>();
  // horizontal_ stays null, and that is what marks the reference as local in the other methods. A
  // null unit stands for metres.
  sr->horizontal_unit_ = unit ? unit : Unit::create(Unit_code::metre);
  init_SRPD_for_local_cs_(sr->descriptor_, sr->horizontal_unit_.get(),
                          Spatial_reference_precision_descriptor::integer53);
  sr->calculate_hash_code_();
  return sr;
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::CreateLocalImpl(
    const std::shared_ptr<Unit>& unit, const Spatial_reference_precision_descriptor& precision) {
  auto sr = CreateLocalImpl(unit);
  // Replacing the descriptor after the build leaves the hash correct, as the hash does not read
  // it.
  sr->descriptor_ = precision;
  return sr;
}

std::shared_ptr<Spatial_reference_impl> Spatial_reference_impl::create_with_new_precision_impl(
    const Spatial_reference_impl& sr, const Spatial_reference_precision_descriptor& precision) {
  // Systems and units are shared with sr and not cloned, so both references still compare equal
  // horizontally and vertically. The stored geographic reference is not carried over, because
  // get_GCS builds it with the precision of its own descriptor.
  auto result = std::make_shared<Spatial_reference_impl>();
  result->horizontal_ = sr.horizontal_;
  result->vertical_ = sr.vertical_;
  result->horizontal_unit_ = sr.horizontal_unit_;
  result->vertical_unit_ = sr.vertical_unit_;
  result->wkid_ = sr.wkid_;
  result->vertical_wkid_ = sr.vertical_wkid_;
  result->descriptor_ = precision;
  result->calculate_hash_code_();
  return result;
}

// Descriptors

void Spatial_reference_impl::init_SRPD_(Spatial_reference_precision_descriptor& descriptor) {
  descriptor = Spatial_reference_precision_descriptor();
}

void Spatial_reference_impl::init_SRPD_(Spatial_reference_precision_descriptor& descriptor,
                                        PE_coord_sys_value& horizontal, PE_vertical_coord_sys_value* vertical,
                                        Precision precision) {
  init_SRPD_(descriptor);
  descriptor.set_precision(precision);
  // Every precision except integer32 gets the finer steps, floating_point included.
  const bool fine = precision != Spatial_reference_precision_descriptor::integer32;
  const int type = horizontal.get_engine_type();
  if (precision == Spatial_reference_precision_descriptor::floating_point) {
    // Without a grid the origin is moved to the lowest finite double instead of the corner of the
    // system's domain.
    const double lowest = -std::numeric_limits<double>::max();
    descriptor.false_x_ = lowest;
    descriptor.false_y_ = lowest;
  } else {
    const Envelope_2D domain = horizontal.get_domain_xy();
    descriptor.false_x_ = domain.xmin;
    descriptor.false_y_ = domain.ymin;
  }
  if (type == PE::PE_TYPE_GEOGCS) {
    const double r = fine ? 1e-9 : 5.555555555555555e-7;
    // xy_units_ is the number of grid steps per coordinate unit. With one degree equal to one
    // unit, the fine step of 1e-9 gives 1e9 steps per degree.
    descriptor.xy_units_ = 1.0 / (horizontal.get_one_degree_GCS_unit() * r);
  } else if (type == PE::PE_TYPE_PROJCS) {
    const double r = fine ? 0.0001 : 0.001;
    // With one metre equal to one unit this gives 10000 steps per unit, or 1000 for integer32.
    descriptor.xy_units_ = 1.0 / (horizontal.get_one_meter_PCS_unit() * r);
  }
  if (vertical != nullptr) {
    descriptor.z_units_ = 1.0 / (vertical->get_one_meter_unit() * (fine ? 0.0001 : 0.001));
  } else {
    // Without a vertical system z uses the steps that a vertical system in metres would get at the
    // fine precision, whatever precision was asked for.
    descriptor.z_units_ = 10000.0;
  }
  descriptor.m_units_ = 10000.0;
  descriptor.snap_precision_();
  descriptor.xy_tolerance_ = horizontal.get_units_per_millimiter();
  // A thousandth of a metre, expressed in the vertical unit when there is one.
  descriptor.z_tolerance_ = vertical != nullptr ? 0.001 * vertical->get_one_meter_unit() : 0.001;
}

void Spatial_reference_impl::init_SRPD_for_local_cs_(Spatial_reference_precision_descriptor& descriptor, Unit* unit,
                                                     Precision precision) {
  init_SRPD_(descriptor);
  descriptor.set_precision(precision);
  // The grid limit depends on the precision, so the precision has to be set before this is read.
  const double limit = descriptor.grid_limit_();
  double w = 1.0;
  if (unit != nullptr) {
    if (unit->get_unit_type() == Unit::angular) {
      w = 6.981317007977318 / unit->get_unit_factor();
    } else {
      // Half the limit in steps of 1e-5, divided by the unit factor. With an even limit and a
      // factor of 1, the formula below gives 100000 steps per unit before snapping.
      w = static_cast<double>(static_cast<int64_t>(limit) >> 1) * 1e-5 / unit->get_unit_factor();
    }
  }
  // w is half the width of the square centred on zero that the grid spans. A limit of 1000 with w
  // 50 gives 10 steps per unit and, if snapping leaves that as it is, a tolerance of 1, which is
  // ten steps.
  descriptor.false_x_ = -w;
  descriptor.false_y_ = -w;
  descriptor.xy_units_ = limit / (2.0 * w);
  descriptor.snap_precision_();
  descriptor.xy_tolerance_ = 10.0 / descriptor.xy_units_;
}

// Precision and tolerance

double Spatial_reference_impl::get_tolerance(Vertex_description::Semantics semantics) const {
  return descriptor_.get_tolerance(semantics);
}

void Spatial_reference_impl::query_precision_descriptor(Spatial_reference_precision_descriptor& descriptor) const {
  descriptor = descriptor_;
}

// Changes the descriptor in place. The stored hash stays valid because it ignores the descriptor,
// but equals compares descriptors and may answer differently afterwards.
void Spatial_reference_impl::set_tolerance(Vertex_description::Semantics semantics, double new_value) {
  if (new_value < 0) throw std::invalid_argument("newValue < 0");
  descriptor_.set_tolerance(semantics, new_value);
}

void Spatial_reference_impl::query_valid_coordinate_range(Envelope_2D& envelope) const {
  envelope = descriptor_.get_xy_grid_range();
}

bool Spatial_reference_impl::requires_re_simplify(const std::shared_ptr<Spatial_reference>& other) const {
  // Compares addresses, so a separately made reference with equal content still answers true, and
  // so does null.
  return other.get() != this;
}

void Spatial_reference_impl::snap_coordinates(Point_2D* points, unsigned count) const {
  // floating_point has no grid to snap to, so the coordinates are left as they are.
  if (descriptor_.precision_ == Spatial_reference_precision_descriptor::floating_point) return;
  for (unsigned i = 0; i < count; ++i) {
    points[i].x = spatial_reference_impl_snap_value(points[i].x, descriptor_.false_x_, descriptor_.xy_units_);
    points[i].y = spatial_reference_impl_snap_value(points[i].y, descriptor_.false_y_, descriptor_.xy_units_);
  }
}

void Spatial_reference_impl::snap_attributes(Vertex_description::Semantics semantics,
                                             const std::shared_ptr<Attribute_stream_base>& stream,
                                             int point_count) const {
  if (descriptor_.precision_ == Spatial_reference_precision_descriptor::floating_point || !stream) return;
  switch (semantics) {
    case Vertex_description::position:
      // The position stream interleaves x and y, hence twice as many values as points. Index 5 is
      // the y of the third point and is snapped from the y origin.
      for (int i = 0; i < 2 * point_count; ++i) {
        const bool is_x = (i & 1) == 0;
        stream->write_as_dbl(i, spatial_reference_impl_snap_value(stream->read_as_dbl(i), is_x ? descriptor_.false_x_ : descriptor_.false_y_,
                                           descriptor_.xy_units_));
      }
      break;
    case Vertex_description::z:
      for (int i = 0; i < point_count; ++i) {
        stream->write_as_dbl(i, spatial_reference_impl_snap_value(stream->read_as_dbl(i), descriptor_.false_z_, descriptor_.z_units_));
      }
      break;
    case Vertex_description::m:
      for (int i = 0; i < point_count; ++i) {
        stream->write_as_dbl(i, spatial_reference_impl_snap_value(stream->read_as_dbl(i), descriptor_.false_m_, descriptor_.m_units_));
      }
      break;
    // Other attributes have no grid of their own in the descriptor and keep their values.
    default:
      break;
  }
}

void Spatial_reference_impl::snap_geometry(Geometry* geometry) const {
  if (geometry == nullptr || geometry->is_empty()) return;
  if (descriptor_.precision_ == Spatial_reference_precision_descriptor::floating_point) return;
  const int type = geometry->get_geometry_type();
  // Vertices are snapped attribute by attribute directly in their streams. The geometry does not
  // take part in those writes, so notify_modified has to follow the loop.
  if (Geometry::is_multi_vertex(type)) {
    auto& mv = static_cast<Multi_vertex_geometry&>(*geometry);
    const Vertex_description* description = mv.get_description();
    const int n = mv.get_point_count();
    for (int i = 0; i < description->get_attribute_count(); ++i) {
      const auto semantics = description->get_semantics(i);
      snap_attributes(semantics, mv.get_attribute_stream_ref(semantics), n);
    }
    mv.notify_modified();
  } else if (type == Geometry::point) {
    auto& point = static_cast<Point&>(*geometry);
    point.set_xy(spatial_reference_impl_snap_value(point.get_xy().x, descriptor_.false_x_, descriptor_.xy_units_),
                 spatial_reference_impl_snap_value(point.get_xy().y, descriptor_.false_y_, descriptor_.xy_units_));
    // z and m are snapped only where the point already has them, so snapping does not add an
    // attribute. Geometries that are neither points nor multi-vertex are left unchanged.
    if (point.has_attribute(Vertex_description::z)) {
      point.set_z(spatial_reference_impl_snap_value(point.get_z(), descriptor_.false_z_, descriptor_.z_units_));
    }
    if (point.has_attribute(Vertex_description::m)) {
      point.set_m(spatial_reference_impl_snap_value(point.get_m(), descriptor_.false_m_, descriptor_.m_units_));
    }
  }
}

// Identity

Spatial_reference::Coordinate_system_type Spatial_reference_impl::get_coordinate_system_type() const {
  // A reference without a horizontal value is local by definition; the default branch below treats
  // any other engine type the same way.
  if (!horizontal_) return local;
  switch (horizontal_->get_engine_type()) {
    case PE::PE_TYPE_GEOGCS:
      return geographic;
    case PE::PE_TYPE_PROJCS:
      return projected;
    default:
      return local;
  }
}

int Spatial_reference_impl::get_latest_ID() const { return horizontal_ ? horizontal_->get_latest_ID() : 0; }
int Spatial_reference_impl::get_old_ID() const { return horizontal_ ? horizontal_->get_old_ID() : 0; }
int Spatial_reference_impl::get_latest_vertical_ID() const { return vertical_ ? vertical_->get_latest_ID() : 0; }
int Spatial_reference_impl::get_old_vertical_ID() const { return vertical_ ? vertical_->get_old_ID() : 0; }

std::string Spatial_reference_impl::get_text() const { return get_text_extended(-1); }

std::string Spatial_reference_impl::get_text_extended(int verbosity) const {
  // Tested before the local case, so a wrong verbosity throws for a local reference too instead of
  // giving an empty text.
  if (verbosity < -1 || verbosity > 1) throw std::invalid_argument("verbosity");
  if (!horizontal_) return std::string();
  if (vertical_)
    return Projection_utils::get_WKT(nullptr, horizontal_->get_coordsys(), vertical_->get_vertcs(), verbosity);
  return Projection_utils::get_WKT(horizontal_->get_coordsys(), verbosity);
}

std::shared_ptr<Spatial_reference> Spatial_reference_impl::get_GCS() const {
  const Coordinate_system_type type = get_coordinate_system_type();
  if (type == local) throw_geometry_exception(Geometry_exception::bad_argument);
  // A geographic reference is its own answer and is not stored in gcs_, where it would keep itself
  // alive.
  if (type == geographic) return std::const_pointer_cast<Spatial_reference>(shared_from_this());
  {
    Lock lock(mutex_);
    // The lock covers just this look at the stored result and is released while the engine works.
    if (gcs_) return gcs_;
  }
  // The geographic system is part of the projected one and is not freed here. create_impl interns
  // a clone of it.
  void* geogcs = PE::pe_projcs_geogcs(static_cast<PE::pe_projcs_t*>(horizontal_->get_coordsys()));
  if (geogcs == nullptr) throw_geometry_exception(Geometry_exception::internal_error);
  std::shared_ptr<Spatial_reference> gcs =
      create_impl(geogcs, vertical_ ? vertical_->get_vertcs() : nullptr, descriptor_.get_precision(), true);
  Lock lock(mutex_);
  // Another thread may have stored its result in the meantime. The first one stays, so callers get
  // the same reference every time.
  if (!gcs_) gcs_ = gcs;
  return gcs_;
}

double Spatial_reference_impl::get_horz_unit_factor() const {
  return horizontal_unit_ ? horizontal_unit_->get_unit_factor() : 1.0;
}

bool Spatial_reference_impl::horizontal_equal_(const Spatial_reference_impl& a, const Spatial_reference_impl& b) {
  // Comparing pointers is enough because the cache gives one live value per canonical text. Two
  // local references both hold null and pass as equal here, so equals goes on to compare their
  // units.
  return a.horizontal_ == b.horizontal_;
}

bool Spatial_reference_impl::vertical_equal_(const Spatial_reference_impl& a, const Spatial_reference_impl& b) {
  return a.vertical_ == b.vertical_;
}

bool Spatial_reference_impl::equal_horizontal(const Spatial_reference& other) const {
  const auto* impl = dynamic_cast<const Spatial_reference_impl*>(&other);
  return impl != nullptr && horizontal_equal_(*this, *impl);
}

bool Spatial_reference_impl::equal_vertical(const Spatial_reference& other) const {
  const auto* impl = dynamic_cast<const Spatial_reference_impl*>(&other);
  return impl != nullptr && vertical_equal_(*this, *impl);
}

bool Spatial_reference_impl::equals(const Spatial_reference& other) const {
  // An implementation of another class gives null here and counts as unequal.
  const auto* impl = dynamic_cast<const Spatial_reference_impl*>(&other);
  if (impl == nullptr) return false;
  if (this == impl) return true;
  if (!horizontal_equal_(*this, *impl) || !vertical_equal_(*this, *impl)) return false;
  if (!descriptor_.equals(impl->descriptor_)) return false;
  // The horizontal pointers are equal at this point, so a null one means that both references are
  // local and only the units are left to compare.
  if (!impl->horizontal_)
    return horizontal_unit_ && impl->horizontal_unit_ && horizontal_unit_->equals(*impl->horizontal_unit_);
  return true;
}

void* Spatial_reference_impl::get_pe_coordsys_copy() const {
  // The caller owns the clone, while the cached object stays with the value.
  return horizontal_ ? PE::pe_object_clone(horizontal_->get_coordsys()) : nullptr;
}

void* Spatial_reference_impl::get_pe_vertcs_copy() const {
  return vertical_ ? PE::pe_object_clone(vertical_->get_vertcs()) : nullptr;
}

// Extents

bool Spatial_reference_impl::is_pannable() const { return horizontal_ && horizontal_->is_pannable(); }

Envelope_2D Spatial_reference_impl::get_pannable_extent_() const {
  if (!is_pannable()) {
    throw std::invalid_argument("get_coordinate_system_type() == Spatial_reference::local || !is_pannable");
  }
  if (get_coordinate_system_type() == geographic) {
    // The unit factor is in radians per unit, so pi divided by it is half a turn. For degrees h is
    // 180 and the extent runs from (-180, -90) to (180, 90).
    const double h = pi / get_horz_unit_factor();
    return Envelope_2D(-h, -h / 2.0, h, h / 2.0);
  }
  auto* projcs = static_cast<PE::pe_projcs_t*>(horizontal_->get_coordsys());
  const PE::pe_pcsinfo_t* info = horizontal_->get_PCS_info(false);
  const auto gcs = std::static_pointer_cast<Spatial_reference_impl>(get_GCS());
  // The point on the equator half a turn east of the central meridian, in the unit of the
  // geographic system. Without engine information the meridian counts as 0.
  double point[2] = {(info != nullptr ? info->central_meridian : 0.0) + pi / gcs->get_horz_unit_factor(), 0.0};
  PE::pe_geog_to_proj(projcs, 1, point);
  double parameters[16];
  PE::pe_projcs_parm_array(projcs, parameters);
  const double e = parameters[0];
  // The distance from the centre e to the projected point is half the world width. With e 500 and
  // a projected x of 2500, w is 2000 and the extent runs from -1500 to 2500 in x.
  const double w = std::fabs(point[0] - e);
  Envelope_2D horizon_box;
  // Without a horizon the box is not filled, which the test below recognises as empty.
  if (auto horizon = horizontal_->get_PCS_horizon()) horizon->query_envelope(horizon_box);
  // Without a projected horizon the extent is the one world width, and as
  // high as it is wide.
  if (horizon_box.is_empty()) return Envelope_2D(e - w, -w, e + w, w);
  return Envelope_2D(e - w, horizon_box.ymin, e + w, horizon_box.ymax);
}

Envelope_2D Spatial_reference_impl::get_full_world_extent() const {
  const Coordinate_system_type type = get_coordinate_system_type();
  if (type == local) throw std::invalid_argument("Cannot use with the local coordinate system");
  // A projected system answers with its domain and need not be pannable. A geographic one takes
  // the pannable extent and throws that method's exception when it has none.
  if (type == projected) return horizontal_->get_domain_xy();
  return get_pannable_extent_();
}

// Spatial_reference's factories

std::shared_ptr<Spatial_reference> Spatial_reference::create(int wkid) {
  return Spatial_reference_impl::create_impl(wkid);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create(int wkid, int vertical_wkid) {
  return Spatial_reference_impl::create_impl(wkid, vertical_wkid);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create(const std::string& wkt) {
  return Spatial_reference_impl::create_impl(wkt);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create(const char* wkt) {
  return Spatial_reference_impl::create_impl(wkt);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create(void* coordsys, void* vertcs) {
  // Engine objects handed in from outside go through the cache, so the result shares its systems
  // with references made from codes or text.
  return Spatial_reference_impl::create_impl(coordsys, vertcs, Spatial_reference_precision_descriptor::integer53, true);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create_local() {
  return Spatial_reference_impl::CreateLocalImpl(nullptr);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create_local(const std::shared_ptr<Unit>& unit) {
  return Spatial_reference_impl::CreateLocalImpl(unit);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create_local(
    const std::shared_ptr<Unit>& unit, const Spatial_reference_precision_descriptor& precision) {
  return Spatial_reference_impl::CreateLocalImpl(unit, precision);
}
std::shared_ptr<Spatial_reference> Spatial_reference::create_with_new_precision(
    const Spatial_reference& sr, const Spatial_reference_precision_descriptor& precision) {
  // The cast is unchecked, so sr must be a Spatial_reference_impl.
  return Spatial_reference_impl::create_with_new_precision_impl(static_cast<const Spatial_reference_impl&>(sr),
                                                                precision);
}

bool Spatial_reference::is_valid_horizontal_wkid(int wkid) {
  // Asks the engine directly and leaves the caches alone. The object exists just for the test and
  // is freed on return.
  Engine_object object(Engine_factory::coordsys(wkid));
  return object.object != nullptr;
}

bool Spatial_reference::is_valid_vertical_wkid(int wkid) {
  Engine_object object(Engine_factory::vertcs(wkid));
  return object.object != nullptr;
}

bool Spatial_reference::is_valid_spatial_reference_wkt(const char* wkt) {
  // Null and empty texts answer false here, whereas create throws for them.
  if (wkt == nullptr || *wkt == '\0') return false;
  Parsed_text parsed;
  parse_text(wkt, parsed);
  if (parsed.horizontal != nullptr) return true;
  // Reached only when the text gave no horizontal system, hence read is false. The named code then
  // counts if the engine can build its system, which is the fallback that create uses.
  const int named = named_code(wkt, false);
  return named >= 1 && is_valid_horizontal_wkid(named);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
