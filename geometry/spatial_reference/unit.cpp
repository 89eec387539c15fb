/*
 * Wraps the projection engine's unit objects as shared linear, angular and area units. A wrapper
 * takes over one engine object, which is freed with it, and gets its factor when it is built;
 * conversions then only divide two factors, while names and codes are asked of the engine on
 * demand. The metre is special: it may exist without an engine object, and its texts then come
 * from one shared engine metre. Code lookups start the engine's caches first, except for a metre
 * requested before anything else has started them.
 */
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/engine_factory.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit_codes.h"
#include "geometry/spatial_reference/unit_impl.h"
#include "projection/core/object_types.h"
#include "projection/objects/angunit.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/objects/vertcs.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace PE = Projection;

namespace {

// Display texts may hold UTF-8 of up to 79 UTF-16 units.
constexpr int text_buffer_len = 4 * PE::PE_NAME_LEN;

// The engine's type tag decides which cast is valid, so it is read before the pointer is used as a
// unit. Other object types give 0.
double engine_unit_factor(const void* unit) {
  switch (PE::pe_object_type(unit)) {
    case PE::PE_TYPE_LINUNIT:
      return PE::pe_linunit_factor(static_cast<const PE::pe_linunit_t*>(unit));
    case PE::PE_TYPE_ANGUNIT:
      return PE::pe_angunit_factor(static_cast<const PE::pe_angunit_t*>(unit));
    case PE::PE_TYPE_AREAUNIT:
      return PE::pe_areaunit_factor(static_cast<const PE::pe_areaunit_t*>(unit));
    default:
      return 0.0;
  }
}

template <typename Kind>
void require_same_kind(const Unit& destination) {
  if (dynamic_cast<const Kind*>(&destination) == nullptr) throw std::invalid_argument("dstUnit");
}

// Takes ownership of the engine object; the caller must not delete it afterwards.
std::shared_ptr<Area_unit> adopt_area_unit(void* area_unit) {
  return std::make_shared<Area_unit_impl>(area_unit, engine_unit_factor(area_unit));
}

}  // namespace

// Null is a normal state here: a metre made without the engine has nothing to free.
Auto_PE_unit::~Auto_PE_unit() {
  if (unit_ != nullptr) PE::pe_object_del(unit_);
}

std::string Engine_unit_texts::name(const void* unit) {
  char buf[PE::PE_NAME_LEN] = {};
  // A failed lookup gives an empty string, not an error.
  return PE::pe_object_name(unit, buf) != nullptr ? std::string(buf) : std::string();
}

// Defines one Engine_unit_texts method per use. member is the method's name and suffix picks the
// matching engine function for each of the three unit types. The buffer starts zeroed, so another
// object type yields an empty string, and the last byte is forced to zero so that the text ends
// inside the buffer.
#define PELLTIDE_UNIT_TEXT(member, suffix)                                          \
  std::string Engine_unit_texts::member(const void* unit) {                         \
    char buf[text_buffer_len] = {};                                                 \
    switch (PE::pe_object_type(unit)) {                                             \
      case PE::PE_TYPE_LINUNIT:                                                     \
        PE::pe_linunit_##suffix(static_cast<const PE::pe_linunit_t*>(unit), buf);   \
        break;                                                                      \
      case PE::PE_TYPE_ANGUNIT:                                                     \
        PE::pe_angunit_##suffix(static_cast<const PE::pe_angunit_t*>(unit), buf);   \
        break;                                                                      \
      case PE::PE_TYPE_AREAUNIT:                                                    \
        PE::pe_areaunit_##suffix(static_cast<const PE::pe_areaunit_t*>(unit), buf); \
        break;                                                                      \
      default:                                                                      \
        break;                                                                      \
    }                                                                               \
    buf[text_buffer_len - 1] = '\0';                                                \
    return std::string(buf);                                                        \
  }
PELLTIDE_UNIT_TEXT(display, display)
PELLTIDE_UNIT_TEXT(plural, plural)
PELLTIDE_UNIT_TEXT(abbreviation, abbr)
#undef PELLTIDE_UNIT_TEXT

// Unit

bool Unit::equals(const Unit& other) const {
  // Names and codes do not count: two units of one kind with the same factor are equal even under
  // different codes. The factors must match exactly, without a tolerance.
  return get_unit_type() == other.get_unit_type() && factor_ == other.factor_;
}

int Unit::get_hash_code() const {
  uint64_t bits;
  std::memcpy(&bits, &factor_, sizeof bits);
  // Folds the two halves of the factor's bits and clears the top bit so the int is never negative.
  // For factor 1.0 the halves are 0 and 0x3FF00000, giving 0x3FF01505. The kind is not mixed in,
  // so units of different kinds with the same factor collide.
  const uint32_t h = (static_cast<uint32_t>(bits) ^ 5381u ^ static_cast<uint32_t>(bits >> 32)) & 0x7FFFFFFFu;
  return static_cast<int>(h);
}

std::shared_ptr<Unit> Unit::create(int id) {
  // The metre needs no engine object while nothing else has started the
  // engine, so local spatial references stay cheap.
  if (id == Unit_code::metre && !Spatial_reference_impl::caches_initialized_()) {
    return std::make_shared<Linear_unit_impl>(nullptr, 1.0);
  }
  // Must come before the Engine_factory lookups below. The id is tried as a linear or angular unit
  // first and as an area unit last.
  Spatial_reference_impl::initialize_caches();
  if (void* unit = Engine_factory::unit(id)) {
    // The factory clones what it is given, so the looked-up object still belongs to this method
    // and is deleted on the next line.
    auto result = Unit_factory_impl::create(static_cast<const PE::pe_unit_t*>(unit));
    PE::pe_object_del(unit);
    return result;
  }
  // The metre is known even to an engine without its databases.
  if (id == Unit_code::metre) return std::make_shared<Linear_unit_impl>(nullptr, 1.0);
  // Last attempt: an id that is no area unit either is unknown and ends in the exception.
  void* area_unit = Engine_factory::areaunit(id);
  if (area_unit == nullptr) throw std::invalid_argument("peAreaUnit");
  return adopt_area_unit(area_unit);
}

double Unit::convert_units(double value, const Unit& from, const Unit& to) {
  return value * from.get_conversion_factor(to);
}

void Unit::convert_units(const double* values, int count, const Unit& from, const Unit& to, double* results) {
  // Fetched once for the whole array, so units of different kinds throw before any result is
  // written, even with a count of 0. values and results may be the same array, since each element
  // is read before its own slot is written.
  const double factor = from.get_conversion_factor(to);
  for (int i = 0; i < count; ++i) results[i] = values[i] * factor;
}

// Returns null when the area unit has no linear counterpart, so callers must test the result. The
// opposite direction, create_from_linear_unit, throws instead.
std::shared_ptr<Linear_unit> Linear_unit::create_from_area_unit(const Area_unit& area_unit) {
  const auto* impl = dynamic_cast<const Area_unit_impl*>(&area_unit);
  void* linear = impl != nullptr ? Engine_factory::areaunit_to_linunit(impl->get_pe_unit()) : nullptr;
  if (linear == nullptr) return nullptr;
  return std::make_shared<Linear_unit_impl>(linear, engine_unit_factor(linear));
}

std::shared_ptr<Area_unit> Area_unit::create_from_linear_unit(const Linear_unit& linear_unit) {
  const auto* impl = dynamic_cast<const Linear_unit_impl*>(&linear_unit);
  const void* linear = nullptr;
  // A metre without an engine object is replaced by the shared engine metre, as the engine needs a
  // real object to derive the area unit from. This can start the engine.
  if (impl != nullptr)
    linear = impl->get_pe_unit() != nullptr ? impl->get_pe_unit() : Linear_unit_impl::get_meters_().get();
  void* area = linear != nullptr ? Engine_factory::linunit_to_areaunit(linear) : nullptr;
  if (area == nullptr) throw_geometry_exception(Geometry_exception::internal_error);
  return adopt_area_unit(area);
}

// Linear_unit_impl

const Auto_PE_unit& Linear_unit_impl::get_meters_once_() {
  static const Auto_PE_unit meters([] {
    void* unit = Engine_factory::unit(Unit_code::metre);
    // Without the databases the engine still knows its built-in metre.
    if (unit == nullptr) {
      unit = PE::pe_linunit_new("Meter", 1.0);
      // Gives the built-in metre the code a database metre would carry, so lookups by code see the
      // same unit either way.
      PE::pe_object_code_set(unit, Unit_code::metre, 0, "EPSG", nullptr);
    }
    return unit;
  }());
  return meters;
}

const Auto_PE_unit& Linear_unit_impl::get_meters_() {
  Spatial_reference_impl::initialize_caches();
  return get_meters_once_();
}

// Source for the name and the display texts. For a metre without its own object this starts the
// engine, whereas asking for its code or factor does not.
const void* Linear_unit_impl::texts_source_() const {
  return unit_.get() != nullptr ? unit_.get() : get_meters_().get();
}

std::string Linear_unit_impl::get_name() const { return Engine_unit_texts::name(texts_source_()); }
// Answers the metre's code directly when there is no engine object, keeping the cheap metre free
// of the engine.
int Linear_unit_impl::get_ID() const { return unit_.get() != nullptr ? own_code_(unit_.get()) : Unit_code::metre; }
std::string Linear_unit_impl::get_display_name() const { return Engine_unit_texts::display(texts_source_()); }
std::string Linear_unit_impl::get_plural_display_name() const { return Engine_unit_texts::plural(texts_source_()); }
std::string Linear_unit_impl::get_abbreviation() const { return Engine_unit_texts::abbreviation(texts_source_()); }
double Linear_unit_impl::get_conversion_factor(const Unit& destination) const {
  require_same_kind<Linear_unit>(destination);
  // Both factors are relative to the same base unit, so their ratio converts directly: from 0.3048
  // to 1.0 the result is 0.3048, and 10 feet become 3.048 metres.
  return get_unit_factor() / destination.get_unit_factor();
}

// Angular_unit_impl

std::string Angular_unit_impl::get_name() const { return Engine_unit_texts::name(unit_.get()); }
// Needs no fallback like the linear one: adopt_ builds angular units only around an engine object.
int Angular_unit_impl::get_ID() const { return own_code_(unit_.get()); }
std::string Angular_unit_impl::get_display_name() const { return Engine_unit_texts::display(unit_.get()); }
std::string Angular_unit_impl::get_plural_display_name() const { return Engine_unit_texts::plural(unit_.get()); }
std::string Angular_unit_impl::get_abbreviation() const { return Engine_unit_texts::abbreviation(unit_.get()); }
double Angular_unit_impl::get_conversion_factor(const Unit& destination) const {
  require_same_kind<Angular_unit>(destination);
  return get_unit_factor() / destination.get_unit_factor();
}

// Area_unit_impl

std::string Area_unit_impl::get_name() const { return Engine_unit_texts::name(unit_.get()); }
int Area_unit_impl::get_ID() const { return own_code_(unit_.get()); }
std::string Area_unit_impl::get_display_name() const { return Engine_unit_texts::display(unit_.get()); }
std::string Area_unit_impl::get_plural_display_name() const { return Engine_unit_texts::plural(unit_.get()); }
std::string Area_unit_impl::get_abbreviation() const { return Engine_unit_texts::abbreviation(unit_.get()); }
double Area_unit_impl::get_conversion_factor(const Unit& destination) const {
  // Accepts area units only; a linear unit has to go through create_from_linear_unit first.
  require_same_kind<Area_unit>(destination);
  return get_unit_factor() / destination.get_unit_factor();
}

// Unit_factory_impl

std::shared_ptr<Unit> Unit_factory_impl::adopt_(void* unit) {
  switch (PE::pe_object_type(unit)) {
    case PE::PE_TYPE_LINUNIT:
      return std::make_shared<Linear_unit_impl>(unit, engine_unit_factor(unit));
    case PE::PE_TYPE_ANGUNIT:
      return std::make_shared<Angular_unit_impl>(unit, engine_unit_factor(unit));
    default:
      if (unit != nullptr) PE::pe_object_del(unit);
      throw std::invalid_argument("peUnit");
  }
}

// The caller keeps its own object, and the wrapper gets a clone. The type is checked first, so
// nothing is cloned that adopt_ would have to refuse.
std::shared_ptr<Unit> Unit_factory_impl::create(const PE::pe_unit_t* unit) {
  const int type = PE::pe_object_type(unit);
  if (type != PE::PE_TYPE_LINUNIT && type != PE::PE_TYPE_ANGUNIT) throw std::invalid_argument("peUnit");
  void* clone = PE::pe_object_clone(unit);
  if (clone == nullptr) throw std::bad_alloc();
  return adopt_(clone);
}

// The coordinate system's unit is only borrowed, and create clones it, so the result can outlive
// the system. Whatever is not a projected system is treated as a geographic one, so callers must
// pass one of the two.
std::shared_ptr<Unit> Unit_factory_impl::create_for_coordsys(const void* coordsys) {
  const void* unit = nullptr;
  if (PE::pe_object_type(coordsys) == PE::PE_TYPE_PROJCS) {
    unit = PE::pe_projcs_unit(static_cast<const PE::pe_projcs_t*>(coordsys));
  } else {
    unit = PE::pe_geogcs_unit(static_cast<const PE::pe_geogcs_t*>(coordsys));
  }
  return create(static_cast<const PE::pe_unit_t*>(unit));
}

// Like create_for_coordsys, this leaves the vertical system's unit in place and wraps a clone of
// it.
std::shared_ptr<Unit> Unit_factory_impl::create(const PE::pe_vertcs_t* vertcs) {
  return create(reinterpret_cast<const PE::pe_unit_t*>(PE::pe_vertcs_unit(vertcs)));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
