// Addresses: the sample street locator opened, a single-line address (also
// with a typo in the street) and a multi-line one geocoded to their points, a
// street without a house number found, and the point reverse-geocoded back
// to its address. Exits 1 when an answer is not the expected one. The
// samples' folder is the engine's (PELLTIDE_SAMPLES_DIR) or the first
// argument.
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/locators/geocoder.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Gc = Kaldo_pelltide::Geocoding;
namespace Geo = Kaldo_pelltide::Geometry;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// The best candidate of an address (the locator sorts them by score).
const Gc::Address_candidate* best(Gc::Geocoder& locator, const std::unordered_map<std::string, std::string>& address,
                                  std::vector<Gc::Address_candidate>& candidates) {
  locator.geocode_address(address, /* matches_only */ true, false, nullptr, nullptr, nullptr, candidates);
  return candidates.empty() ? nullptr : &candidates.front();
}

const Geo::Point* point_of(const Gc::Address_candidate* c) {
  return c == nullptr ? nullptr : dynamic_cast<const Geo::Point*>(c->location.get());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string samples = argc > 1 ? argv[1] : PELLTIDE_SAMPLES_DIR;
  try {
    // The ".loc" file names the locator's definition (".locb") and data (".lox") beside it.
    std::unique_ptr<Gc::Geocoder> locator = Gc::Geocoder::create(samples + "/locator/streets.loc");
    std::printf("%s; address fields:", locator->get_geocoder_description().c_str());
    for (const Gc::Field& f : locator->get_address_fields()) std::printf(" %s%s", f.name.c_str(), f.required ? "*" : "");
    std::printf("; single line: %s\n",
                locator->get_single_line_field() ? locator->get_single_line_field()->name.c_str() : "none");

    // One line: "<house> <street>", the kind of street written out or not (LANE, LN).
    std::vector<Gc::Address_candidate> single, multi, reverse;
    const Gc::Address_candidate* found = best(*locator, {{"SingleLine", "12 ASASLOW LANE"}}, single);
    const Geo::Point* at = point_of(found);
    const Geo::Point_2D xy = at != nullptr ? at->get_xy() : Geo::Point_2D(0, 0);
    if (found != nullptr)
      std::printf("single line: %s, score %.1f, at %.0f %.0f\n", found->address.c_str(), found->score, xy.x, xy.y);
    check(found != nullptr && found->address == "12 ASASLOW LN", "a single-line address found");
    check(at != nullptr && xy.x == 492176 && xy.y == 4133922, "at its point (UTM zone 10 north)");

    // A typo in the street (two letters swapped): the same address, scored lower.
    std::vector<Gc::Address_candidate> typo;
    const Gc::Address_candidate* misspelt = best(*locator, {{"SingleLine", "12 ASASLWO LN"}}, typo);
    if (misspelt != nullptr) std::printf("typo: %s, score %.1f\n", misspelt->address.c_str(), misspelt->score);
    check(misspelt != nullptr && misspelt->address == "12 ASASLOW LN" && misspelt->score < 100,
          "a street with a typo found");

    // Several lines: each field of the address under its own name, every
    // field given (code 8 names one that is missing), empty when unknown.
    const Gc::Address_candidate* by_fields = best(*locator, {{"House", "12"}, {"Street", "ASASLOW LN"}}, multi);
    if (by_fields != nullptr) std::printf("multi-line: %s, score %.1f\n", by_fields->address.c_str(), by_fields->score);
    check(by_fields != nullptr && by_fields->address == "12 ASASLOW LN", "a multi-line address found");
    std::vector<Gc::Address_candidate> street_only;
    const Gc::Address_candidate* street = best(*locator, {{"House", ""}, {"Street", "ASASLOW LN"}}, street_only);
    if (street != nullptr)
      std::printf("no house number: %s at one of its %zu houses\n", street->address.c_str(), street_only.size());
    check(street != nullptr && street->address == "ASASLOW LN", "a street without a house number found");

    // Back: the address nearest a point, within 5 metres.
    if (at != nullptr) {
      locator->reverse_geocode(Geo::Point(xy.x + 1, xy.y), 5.0, false, nullptr, nullptr, reverse);
      if (!reverse.empty()) std::printf("reverse: %s\n", reverse.front().address.c_str());
      check(!reverse.empty() && reverse.front().address == "12 ASASLOW LN", "the point reverse-geocoded to its address");
    }

    // Nothing near: no candidate, no failure.
    locator->reverse_geocode(Geo::Point(0, 0), 5.0, false, nullptr, nullptr, reverse);
    check(reverse.empty(), "no address near a point far from the town");
  } catch (const Gc::Geocode_exception& e) {
    std::printf("FAIL geocoding: %s (code %d)\n", e.message.c_str(), int(e.code));
    ++failures;
  } catch (const std::exception& e) {
    std::printf("FAIL %s\n", e.what());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
