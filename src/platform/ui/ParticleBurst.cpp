/*
 * Simulates the particles as a plain list: Emit appends a burst to those still alive, and Step
 * ages and moves them all, then drops the expired. The order of the random draws in Emit is part
 * of the result for a seed.
 */
#include "platform/ui/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gui {

float ParticleBurst::Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(_random);
}

void ParticleBurst::Emit(engine::Vec2 origin, const BurstSettings& settings) {
    for (int i = 0; i < settings.count; ++i) {
        Particle p;
        float angle = Uniform(0, 2 * std::numbers::pi_v<float>);
        float speed = Uniform(settings.minSpeed, settings.maxSpeed);
        p.position = origin;
        // Biased upward so the burst fountains before it falls.
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed - settings.maxSpeed * 0.35f};
        p.color = settings.palette.empty()
                      ? engine::Color{}
                      : settings.palette[static_cast<size_t>(i) % settings.palette.size()];
        p.size = Uniform(settings.minSize, settings.maxSize);
        p.rotation = Uniform(0, 360);
        p.spin = Uniform(-360, 360);
        p.lifetime = Uniform(settings.minLifetime, settings.maxLifetime);
        // Indices 0, 3, 6 and so on are confetti: 12 strips and 24 stars in a burst of 36.
        p.star = i % 3 != 0;
        _particles.push_back(p);
    }
}

void ParticleBurst::Step(float deltaSeconds, float gravity) {
    for (auto& p : _particles) {
        p.age += deltaSeconds;
        p.velocity.y += gravity * deltaSeconds;
        // A step of 0.1 s keeps 88% of the velocity. The inner min stops a long step at zero
        // speed; without it the factor would turn negative and throw particles backward.
        p.velocity = p.velocity * (1.0f - std::min(1.0f, 1.2f * deltaSeconds));  // air drag
        p.position = p.position + p.velocity * deltaSeconds;
        p.rotation += p.spin * deltaSeconds;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace gui
