/*
 * Plays bursts of particles and checks how many there are, where they start and that they come to
 * an end. Move sets the origin for the Play that follows, and frames have to run before the
 * particles age.
 */
#include "platform/ui/ParticleEffect.h"

#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "platform/ui/DrawPass.h"
#include "support/PlatformFixture.h"

namespace {

class ParticleEffectTest : public support::PlatformTest {
protected:
    gui::ParticleEffect& effect = world().CreateObject("Burst").AddComponent<gui::ParticleEffect>();
};

TEST_F(ParticleEffectTest, PlayBurstsFromTheOriginAndTheParticlesFadeAway) {
    effect.Move({300, 200});
    effect.Play();
    ASSERT_EQ(static_cast<int>(effect.particles().size()), effect.settings.count);
    for (const auto& p : effect.particles()) EXPECT_EQ(p.position, (engine::Vec2{300, 200}));

    // Part of the way through the burst no particle is gone yet, and each takes one draw call.
    RunFor(0.3);
    testing_ui::RecordingRenderer renderer;
    gui::DrawWorld(world(), renderer);
    EXPECT_EQ(static_cast<int>(renderer.calls.size()), effect.settings.count);

    // Together with the 0.3 seconds already run, this goes past the longest lifetime.
    RunFor(effect.settings.maxLifetime);
    EXPECT_FALSE(effect.isPlaying());
}

TEST_F(ParticleEffectTest, StopClearsTheBurstAndPlayStartsAFreshOneAtTheNewOrigin) {
    effect.Play();
    RunFor(0.2);
    effect.Stop();
    EXPECT_FALSE(effect.isPlaying());
    effect.Move({10, 20});
    effect.Play();
    EXPECT_EQ(static_cast<int>(effect.particles().size()), effect.settings.count);
    EXPECT_EQ(effect.particles().front().position, (engine::Vec2{10, 20}));
}

}  // namespace
