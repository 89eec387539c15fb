// Spatial_reference_impl's coordinate notations: points to texts and back
// through the engine's notation functions, one engine call per vector, in
// the geographic system (a projected reference converts through it).
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "common/string_utils.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

// Text bytes per point the engine writes into.
constexpr size_t kMgrs_size_ = 26, kUsng_size_ = 38, kUtm_size_ = 26, kGeoref_size_ = 26, kGars_size_ = 10,
                 kDegrees_size_ = 66;
// to_military_grid ORs this bit into the mode it hands the engine when add_spaces is set. The
// reading side does not set it.
constexpr int kMgrs_spaces_ = 0x8000;

using To_call = std::function<int(pe::PeGeogcs* gcs, int n, const double* coords, char** buffers)>;
using From_call = std::function<int(pe::PeGeogcs* gcs, int n, const char* const* strings, double* coords)>;

// Listed modes go to the engine as their own numeric value. There is no default label, so a value
// cast from outside the list drops out of the switch and is read as
// mgrs_old_lettering_180_in_zone_1 instead of being refused.
int mgrs_mode_(Mgrs_conversion_mode mode) {
  switch (mode) {
    case mgrs_automatic:
    case mgrs_new_lettering:
    case mgrs_old_lettering:
    case mgrs_new_lettering_180_in_zone_1:
    case mgrs_old_lettering_180_in_zone_1:
      return mode;
  }
  return mgrs_old_lettering_180_in_zone_1;
}

// The cast is unchecked, so the reference passed in must really be a Spatial_reference_impl. The
// engine pointer is borrowed from that reference's horizontal value, which is why both callers
// hold the result of get_GCS in a local until the engine call is over. Without a horizontal value
// the engine gets null.
pe::PeGeogcs* engine_gcs_(const Spatial_reference& gcs) {
  const auto& value = static_cast<const Spatial_reference_impl&>(gcs).get_horizontal_value();
  return value != nullptr ? pe::PeGeogcs::fromObjptr(value->get_coordsys()) : nullptr;
}

// A local system has no geographic system to convert through, so each conversion refuses it with
// bad_argument. The check comes before the test for empty input, and a local reference therefore
// throws even for an empty vector.
void reject_local_(const Spatial_reference& sr) {
  if (sr.get_coordinate_system_type() == Spatial_reference::local)
    throw_geometry_exception(Geometry_exception::bad_argument);
}

// The code points read as degree, minute and second signs, sorted.
const char32_t kDegree_like_[] = {0x2A, 0x5E, 0x7E, 0xB0, 0xBA, 0x2DA, 0x2070};
// The plain ASCII apostrophe is in the set as well, so it maps to itself. The other entries are
// the accent, quote and prime forms.
const char32_t kMinute_like_[] = {0x27, 0xB4, 0x2019, 0x2032};
// No code point may stand in two of these sets: from_degree_minute_second tests degree, minute,
// second in that order and the first match wins.
const char32_t kSecond_like_[] = {0x22, 0x2DD, 0x201D, 0x2033};

// The lookup is a binary search, so a new code point has to be inserted in ascending order. One
// appended out of order could be missed, or hide others that are present.
template <size_t N>
bool in_(const char32_t (&set)[N], char32_t c) {
  return std::binary_search(set, set + N, c);
}

}  // namespace

// Points to texts: the points in the geographic system, then one engine
// call into one block of fixed-size buffers.
static std::vector<std::string> to_texts_(Spatial_reference_impl& sr, const std::vector<Point_2D>& points,
                                          size_t size, const To_call& call) {
  // The order of checks is part of the behaviour: local references throw first, then empty input
  // returns without looking up the geographic system or calling the engine.
  reject_local_(sr);
  if (points.empty()) return {};
  const auto gcs = sr.get_GCS();
  // Sized in advance because to_GCS fills an existing vector and reports how many points it
  // converted. A count below the input size discards the whole batch.
  std::vector<Point_2D> geographic(points.size());
  if (sr.get_coordinate_system_type() == Spatial_reference::projected) {
    if (sr.to_GCS(points, geographic) < static_cast<int>(points.size()))
      throw std::invalid_argument("coordinates are out of range");
  } else {
    // A reference that is neither local nor projected already holds geographic coordinates, so
    // they go to the engine unchanged.
    geographic = points;
  }
  const size_t n = points.size();
  std::vector<double> coords(2 * n);
  // The engine takes one flat array of x, y pairs: point 0 fills slots 0 and 1, point 1 fills
  // slots 2 and 3.
  for (size_t i = 0; i < n; ++i) coords[2 * i] = geographic[i].x, coords[2 * i + 1] = geographic[i].y;
  std::vector<char> block(n * size, '\0');
  std::vector<char*> buffers(n);
  // Each point owns a slice of size bytes in the one block. With size 10 and three points the
  // block has 30 bytes and the slices start at 0, 10 and 20. The pointers stay valid because block
  // is not resized afterwards.
  for (size_t i = 0; i < n; ++i) buffers[i] = block.data() + i * size;
  // The engine's count must equal n exactly. Any other value throws, so a caller never gets a
  // partial vector whose texts no longer line up with its points.
  if (call(engine_gcs_(*gcs), static_cast<int>(n), coords.data(), buffers.data()) != static_cast<int>(n))
    throw Geometry_exception(Geometry_exception::notation_conversion_failed, 0);
  std::vector<std::string> result;
  result.reserve(n);
  // The length search stops at size, so a text that fills its slice without a terminator does not
  // run on into the next point's slice.
  for (size_t i = 0; i < n; ++i) result.emplace_back(buffers[i], strnlen(buffers[i], size));
  return result;
}

// Texts to points: one engine call in the geographic system, then the
// points into this reference; short_message is thrown when fewer come back.
static std::vector<Point_2D> from_texts_(Spatial_reference_impl& sr, const std::vector<std::string>& strings,
                                         const char* short_message, const From_call& call) {
  // Same order as in to_texts_: a local reference throws even when there are no strings.
  reject_local_(sr);
  if (strings.empty()) return {};
  const auto gcs = sr.get_GCS();
  const size_t n = strings.size();
  // This owns the pointer array the engine reads through texts.get(), so it has to stay alive
  // until the call below returns.
  PE_string_array texts(strings);
  std::vector<double> coords(2 * n);
  if (call(engine_gcs_(*gcs), static_cast<int>(n), texts.get(), coords.data()) != static_cast<int>(n))
    throw Geometry_exception(Geometry_exception::notation_conversion_failed, 0);
  std::vector<Point_2D> geographic(n);
  // Undoes the flat pairing of the engine array: text i is found in slots 2i and 2i + 1, and the
  // result keeps the order of the input strings.
  for (size_t i = 0; i < n; ++i) geographic[i] = Point_2D(coords[2 * i], coords[2 * i + 1]);
  // Only a projected reference needs the second step; for the others the geographic points are
  // already the answer.
  if (sr.get_coordinate_system_type() != Spatial_reference::projected) return geographic;
  std::vector<Point_2D> result(n);
  // This failure differs from the engine one above: the texts were read, but some point could not
  // be projected. It is reported as std::invalid_argument with the caller's message, not as a
  // Geometry_exception.
  if (sr.from_GCS(geographic, result) < static_cast<int>(n)) throw std::invalid_argument(short_message);
  return result;
}

namespace {
// Message for the military grid, national grid and decimal degree readers when projecting the
// points back falls short.
constexpr const char* kShort_ = "res < result.size()";
// The same failure for the remaining readers: UTM, GEOREF, GARS, degree minute second and degree
// decimal minute. The wording reaches the caller through what(), so the two texts are not
// interchangeable.
constexpr const char* kShort_int_ = "res < (int)result.size()";
}  // namespace

// The local and empty checks are repeated here so that they come before the digits check: an empty
// vector returns an empty result even with digits of -1. Otherwise negative digits throw, and
// anything above 8 is cut to 8, so 12 gives the same texts as 8.
std::vector<std::string> Spatial_reference_impl::to_military_grid(Mgrs_conversion_mode mode, int digits,
                                                                  bool rounding, bool add_spaces,
                                                                  const std::vector<Point_2D>& points) {
  reject_local_(*this);
  if (points.empty()) return {};
  if (digits < 0) throw std::invalid_argument("to_military_grid: numOfDigits");
  if (digits > 8) digits = 8;
  const int bits = mgrs_mode_(mode) | (add_spaces ? kMgrs_spaces_ : 0);
  // The lambda captures digits, rounding and bits by reference. That holds because to_texts_ runs
  // it before returning and does not keep it.
  return to_texts_(*this, points, kMgrs_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationMgrs::geog_to_mgrs_extended(gcs, n, coords, digits, rounding, bits, out);
  });
}

// The mode has to match the lettering the texts were written with, as it alone tells the engine
// how to read them. No flag for spaces is passed.
std::vector<Point_2D> Spatial_reference_impl::from_military_grid(const std::vector<std::string>& strings,
                                                                 Mgrs_conversion_mode mode) {
  const int bits = mgrs_mode_(mode);
  return from_texts_(*this, strings, kShort_, [&](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
    return pe::PeNotationMgrs::mgrs_to_geog_extended(gcs, n, s, bits, coords);
  });
}

// Unlike the military grid there is no mode, and add_spaces travels as its own argument instead of
// a bit in a flags word.
std::vector<std::string> Spatial_reference_impl::to_united_states_national_grid(int digits, bool rounding,
                                                                                bool add_spaces,
                                                                                const std::vector<Point_2D>& points) {
  return to_texts_(*this, points, kUsng_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationUsng::geog_to_usng(gcs, n, coords, digits, rounding, add_spaces, out);
  });
}

std::vector<Point_2D> Spatial_reference_impl::from_united_states_national_grid(
    const std::vector<std::string>& strings) {
  return from_texts_(*this, strings, kShort_, [](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
    return pe::PeNotationUsng::usng_to_geog(gcs, n, s, coords);
  });
}

std::vector<std::string> Spatial_reference_impl::to_universal_transverse_mercator(
    Utm_conversion_mode_flags mode, bool add_spaces, const std::vector<Point_2D>& points) {
  // Any non-zero mode sets bit 2 and add_spaces sets bit 1, so a non-zero mode with spaces gives 3
  // and mode 0 without spaces gives 0.
  const int flags = (mode != 0 ? 2 : 0) | (add_spaces ? 1 : 0);
  return to_texts_(*this, points, kUtm_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationUtm::geog_to_utm(gcs, n, coords, flags, out);
  });
}

std::vector<Point_2D> Spatial_reference_impl::from_universal_transverse_mercator(
    Utm_conversion_mode_flags mode, const std::vector<std::string>& strings) {
  // The mode bit is the same as in to_universal_transverse_mercator, so texts should be read back
  // with the mode they were written in. The spaces bit belongs to writing only.
  const int flags = mode != 0 ? 2 : 0;
  return from_texts_(*this, strings, kShort_int_,
                     [&](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
                       return pe::PeNotationUtm::utm_to_geog(gcs, n, s, flags, coords);
                     });
}

// Takes the points first, while the grid writers above take them last. Digits and rounding go
// straight to the engine.
std::vector<std::string> Spatial_reference_impl::to_world_geographic_reference(const std::vector<Point_2D>& points,
                                                                               int digits, bool rounding) {
  return to_texts_(*this, points, kGeoref_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationGeoref::geog_to_georef(gcs, n, coords, digits, rounding, out);
  });
}

std::vector<Point_2D> Spatial_reference_impl::from_world_geographic_reference(
    const std::vector<std::string>& strings) {
  return from_texts_(*this, strings, kShort_int_,
                     [](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
                       return pe::PeNotationGeoref::georef_to_geog(gcs, n, s, coords);
                     });
}

std::vector<std::string> Spatial_reference_impl::to_global_area(const std::vector<Point_2D>& points) {
  // This notation has no digits or rounding to choose, so the lambda captures nothing and each
  // text gets the smallest slice, 10 bytes.
  return to_texts_(*this, points, kGars_size_, [](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationGars::geog_to_gars(gcs, n, coords, out);
  });
}

std::vector<Point_2D> Spatial_reference_impl::from_global_area(const std::vector<std::string>& strings,
                                                               Global_area_conversion_mode_flags mode) {
  // A text names a cell, not a point, so the engine must be told which point of it to return: any
  // non-zero mode passes 1, zero passes 0.
  const int centre = mode != 0 ? 1 : 0;
  return from_texts_(*this, strings, kShort_int_,
                     [&](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
                       return pe::PeNotationGars::gars_to_geog(gcs, n, s, centre, coords);
                     });
}

std::vector<std::string> Spatial_reference_impl::to_degree_minute_second(const std::vector<Point_2D>& points,
                                                                         int digits) {
  return to_texts_(*this, points, kDegrees_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationDms::geog_to_dms(gcs, n, coords, digits, out);
  });
}

// Local and empty input are settled before the strings are scanned, so a local reference gets
// bad_argument even when a string also holds malformed UTF-8.
std::vector<Point_2D> Spatial_reference_impl::from_degree_minute_second(const std::vector<std::string>& strings) {
  reject_local_(*this);
  if (strings.empty()) return {};
  bool ascii = true;
  for (const std::string& s : strings)
    if (!Common::String_utils::UTF8_is_ASCII(s.data(), static_cast<unsigned>(s.size()))) ascii = false;
  // Pure ASCII input skips the rewriting, so a caret or tilde reaches the engine as written. One
  // non-ASCII string anywhere sends the whole vector through the loop below, where both signs
  // become an asterisk.
  if (ascii) return from_degree_minute_second_impl_(strings);

  // Degree, minute and second signs of other scripts become the ASCII ones
  // the engine reads.
  std::vector<std::string> normalised;
  normalised.reserve(strings.size());
  for (const std::string& s : strings) {
    std::string out;
    // The walk ends at the first zero byte, so anything after a NUL embedded in the string is
    // dropped.
    for (const char* p = s.c_str(); *p != '\0';) {
      // Remembers where the character began, so that one outside the three sets is copied with all
      // its bytes. For example 30, U+00B0, 15, U+2032 becomes 30*15'.
      const char* start = p;
      int code = 0;
      p = Common::String_utils::next_utf8(p, code);
      // A null pointer marks a malformed sequence. It must be tested before the loop condition
      // reads through p again.
      if (p == nullptr) throw std::invalid_argument("from_degree_minute_second: bad utf8 char");
      const char32_t c = static_cast<char32_t>(code);
      if (in_(kDegree_like_, c))
        out.push_back('*');
      else if (in_(kMinute_like_, c))
        out.push_back('\'');
      else if (in_(kSecond_like_, c))
        out.push_back('"');
      else
        out.append(start, p);
    }
    normalised.push_back(out);
  }
  return from_degree_minute_second_impl_(normalised);
}

// Shared end of both paths of from_degree_minute_second; it expects signs the engine reads and
// does no rewriting itself.
std::vector<Point_2D> Spatial_reference_impl::from_degree_minute_second_impl_(
    const std::vector<std::string>& strings) {
  return from_texts_(*this, strings, kShort_int_,
                     [](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
                       return pe::PeNotationDms::dms_to_geog(gcs, n, s, coords);
                     });
}

// Uses the same slice size as the degree minute second and decimal degree writers; only the engine
// function differs.
std::vector<std::string> Spatial_reference_impl::to_degree_decimal_minute(const std::vector<Point_2D>& points,
                                                                          int digits) {
  return to_texts_(*this, points, kDegrees_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationDms::geog_to_ddm(gcs, n, coords, digits, out);
  });
}

// Strings go to the engine as they are. The sign replacement of from_degree_minute_second is not
// applied here, nor in from_decimal_degree.
std::vector<Point_2D> Spatial_reference_impl::from_degree_decimal_minute(const std::vector<std::string>& strings) {
  return from_texts_(*this, strings, kShort_int_,
                     [](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
                       return pe::PeNotationDms::ddm_to_geog(gcs, n, s, coords);
                     });
}

std::vector<std::string> Spatial_reference_impl::to_decimal_degree(const std::vector<Point_2D>& points, int digits) {
  return to_texts_(*this, points, kDegrees_size_, [&](pe::PeGeogcs* gcs, int n, const double* coords, char** out) {
    return pe::PeNotationDms::geog_to_dd(gcs, n, coords, digits, out);
  });
}

std::vector<Point_2D> Spatial_reference_impl::from_decimal_degree(const std::vector<std::string>& strings) {
  return from_texts_(*this, strings, kShort_, [](pe::PeGeogcs* gcs, int n, const char* const* s, double* coords) {
    return pe::PeNotationDms::dd_to_geog(gcs, n, s, coords);
  });
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
