/*
 * Simulates and draws short-lived sprites or flat squares around a rectangle's centre. Starting a
 * run resets the generator, the clock and the particle list; each frame's step then moves and ages
 * the particles, drops the expired ones and emits new ones. Drawing changes no state: colour and
 * size are worked out from a particle's age.
 */
#include "engine/ui/Particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/time/Time.hpp"

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Each run takes the engine's next side stream, in the order runs start.
void UIParticles::Play() { Play(Random::NextSideSeed()); }

void UIParticles::Play(uint64_t seed) {
  // Folds the high half of the seed into the low half, since the generator is seeded from 32 bits
  // and would otherwise ignore the rest.
  rng_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
  particles_.clear();
  elapsed_ = 0;
  owed_ = 0;
  emitting_ = true;
  for (int i = 0; i < settings.burst; ++i) Emit();
}

void UIParticles::Clear() {
  emitting_ = false;
  particles_.clear();
}

float UIParticles::Pick(Range r) {
  return Random::FloatIn(rng_, r.min, r.max);
}

void UIParticles::Emit() {
  // At the cap the particle is dropped before any random draw. The order of the draws below is
  // part of what a seed reproduces.
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  Particle p;
  const float a = Pick(settings.angle) * kPi / 180.0f;
  const float speed = Pick(settings.speed);
  const float at = Pick({0, settings.radius});
  p.position = {std::cos(a) * at, std::sin(a) * at};
  p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
  // The floor keeps age / life from dividing by zero.
  p.life = std::max(Pick(settings.lifetime), 1e-3f);
  p.size = Pick(settings.size);
  p.spin = Pick(settings.spin);
  particles_.push_back(p);
}

void UIParticles::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings.gravity * dt;
    p.position = {p.position.x + p.velocity.x * dt, p.position.y + p.velocity.y * dt};
    p.rotation += p.spin * dt;
  }
  // Done before emission, so expired particles free their places under the cap.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!emitting_) return;
  // Within a run's duration only; a looping run starts its next cycle where the last one ended.
  float active = dt;
  // With duration 1, elapsed 0.75 and a step of 0.5, only 0.25 s emits: 5 particles at rate 20.
  if (!settings.loop && elapsed_ + dt > settings.duration) active = std::max(settings.duration - elapsed_, 0.0f);
  elapsed_ += dt;
  // The fraction carries over between steps: at rate 20 and steps of 1/64 s, 0.3125 is owed per
  // step, so the fourth emits one and keeps 0.25.
  owed_ += settings.rate * active;
  while (owed_ >= 1) {
    owed_ -= 1;
    Emit();
  }
  if (!settings.loop && elapsed_ >= settings.duration) emitting_ = false;
}

Color UIParticles::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  Color c = settings.startColor;
  c.a *= 1 + (settings.endAlpha - 1) * t;
  return c;
}

float UIParticles::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return p.size * (1 + (settings.endSize - 1) * t);
}

void UIParticles::OnEnable() {
  if (settings.playOnEnable) Play();
}

void UIParticles::Update() {
  if (!isAlive()) return;
  Simulate(settings.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void UIParticles::Draw(RenderDevice& device, const UIDrawContext& ctx) {
  if (particles_.empty()) return;
  const Color own = FinalColor(ctx.alpha);
  const Vec2 centre = ctx.rect.center();
  for (const Particle& p : particles_) {
    const Color c = ColorOf(p);
    const Color tint{c.r * own.r, c.g * own.g, c.b * own.b, c.a * own.a};
    if (tint.a <= 0) continue;
    const float s = SizeOf(p);
    const Affine2 place = ctx.toScreen * Affine2::TRS({centre.x + p.position.x, centre.y + p.position.y}, p.rotation, {1, 1});
    const Quad q = Quad::Transformed(place, {-s / 2, -s / 2, s, s});
    if (settings.sprite && settings.sprite->texture) {
      device.DrawSpriteQuad(*settings.sprite, q, tint);
    } else {
      device.FillQuad(q, tint);
    }
  }
}

}  // namespace Engine
