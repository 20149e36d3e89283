// The simulation behind ParticleEffect: a burst of stars and confetti flung out from a
// point, falling under gravity, spinning and fading over their lifetime. Deterministic
// for a given seed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Math.h"

namespace gui {

struct Particle {
    engine::Vec2 position;
    engine::Vec2 velocity;
    engine::Color color;
    float size = 0;
    float rotation = 0;  // degrees
    float spin = 0;      // degrees per second
    float age = 0;
    float lifetime = 1;
    bool star = true;  // star or confetti strip
};

struct BurstSettings {
    int count = 36;
    float minSpeed = 180, maxSpeed = 520;  // reference pixels per second
    float gravity = 700;
    float minLifetime = 0.8f, maxLifetime = 1.4f;
    float minSize = 14, maxSize = 30;
    std::vector<engine::Color> palette = {
        {1.00f, 0.84f, 0.20f, 1}, {1.00f, 0.42f, 0.60f, 1}, {0.35f, 0.78f, 1.00f, 1},
        {0.55f, 0.90f, 0.35f, 1}, {0.80f, 0.50f, 1.00f, 1}, {1.00f, 0.60f, 0.20f, 1},
    };
};

class ParticleBurst {
public:
    explicit ParticleBurst(uint32_t seed = 7) : _random(seed) {}

    void Emit(engine::Vec2 origin, const BurstSettings& settings);
    void Clear() { _particles.clear(); }
    void Step(float deltaSeconds, float gravity);
    bool Empty() const { return _particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }

private:
    float Uniform(float low, float high);

    std::minstd_rand _random;
    std::vector<Particle> _particles;
};

}  // namespace gui
