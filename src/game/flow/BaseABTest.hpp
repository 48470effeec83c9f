#pragma once
// An A/B test: a single object that knows its test id and asks the host for the test's data (JSON
// text). Construction runs Init; Reset runs it again.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Singleton.hpp"
#include "game/flow/GameToPlatform.hpp"

namespace Pasture::ABTest {

template <typename T>
class BaseABTest : public Engine::Singleton<T> {
 public:
  virtual ~BaseABTest() = default;
  virtual int32_t ID() const = 0;
  virtual void Init() = 0;
  // The host's data for this test (empty when the host cannot say); kept in ABJson.
  virtual std::string getABData() {
    m_json = GameToPlatform::GetABDataById(ID());
    return *m_json;
  }
  virtual void Reset() { Init(); }
  const std::optional<std::string>& ABJson() const { return m_json; }

 protected:
  BaseABTest() = default;

 private:
  std::optional<std::string> m_json;
};

}  // namespace Pasture::ABTest
