#pragma once
// A small particle emitter drawn by the interface: sparks, glints and streamers around a picture.
// Particles start around the centre of the graphic's rectangle, fly out with a speed and direction
// drawn from ranges, fall with gravity, shrink or grow and fade over their life.
//
// Runs repeat: every draw comes from the emitter's own generator, seeded from the engine's random
// seed (Random::NextSideSeed) when it starts to play, and time comes from the frame clock (game time, or
// unscaled time for effects that play while the game is paused), so a run with --seed draws the same
// frames again, headless or in a window.
//
// Template JSON (component "UIParticles"; all optional):
//   { "type": "UIParticles", "sprite": {...}, "color": "#FFFFFF", "duration": 1, "loop": false,
//     "rate": 20, "burst": 0, "maxParticles": 64, "lifetime": [0.5, 1], "speed": [100, 200],
//     "angle": [0, 360], "size": [20, 30], "endSize": 0.2, "endAlpha": 0, "gravity": 0,
//     "radius": 0, "spin": [0, 0], "unscaled": false, "playOnEnable": false }
// Units are canvas units and seconds; angles are degrees counter-clockwise from +x; endSize is a
// factor of the start size.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

class UIParticles : public Graphic {
 public:
  struct Range {
    float min = 0, max = 0;
  };
  struct Settings {
    SpritePtr sprite;  // none: flat squares of the colour
    Color startColor = Color::White();
    float duration = 1;  // seconds of emission
    bool loop = false;
    float rate = 20;  // particles per second while emitting
    int burst = 0;    // particles at once when a run starts
    int maxParticles = 64;
    Range lifetime{0.5f, 1};
    Range speed{100, 200};
    Range angle{0, 360};
    Range size{20, 30};
    float endSize = 0.2f;
    float endAlpha = 0;
    float gravity = 0;  // canvas units per second squared, downwards
    float radius = 0;   // particles start within this distance of the centre
    Range spin{0, 0};   // degrees per second
    bool unscaled = false;
    bool playOnEnable = false;
  };
  struct Particle {
    Vec2 position;  // from the rectangle's centre
    Vec2 velocity;
    float age = 0, life = 1;
    float size = 0;
    float rotation = 0, spin = 0;
  };

  UIParticles() { SetRaycastTarget(false); }

  Settings settings;

  // Starts a run (clearing the last one's particles) seeded from the engine's random seed; or with
  // `seed` given.
  void Play();
  void Play(uint64_t seed);
  // Ends emission; the particles in flight live out their life.
  void Stop() { emitting_ = false; }
  // Ends emission and removes every particle.
  void Clear();
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the run by `dt` seconds (Update does this with the frame's step).
  void Simulate(float dt);
  // A particle's colour and side length now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Draw(RenderDevice& device, const UIDrawContext& ctx) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float Pick(Range r);
  void Emit();

  std::mt19937 rng_;
  std::vector<Particle> particles_;
  float elapsed_ = 0;
  float owed_ = 0;  // fraction of a particle the rate owes
  bool emitting_ = false;
};

}  // namespace Engine
