// The fader on a hand-moved clock: reset, start and the linear steps both ways.
#include "map_renderer/animation/fader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/map_renderer/map_renderer_test_clock.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Fader, starts_all_zero_and_steps_nothing_before_start) {
  Testing::Manual_clock clock;
  Fader fader;
  EXPECT_EQ(fader.m_fade_time, 0);
  EXPECT_EQ(fader.alpha(), 0);
  EXPECT_EQ(fader.m_type, Fader::fade_in);
  fader.reset(Fader::fade_in, 0, 1);
  EXPECT_TRUE(std::isnan(fader.alpha()));
  fader.step();
  EXPECT_TRUE(std::isnan(fader.alpha()));
}

TEST(Fader, reset_clamps_the_start_and_keeps_the_remaining_share) {
  struct Case {
    Fader::Type type;
    float start;
    double duration;
    float clamped;
    double fade_time;
    float after_start;  // opacity right after start()
  };
  const Case cases[] = {
      {Fader::fade_in, 1.2f, 1, 1, 0, 1},  // nothing left to fade: opaque at once
      {Fader::fade_in, -0.5f, 0.25, 0, 0.25, 0},
      {Fader::fade_in, 0.75f, 2, 0.75f, 0.5, 0.75f},
      {Fader::fade_out, 0.8f, 1, 0.8f, 0.8, 0.8f},
      {Fader::fade_out, 0, 1, 0, 0, 0},  // already transparent
  };
  for (const Case& k : cases) {
    Testing::Manual_clock clock;
    Fader fader;
    fader.reset(k.type, k.start, k.duration);
    EXPECT_EQ(fader.m_start_alpha, k.clamped);
    EXPECT_NEAR(fader.m_fade_time, k.fade_time, 1e-7);
    EXPECT_EQ(fader.m_duration, k.duration);
    fader.start();
    EXPECT_EQ(fader.alpha(), k.after_start);
  }
}

TEST(Fader, fades_in_linearly_then_holds) {
  Testing::Manual_clock clock;
  Fader fader;
  fader.reset(Fader::fade_in, 0, 0.25);
  fader.start();
  clock.advance(0.125);
  fader.step();
  EXPECT_FLOAT_EQ(fader.alpha(), 0.5f);
  clock.advance(0.125);
  fader.step();
  EXPECT_EQ(fader.alpha(), 1);
  {
    Common::Mutex_lock lock(fader.m_mutex);
    EXPECT_EQ(fader.m_timer, nullptr);
  }
  fader.m_alpha = 0.3f;  // later steps change nothing
  fader.step();
  EXPECT_EQ(fader.alpha(), 0.3f);
}

TEST(Fader, fades_out_linearly_to_transparent) {
  Testing::Manual_clock clock;
  Fader fader;
  fader.reset(Fader::fade_out, 0.75f, 1);  // the fade takes 0.75 s
  fader.start();
  clock.advance(0.25);
  fader.step();
  EXPECT_EQ(fader.alpha(), 0.5f);
  clock.advance(0.25);
  fader.step();
  EXPECT_EQ(fader.alpha(), 0.25f);
  // A fade out ends transparent, not back at full opacity.
  clock.advance(0.25);
  fader.step();
  EXPECT_EQ(fader.alpha(), 0);
  clock.advance(5);
  fader.step();
  EXPECT_EQ(fader.alpha(), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
