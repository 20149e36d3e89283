/*
 * Draws a burst of particles as tinted, rotated sprites. Play emits at the stored origin and
 * requests a frame, and Update steps the burst and requests another while particles remain, so an
 * empty burst asks for no more frames. Draw only reads the particle state that Update advanced.
 */
#include "platform/ui/ParticleEffect.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/ui/ProceduralShapes.h"

namespace gui {

ParticleEffect::ParticleEffect()
    : _star(std::make_shared<Sprite>("star", MakeStarImage(48))),
      _confetti(std::make_shared<Sprite>("confetti", MakeSolidImage(8, 8))) {
    raycastTarget = false;
}

void ParticleEffect::Play() {
    _burst.Emit(_origin, settings);
    world().RequestFrame();
}

void ParticleEffect::Stop() { _burst.Clear(); }

void ParticleEffect::Update() {
    if (_burst.Empty()) return;
    _burst.Step(world().time().deltaTime(), settings.gravity);
    world().RequestFrame();
}

void ParticleEffect::Draw(const DrawContext& context) {
    const Texture* star = _star->GetTexture(context.renderer);
    const Texture* confetti = _confetti->GetTexture(context.renderer);
    for (const Particle& p : _burst.Particles()) {
        const Texture* texture = p.star ? star : confetti;
        if (!texture) continue;
        // A lifetime of zero or less counts as fully aged, which avoids the division and gives a
        // fade of 0.
        float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
        // Full strength up to 70% of the lifetime, then a linear fade: at life 0.85 the factor is
        // 0.15 / 0.3 = 0.5.
        float fade = life < 0.7f ? 1.0f : std::max(0.0f, (1 - life) / 0.3f);
        engine::Color tint =
            Faded({p.color.r * color.r, p.color.g * color.g, p.color.b * color.b, p.color.a * color.a},
                  context.alpha * fade);
        float w = p.size, h = p.star ? p.size : p.size * 0.45f;
        context.renderer.DrawTexture(*texture, {}, {p.position.x - w / 2, p.position.y - h / 2, w, h}, tint,
                                     p.rotation);
    }
}

void ParticleEffect::Describe(nlohmann::json& out) const {
    out["playing"] = isPlaying();
    out["particles"] = _burst.Particles().size();
    out["origin"] = {_origin.x, _origin.y};
}

}  // namespace gui
