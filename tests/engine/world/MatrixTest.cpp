#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WorldFixture.hpp"
#include "engine/world/Matrix4x4.hpp"

using namespace Engine;

namespace {

struct WorldMatrices : WorldTest::World {};

// Built from the root down every time, the way the world matrix is defined.
Matrix4x4 FromTheRoot(const Transform& t) {
  const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? FromTheRoot(*t.parent()) * local : local;
}

// The world matrix is kept between calls: every change anywhere up the chain must show in the next
// answer, exactly as if it had been built from the root.
TEST_F(WorldMatrices, WorldMatricesFollowEveryChangeUpTheirChain) {
  GameObject* root = CreateGameObject("root");
  GameObject* mid = CreateGameObject("mid", root);
  GameObject* leaf = CreateGameObject("leaf", mid);
  GameObject* other = CreateGameObject("other");
  other->transform().SetLocalPosition({7, -3, 0});
  leaf->transform().SetLocalPosition({1, 2, 0});
  mid->transform().SetLocalEulerAngles({0, 0, 30});
  root->transform().SetLocalScale({2, 2, 1});
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}},
      {"leaf moved", [&] { leaf->transform().SetLocalPosition({4, 0, 1}); }},
      {"parent turned", [&] { mid->transform().SetLocalEulerAngles({0, 0, 75}); }},
      {"root scaled", [&] { root->transform().SetLocalScale({0.5f, 3, 1}); }},
      {"root moved through its world position", [&] { root->transform().SetPosition({-5, 9, 0}); }},
      {"parent moved under another root", [&] { mid->transform().SetParent(&other->transform()); }},
      {"that root moved", [&] { other->transform().SetLocalPosition({0, 11, 2}); }},
      {"parent made a root", [&] { mid->transform().SetParent(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)LocalToWorldMatrix(leaf->transform());
    (void)LocalToWorldMatrix(mid->transform());
    c.change();
    EXPECT_EQ(LocalToWorldMatrix(leaf->transform()), FromTheRoot(leaf->transform()));
    EXPECT_EQ(LocalToWorldMatrix(mid->transform()), FromTheRoot(mid->transform()));
  }
  // A parent destroyed and a new one made (perhaps where the old one was) under the same child.
  GameObject* child = CreateGameObject("child", CreateGameObject("first"));
  child->transform().SetLocalPosition({1, 1, 0});
  (void)LocalToWorldMatrix(child->transform());
  GameObject* first = child->parent();
  child->transform().SetParent(nullptr);
  Destroy(first);
  runtime.Frame();
  GameObject* second = CreateGameObject("second");
  second->transform().SetLocalPosition({3, 0, 0});
  child->transform().SetParent(&second->transform());
  EXPECT_EQ(LocalToWorldMatrix(child->transform()), FromTheRoot(child->transform()));
}

}  // namespace
