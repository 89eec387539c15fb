// Geocoder's entry points and Address_candidate's copies.
#include "geocoding/locators/geocoder.h"

#include <utility>

#include "geocoding/locators/locator_file.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Address_candidate::Address_candidate() = default;
// A copy gets its own location, as an assignment does.
Address_candidate::Address_candidate(const Address_candidate& other)
    : address(other.address),
      score(other.score),
      location(other.location ? std::shared_ptr<Geometry::Geometry>(other.location->clone()) : nullptr),
      attributes(other.attributes) {}
Address_candidate::Address_candidate(Address_candidate&& other) noexcept = default;
Address_candidate::~Address_candidate() = default;

Address_candidate& Address_candidate::operator=(Address_candidate other) {
  address = std::move(other.address);
  score = other.score;
  attributes = std::move(other.attributes);
  // `other` is a copy (its own clone) or a moved-from candidate: either way
  // its location is no one else's.
  location = std::move(other.location);
  return *this;
}

Geocoder::Geocoder() = default;
Geocoder::~Geocoder() = default;

std::unique_ptr<Geocoder> Geocoder::create(const std::string& path, const Geocoder_settings& settings) {
  return create_locator(path, settings, true, nullptr);
}

std::unique_ptr<Geocoder> Geocoder::create(const std::string& path) {
  return create_locator(path, Geocoder_settings(), false, nullptr);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
