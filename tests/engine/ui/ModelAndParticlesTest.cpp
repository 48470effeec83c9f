// Two graphics that draw what plain images cannot: a world model shown in the interface (its sprites
// where they sit in the model, moved by the model's own animator) and the particle emitter (seeded
// runs that repeat, emission by rate and burst, life, fading and the frame clock it follows).
#include <cmath>

#include "UiFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/time/Time.hpp"
#include "engine/world/SpriteRenderer.hpp"

using namespace UiTestSupport;

namespace {

bool Near(Color a, Color b, float tol = 0.03f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

SpritePtr SolidSprite(int w, int h, uint8_t r, uint8_t g, uint8_t b, Vec2 pivot = {0.5f, 0.5f}) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = Texture::FromPixels(w, h, px.data());
  sprite->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  sprite->pivot = pivot;
  return sprite;
}

// A model as the board builds one: a root with an animator and a turned body carrying the picture
// (100 x 200 pixels at 100 per unit, at (0.5, 0) and scale 0.8), and a hat above it (50 x 50,
// pivot at its bottom edge, at (0, 1)).
struct Model {
  GameObject* root;
  GameObject* body;
  GameObject* hat;
  Animator* animator;
};

Model MakeModel(GameObject* parent) {
  Model m;
  m.root = CreateGameObject("animal", parent);
  m.body = CreateGameObject("Body", m.root);
  m.body->transform().SetLocalPosition({0.5f, 0, 0});
  m.body->transform().SetLocalEulerAngles({22, 151, 359});
  m.body->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  m.body->AddComponent<SpriteRenderer>().SetSprite(SolidSprite(100, 200, 255, 0, 0));
  m.hat = CreateGameObject("Hat", m.root);
  m.hat->transform().SetLocalPosition({0, 1, 0});
  m.hat->AddComponent<SpriteRenderer>().SetSprite(SolidSprite(50, 50, 0, 0, 255, {0.5f, 0}));
  m.animator = &m.root->AddComponent<Animator>();
  const Status loaded = m.animator->Load(nlohmann::json::parse(R"({
      "defaultState": "Idle",
      "parameters": [{"name": "Show", "type": "trigger"}],
      "clips": {"show": {"length": 1, "curves": [{"path": "Body", "property": "scale", "keys": [[0, 0.4], [1, 0.4]]}]}},
      "states": [{"name": "Idle"}, {"name": "Show", "clip": "show"}],
      "transitions": [{"from": "any", "to": "Show", "conditions": [{"param": "Show"}]}]})"));
  EXPECT_TRUE(loaded) << loaded.error();
  return m;
}

struct ModelImageTest : UiTest {
  GameObject* canvas = MakeCanvas("C");
};

TEST_F(ModelImageTest, TheModelIsFittedByItsPoseThenFollowsItsAnimator) {
  GameObject* holder = Node(canvas, "P", {0, 0}, {230, 230});
  auto& view = holder->AddComponent<ModelImage>();
  Model m = MakeModel(holder);
  view.SetModel(m.root);
  // The pose's box: the body spans x 0.1..0.9, y -0.8..0.8 and the hat x -0.25..0.25, y 1..1.5, so
  // 1.15 x 2.3 units; the height decides: 100 canvas units per unit, centred on the rectangle.
  const Rect rect{-115, -115, 230, 230};
  auto pieces = view.Pieces(rect);
  ASSERT_EQ(pieces.size(), 2u);
  auto near = [](const Rect& a, const Rect& b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f && std::fabs(a.width - b.width) < 0.01f &&
           std::fabs(a.height - b.height) < 0.01f;
  };
  EXPECT_TRUE(near(pieces[0].rect, {-22.5f, -115, 80, 160})) << pieces[0].rect.x << " " << pieces[0].rect.y;
  EXPECT_TRUE(near(pieces[1].rect, {-57.5f, 65, 50, 50})) << pieces[1].rect.x << " " << pieces[1].rect.y;
  EXPECT_FALSE(pieces[0].flipX) << "the body's turn towards a world camera is not drawn";

  // The animator halves the body around its own place; the fit stays.
  m.animator->SetTrigger("Show");
  m.animator->Step(0.1f);
  pieces = view.Pieces(rect);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_TRUE(near(pieces[0].rect, {-2.5f, -75, 40, 80})) << pieces[0].rect.x << " " << pieces[0].rect.y;

  // A mirrored scale flips the picture; a switched-off renderer is left out.
  m.body->transform().SetLocalScale({-0.8f, 0.8f, 1});
  m.hat->GetComponent<SpriteRenderer>()->SetEnabled(false);
  pieces = view.Pieces(rect);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(pieces[0].flipX);
  EXPECT_TRUE(near(pieces[0].rect, {-22.5f, -115, 80, 160}));

  view.SetModel(nullptr);
  EXPECT_TRUE(view.Pieces(rect).empty());
}

TEST_F(ModelImageTest, TheModelIsDrawnInTheCanvasWhereNoWorldCameraLooks) {
  UseScreen(216, 384, /*draw=*/true);
  Img(Node(canvas, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1}), {0, 0, 0, 1});
  GameObject* holder = Node(canvas, "P", {0, 0}, {460, 460});
  auto& view = holder->AddComponent<ModelImage>();
  Model m = MakeModel(holder);
  view.SetModel(m.root);
  Frames();
  // 200 canvas units per model unit, 0.2 pixels per canvas unit: the body is 32 x 64 pixels, its
  // centre 7 pixels right of the screen's centre (108, 192) and 14 below; the hat is 20 pixels
  // wide, 26 pixels above the centre.
  auto at = [&](int x, int y) { return front->device()->ReadPixel(x, y); };
  EXPECT_TRUE(Near(at(108 + 7, 192 - 14), {1, 0, 0, 1})) << "the body";
  EXPECT_TRUE(Near(at(108 - 9, 192 + 36), {0, 0, 1, 1})) << "the hat";
  EXPECT_TRUE(Near(at(108 + 7 + 20, 192 - 14), {0, 0, 0, 1})) << "beside the body";
  m.animator->SetTrigger("Show");
  Frames(2);
  EXPECT_TRUE(Near(at(108 + 7 + 12, 192 - 14), {0, 0, 0, 1})) << "the animator shrank the body";
  EXPECT_TRUE(Near(at(108 + 7, 192 - 14), {1, 0, 0, 1}));
}

struct Particles : UiTest {
  GameObject* canvas = MakeCanvas("C");
  UIParticles& Emitter(const UIParticles::Settings& s, GameObject* parent = nullptr) {
    auto& p = Node(parent ? parent : canvas, "Fx", {0, 0}, {10, 10})->AddComponent<UIParticles>();
    p.settings = s;
    return p;
  }
  static UIParticles::Settings Spray() {
    UIParticles::Settings s;
    s.rate = 10;
    s.duration = 1;
    s.burst = 3;
    s.lifetime = {5, 5};
    s.speed = {50, 150};
    s.angle = {0, 360};
    s.size = {10, 20};
    s.radius = 20;
    return s;
  }
  static std::vector<float> Positions(const UIParticles& p) {
    std::vector<float> out;
    for (const auto& q : p.particles()) out.insert(out.end(), {q.position.x, q.position.y, q.size});
    return out;
  }
};

TEST_F(Particles, ARunRepeatsFromItsSeedAndTheEngineSeedGivesEachRunItsOwn) {
  UIParticles& a = Emitter(Spray());
  UIParticles& b = Emitter(Spray());
  auto run = [](UIParticles& p) {
    for (float dt : {0.016f, 0.1f, 0.25f, 0.016f}) p.Simulate(dt);
    return Positions(p);
  };
  a.Play(42);
  b.Play(42);
  EXPECT_EQ(run(a), run(b));
  b.Play(43);
  a.Play(42);
  EXPECT_NE(run(a), run(b));
  // Seeded from the engine: the same engine seed gives the same runs, in the order they start,
  // and draws nothing from the game's stream.
  Random::InitState(7);
  a.Play();
  b.Play();
  const auto first = run(a), second = run(b);
  const uint64_t gameDraw = Random::Generator()();
  EXPECT_NE(first, second) << "two runs of one seed differ from each other";
  Random::InitState(7);
  a.Play();
  b.Play();
  EXPECT_EQ(run(a), first);
  EXPECT_EQ(run(b), second);
  Random::InitState(7);
  EXPECT_EQ(Random::Generator()(), gameDraw);
  Random::InitState(8);
  a.Play();
  EXPECT_NE(run(a), first);
}

TEST_F(Particles, EmissionFollowsBurstRateDurationLoopAndTheCap) {
  struct Case {
    const char* name;
    bool loop;
    int maxParticles;
    float lifetime;
    std::vector<std::pair<float, size_t>> steps;  // simulate dt, then expect this many particles
    bool emittingAfter;
  } cases[] = {
      // 3 at once, then 10 a second for 1 s.
      {"one run", false, 64, 5, {{0, 3}, {0.5f, 8}, {0.4f, 12}, {0.3f, 13}, {1, 13}}, false},
      {"looping", true, 64, 5, {{0.5f, 8}, {1, 18}, {1, 28}}, true},
      {"capped", false, 6, 5, {{0.5f, 6}, {1, 6}}, false},
      // A life of 0.3 s: the burst has gone after 0.35 s; what a step emits starts its life at the
      // step's end, so the last 0.65 s of the run leave 7, gone 0.35 s later.
      {"short lives", false, 64, 0.3f, {{0.35f, 3}, {0.7f, 7}, {0.35f, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIParticles::Settings s = Spray();
    s.loop = c.loop;
    s.maxParticles = c.maxParticles;
    s.lifetime = {c.lifetime, c.lifetime};
    UIParticles& p = Emitter(s);
    p.Play(1);
    float t = 0;
    for (auto [dt, count] : c.steps) {
      p.Simulate(dt);
      t += dt;
      EXPECT_EQ(p.particles().size(), count) << "at " << t << " s";
    }
    EXPECT_EQ(p.isEmitting(), c.emittingAfter);
  }
}

TEST_F(Particles, AParticleFliesFallsShrinksAndFadesOverItsLife) {
  UIParticles::Settings s;
  s.rate = 0;
  s.burst = 1;
  s.lifetime = {2, 2};
  s.speed = {100, 100};
  s.angle = {90, 90};
  s.size = {40, 40};
  s.endSize = 0.5f;
  s.startColor = {1, 0.5f, 0, 0.8f};
  s.endAlpha = 0;
  UIParticles& p = Emitter(s);
  p.Play(1);
  p.Simulate(1);
  ASSERT_EQ(p.particles().size(), 1u);
  const auto& q = p.particles()[0];
  EXPECT_NEAR(q.position.x, 0, 1e-3);
  EXPECT_NEAR(q.position.y, 100, 1e-3);
  EXPECT_FLOAT_EQ(p.SizeOf(q), 30);
  EXPECT_FLOAT_EQ(p.ColorOf(q).a, 0.4f);
  EXPECT_FLOAT_EQ(p.ColorOf(q).g, 0.5f);
  // Gravity takes the same particle lower.
  s.gravity = 100;
  UIParticles& falling = Emitter(s);
  falling.Play(1);
  falling.Simulate(1);
  EXPECT_LT(falling.particles()[0].position.y, 100);
  p.Simulate(1);
  EXPECT_TRUE(p.particles().empty());
  EXPECT_FALSE(p.isAlive());
}

TEST_F(Particles, TheFrameClockDrivesThemScaledOrUnscaled) {
  UIParticles::Settings s = Spray();
  s.rate = 0;
  s.lifetime = {0.5f, 0.5f};
  UIParticles& scaled = Emitter(s);
  s.unscaled = true;
  UIParticles& unscaled = Emitter(s);
  Time::SetTimeScale(0);
  scaled.Play(1);
  unscaled.Play(1);
  Frames(60);
  EXPECT_EQ(scaled.particles().size(), 3u) << "the game is paused";
  EXPECT_TRUE(unscaled.particles().empty()) << "real time went on";
  Time::SetTimeScale(1);
  Frames(60);
  EXPECT_TRUE(scaled.particles().empty());
}

TEST_F(Particles, ParticlesAreDrawnWhereTheyFlyInTheirColour) {
  UseScreen(216, 384, /*draw=*/true);
  Img(Node(canvas, "Bg", {0, 0}, {0, 0}, {0, 0}, {1, 1}), {0, 0, 0, 1});
  UIParticles::Settings s;
  s.rate = 0;
  s.burst = 1;
  s.lifetime = {10, 10};
  s.speed = {0, 0};
  s.size = {100, 100};
  s.endSize = 1;
  s.endAlpha = 1;
  s.startColor = {0, 1, 0, 1};
  UIParticles& p = Emitter(s);
  p.transform().SetLocalPosition({200, 0, 0});
  p.Play(1);
  Frames();
  auto at = [&](int x, int y) { return front->device()->ReadPixel(x, y); };
  // 100 canvas units are 20 pixels; the emitter is 40 pixels right of the centre.
  EXPECT_TRUE(Near(at(148, 192), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(at(108, 192), {0, 0, 0, 1}));
  p.Clear();
  Frames();
  EXPECT_TRUE(Near(at(148, 192), {0, 0, 0, 1}));
}

}  // namespace
