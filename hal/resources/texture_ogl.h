// HAL::Texture_ogl: a GL texture name and the modes its next bind must establish.
#pragma once

#include "hal/resources/texture.h"

namespace Kaldo_pelltide {
namespace HAL {

class Texture_ogl : public Texture {
 public:
  Texture_ogl();
  // Deletes the GL name, if any.
  ~Texture_ogl() override;

  bool load_sub_texture(const Device_ptr& device, const std::shared_ptr<SkBitmap>& bitmap, int x, int y, int width,
                        int height) override;
  bool bind(const Device_ptr& device, unsigned unit) override;
  void generate_mipmpaps(const Device_ptr& device) override;
  void set_sampling_mode(Graphics_abstraction::Texture_sampling_mode mode) override { requested_sampling_ = mode; }
  void set_wrap_mode(Graphics_abstraction::Texture_wrap_mode mode) override { requested_wrap_ = mode; }
  void set_mipmap_mode(Graphics_abstraction::Texture_mipmap_mode mode) override { requested_mipmap_ = mode; }

  unsigned texture_gl() const { return texture_; }
  // The context epoch the name was made in (hal/gl/gl_context_epoch.h).
  unsigned texture_gl_epoch() const { return epoch_; }
  // Adopts a GL name made just now on this thread, which this texture then deletes.
  void set_texture_gl(unsigned name);

 protected:
  bool init_(const Device_ptr& device, const std::shared_ptr<SkBitmap>& bitmap, const Texture_desc& desc) override;
  bool init_(const Device_ptr& device, const Texture_desc& desc) override;

 private:
  friend std::shared_ptr<Texture> create_instance();
  unsigned target_() const;
  void take_desc_(const Texture_desc& desc);

  unsigned texture_ = 0;
  unsigned epoch_ = 0;
  Graphics_abstraction::Texture_sampling_mode requested_sampling_ = Graphics_abstraction::Texture_sampling_mode::linear;
  Graphics_abstraction::Texture_wrap_mode requested_wrap_ = Graphics_abstraction::Texture_wrap_mode::clamp;
  Graphics_abstraction::Texture_mipmap_mode requested_mipmap_ = Graphics_abstraction::Texture_mipmap_mode::none;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
