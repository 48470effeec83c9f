/*
 * Keeps listeners in a list per notice id and calls them when that id is sent. A second map, from
 * registration number to notice id, lets a receipt end its registration through Unsubscribe
 * without knowing the notice id; Register fills both maps and the two removal paths keep them in
 * step.
 */
#include "framework/core/Notice.hpp"

#include <algorithm>

namespace Common::GameCore {

const Notice Notice::TRUE{true};
const Notice Notice::FALSE{false};

NoticeCenter::NoticeCenter() : source_(std::make_shared<SubscriptionForwarder<NoticeCenter>>(this)) {}

Subscription NoticeCenter::Register(int32_t type, NoticeListener action) {
  uint64_t id = nextId_++;
  m_NoticeDict[type].push_back(std::make_shared<Entry>(Entry{id, std::move(action)}));
  typeOfId_[id] = type;
  return Subscription(source_, id);
}

void NoticeCenter::Remove(int32_t type, const NoticeListener& action) {
  auto it = m_NoticeDict.find(type);
  if (it == m_NoticeDict.end()) return;
  auto& list = it->second;
  for (auto l = list.rbegin(); l != list.rend(); ++l) {
    if ((*l)->listener.SameAs(action)) {
      typeOfId_.erase((*l)->id);
      // A reverse iterator's base() is one past its element, so it is advanced first to erase the
      // match itself.
      list.erase(std::next(l).base());
      break;
    }
  }
  if (list.empty()) m_NoticeDict.erase(it);
}

void NoticeCenter::Unsubscribe(uint64_t id) {
  auto t = typeOfId_.find(id);
  if (t == typeOfId_.end()) return;
  auto it = m_NoticeDict.find(t->second);
  typeOfId_.erase(t);
  if (it == m_NoticeDict.end()) return;
  auto& list = it->second;
  auto e = std::find_if(list.begin(), list.end(), [id](const auto& entry) { return entry->id == id; });
  // A dispatch in progress may hold this entry in its snapshot; the flag makes it skip the call,
  // which erasing from the list alone would not.
  if (e != list.end()) {
    (*e)->cancelled = true;
    list.erase(e);
  }
  if (list.empty()) m_NoticeDict.erase(it);
}

void NoticeCenter::SentNotification(int32_t type, const std::any& notice) {
  auto it = m_NoticeDict.find(type);
  if (it == m_NoticeDict.end()) return;
  const std::vector<std::shared_ptr<Entry>> snapshot = it->second;
  for (const auto& e : snapshot) {
    if (!e->cancelled) e->listener(type, notice);
  }
}

size_t NoticeCenter::ListenerCount(int32_t type) const {
  auto it = m_NoticeDict.find(type);
  return it == m_NoticeDict.end() ? 0 : it->second.size();
}

}  // namespace Common::GameCore
