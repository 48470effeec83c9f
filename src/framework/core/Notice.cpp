#include "framework/core/Notice.hpp"

namespace Common::GameCore {

const Notice Notice::TRUE{true};
const Notice Notice::FALSE{false};

void NoticeCenter::Register(int32_t type, NoticeListener action) { m_NoticeDict[type].push_back(std::move(action)); }

void NoticeCenter::Remove(int32_t type, const NoticeListener& action) {
  auto it = m_NoticeDict.find(type);
  if (it == m_NoticeDict.end()) return;
  auto& list = it->second;
  for (auto l = list.rbegin(); l != list.rend(); ++l) {
    if (l->SameAs(action)) {
      list.erase(std::next(l).base());
      break;
    }
  }
  if (list.empty()) m_NoticeDict.erase(it);
}

void NoticeCenter::SentNotification(int32_t type, const std::any& notice) {
  auto it = m_NoticeDict.find(type);
  if (it == m_NoticeDict.end()) return;
  const std::vector<NoticeListener> snapshot = it->second;
  for (const auto& l : snapshot) l(type, notice);
}

size_t NoticeCenter::ListenerCount(int32_t type) const {
  auto it = m_NoticeDict.find(type);
  return it == m_NoticeDict.end() ? 0 : it->second.size();
}

}  // namespace Common::GameCore
