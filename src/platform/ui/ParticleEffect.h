// A burst of coloured stars and confetti. Play flings a new burst out from the effect's
// origin; Stop clears every particle; Move sets the origin (canvas pixels). The particles
// are drawn on top of whatever precedes the effect's object in drawing order.
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Sprite.h"

namespace gui {

class ParticleEffect : public Graphic {
public:
    ParticleEffect();

    BurstSettings settings;

    void Play();
    void Stop();
    void Move(engine::Vec2 canvasPosition) { _origin = canvasPosition; }
    engine::Vec2 origin() const { return _origin; }
    bool isPlaying() const { return !_burst.Empty(); }
    const std::vector<Particle>& particles() const { return _burst.Particles(); }

    void Draw(const DrawContext& context) override;
    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;

private:
    ParticleBurst _burst;
    engine::Vec2 _origin;
    std::shared_ptr<Sprite> _star, _confetti;
};

}  // namespace gui
