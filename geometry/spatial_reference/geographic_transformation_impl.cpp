/*
 * Wraps one engine transformation, made from an ID or a text, together with a direction. The
 * engine object sits in a shared wrapper that frees it with its last user, so an inverse costs no
 * engine call. Binding sets the wrapper and the text hash together, and the replaced and replacing
 * codes are looked up only when asked for. The factories bind first and then set the direction,
 * and the result is not changed after that.
 */
#include "geometry/spatial_reference/geographic_transformation_impl.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "projection/core/object_types.h"
#include "projection/wrappers/pe_factory.h"
#include "projection/wrappers/pe_objects.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

namespace pe = KALDO_Tessmar_PE;

// The engine writes a transformation's text into a buffer of this size.
constexpr size_t kText_size_ = 3072;

// The first transformation request starts the engine's databases.
void factory_ready_() {
  // Threads that arrive during the first call wait until it has finished. Both set_ID and SetText
  // pass here before they ask the engine for an object.
  static std::once_flag once;
  std::call_once(once, [] { pe::PeFactory::initialize(nullptr); });
}

std::string text_of_(pe::PeGeogtran* geogtran) {
  char buffer[kText_size_];
  // Terminated beforehand, so the result is an empty string if the engine writes nothing.
  buffer[0] = '\0';
  geogtran->toString(buffer);
  return buffer;
}

// 5381, then hash * 33 + each byte as a signed char, kept to 31 bits.
int transformation_text_hash_(const std::string& text) {
  uint32_t hash = 5381;
  for (char c : text) {
    // The explicit signed char makes the hash the same where plain char is unsigned: byte 0xE9
    // adds -23, not 233. The text "A" gives 5381 * 33 + 65 = 177638.
    hash = (hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) & 0x7FFFFFFFu;
  }
  return static_cast<int>(hash);
}

// Negative engine codes become 0, which keeps -1 free to mean "not looked up yet" in the wrapper.
int non_negative_(int code) { return code < 0 ? 0 : code; }

}  // namespace

Geographic_transformation_impl::Geogtran_wrapper::Geogtran_wrapper(pe::PeGeogtran* geogtran)
    : code_(non_negative_(geogtran->getCode())), geogtran_(geogtran) {}

// Runs when the last transformation that shares this wrapper lets go of it.
Geographic_transformation_impl::Geogtran_wrapper::~Geogtran_wrapper() { geogtran_->Delete(); }

// Without a code both stay -1, and the lookup is repeated on every request.
void Geographic_transformation_impl::Geogtran_wrapper::update_oldnew() {
  if (code_ <= 0) return;
  pe::PeFactoryCodechange old_record;
  pe::PeFactoryCodechange new_record;
  // A return of 0 means that the change tables have a record for the code.
  if (pe::PeFactoryCodechange::queryChange(Projection::PE_TYPE_GEOGTRAN, code_, &old_record, &new_record) == 0) {
    old_id_.store(non_negative_(old_record.getCode()), std::memory_order_relaxed);
    latest_id_.store(non_negative_(new_record.getCode()), std::memory_order_relaxed);
  } else {
    // Without a record the code stands for both, which also ends the repeated lookups.
    old_id_.store(code_, std::memory_order_relaxed);
    latest_id_.store(code_, std::memory_order_relaxed);
  }
}

int Geographic_transformation_impl::Geogtran_wrapper::get_old_id() {
  // Relaxed order is enough: each value is a single int that publishes no other data, and a thread
  // sees its own store in the load that follows.
  if (old_id_.load(std::memory_order_relaxed) == -1) update_oldnew();
  return old_id_.load(std::memory_order_relaxed);
}

int Geographic_transformation_impl::Geogtran_wrapper::get_latest_id() {
  if (latest_id_.load(std::memory_order_relaxed) == -1) update_oldnew();
  return latest_id_.load(std::memory_order_relaxed);
}

Geographic_transformation_impl::Geographic_transformation_impl(pe::PeGeogtran* geogtran, bool inverse)
    : inverse_(inverse) {
  bind_(geogtran);
}

int Geographic_transformation_impl::get_ID() const { return wrapper_ ? wrapper_->get_code() : 0; }
int Geographic_transformation_impl::get_latest_ID() const { return wrapper_ ? wrapper_->get_latest_id() : 0; }
int Geographic_transformation_impl::get_old_ID() const { return wrapper_ ? wrapper_->get_old_id() : 0; }

std::string Geographic_transformation_impl::get_text() const {
  return wrapper_ ? text_of_(wrapper_->get_geogtran()) : std::string();
}

std::shared_ptr<Geographic_transformation> Geographic_transformation_impl::get_inverse() const {
  // The copy shares the wrapper and the hash; only the direction differs.
  auto inverse = std::make_shared<Geographic_transformation_impl>(*this);
  inverse->inverse_ = !inverse_;
  return inverse;
}

bool Geographic_transformation_impl::equals(const Geographic_transformation& other) const {
  const auto* that = dynamic_cast<const Geographic_transformation_impl*>(&other);
  if (that == nullptr) return false;
  const int id = get_ID();
  // Equal positive IDs settle the identity without an engine comparison, so only the direction is
  // left to compare. Different or absent IDs go on to the engine's own test.
  if (id > 0 && id == that->get_ID()) return inverse_ == that->inverse_;
  pe::PeGeogtran* mine = get_geogtran();
  if (mine == nullptr || !mine->isEqual(that->get_geogtran())) return false;
  return inverse_ == that->inverse_;
}

void Geographic_transformation_impl::set_ID(int ID) {
  if (ID < 1) throw std::invalid_argument("ID <= 0");
  // An unbound object reports 0, which no valid ID can match here, so it always goes on to bind.
  if (ID == get_ID()) return;
  factory_ready_();
  pe::PeGeogtran* geogtran = pe::PeFactory::geogtran(ID);
  if (geogtran == nullptr) throw std::invalid_argument("!geog_tran");
  // Reached only with a non-null object, so a failed request leaves the earlier binding as it was.
  bind_(geogtran);
}

void Geographic_transformation_impl::SetText(const std::string& text) {
  if (text.empty()) throw std::invalid_argument("text.size() == 0");
  factory_ready_();
  pe::PeGeogtran* geogtran = pe::PeGeogtran::fromString(text.c_str());
  if (geogtran == nullptr) throw std::invalid_argument("!geog_tran");
  bind_(geogtran);
}

void Geographic_transformation_impl::bind_(pe::PeGeogtran* geogtran) {
  wrapper_ = std::make_shared<Geogtran_wrapper>(geogtran);
  // The text is read through wrapper_, so the hash must follow the assignment above. Inverses that
  // share the former wrapper keep it alive.
  hash_ = transformation_text_hash_(get_text());
}

std::shared_ptr<Geographic_transformation> Geographic_transformation::create(int ID, bool inverse) {
  auto transformation = std::make_shared<Geographic_transformation_impl>();
  transformation->set_ID(ID);
  // The direction comes last; if set_ID throws, the half-made object is dropped and the caller
  // gets only the exception.
  transformation->set_inverse(inverse);
  return transformation;
}

std::shared_ptr<Geographic_transformation> Geographic_transformation::create(const std::string& text, bool inverse) {
  auto transformation = std::make_shared<Geographic_transformation_impl>();
  transformation->SetText(text);
  transformation->set_inverse(inverse);
  return transformation;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
