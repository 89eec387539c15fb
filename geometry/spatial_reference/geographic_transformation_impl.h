// Geographic_transformation_impl: the one implementation of
// Geographic_transformation, a direction over an engine transformation that
// it shares with its inverses.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "geometry/spatial_reference/geographic_transformation.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {
class PeGeogtran;
}  // namespace KALDO_Tessmar_PE

namespace Geometry {

class Geographic_transformation_impl final : public Geographic_transformation {
 public:
  /// Owns one engine transformation with its code and, computed on first
  /// request, the codes the engine's change tables give it.
  class Geogtran_wrapper {
   public:
    /// Takes ownership of geogtran (non-null).
    explicit Geogtran_wrapper(KALDO_Tessmar_PE::PeGeogtran* geogtran);
    ~Geogtran_wrapper();
    Geogtran_wrapper(const Geogtran_wrapper&) = delete;
    Geogtran_wrapper& operator=(const Geogtran_wrapper&) = delete;

    int get_code() const { return code_; }
    int get_old_id();
    int get_latest_id();
    KALDO_Tessmar_PE::PeGeogtran* get_geogtran() const { return geogtran_; }

   private:
    void update_oldnew();

    // Filled lazily without a lock; racing threads store the same values.
    std::atomic<int> old_id_{-1};
    std::atomic<int> latest_id_{-1};
    int code_;
    KALDO_Tessmar_PE::PeGeogtran* geogtran_;
  };

  Geographic_transformation_impl() = default;
  /// Around an engine transformation of the caller's (ownership passes).
  Geographic_transformation_impl(KALDO_Tessmar_PE::PeGeogtran* geogtran, bool inverse);

  int get_ID() const override;
  int get_latest_ID() const override;
  int get_old_ID() const override;
  std::string get_text() const override;
  std::shared_ptr<Geographic_transformation> get_inverse() const override;
  int get_hash_code() const override { return hash_; }
  bool equals(const Geographic_transformation& other) const override;

  /// Binds the engine transformation of that ID (no change when it is the
  /// current one) or of that text; std::invalid_argument as create.
  void set_ID(int ID);
  void SetText(const std::string& text);
  void set_inverse(bool inverse) { inverse_ = inverse; }

  /// True when applied from the engine transformation's second system to
  /// its first.
  bool is_inverse() const { return inverse_; }
  /// The engine transformation, null before binding; owned by this object.
  KALDO_Tessmar_PE::PeGeogtran* get_geogtran() const { return wrapper_ ? wrapper_->get_geogtran() : nullptr; }

 private:
  void bind_(KALDO_Tessmar_PE::PeGeogtran* geogtran);

  bool inverse_ = false;
  std::shared_ptr<Geogtran_wrapper> wrapper_;
  int hash_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
