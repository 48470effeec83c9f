#include "framework/ui/CanvasLayer.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Object.hpp"
#include "engine/log/Log.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Common::GameCore::MVC {

CanvasLayer::CanvasLayer(Engine::GameObject* canvas, int count) : m_limit(count), m_canvas(canvas) {}

bool CanvasLayer::IsOpen(const IView& view) {
  Engine::GameObject* go = view.root();
  return go && !go->IsDestroyed() && go->activeSelf();
}

bool CanvasLayer::Erase(IView& view) {
  auto it = std::find_if(viewList.begin(), viewList.end(), [&](const ViewHandle& h) { return h.Is(view); });
  if (it == viewList.end()) return false;
  viewList.erase(it);
  return true;
}

void CanvasLayer::Prune() {
  std::erase_if(viewList, [](const ViewHandle& h) {
    IView* v = h.Get();
    return !v || !IsOpen(*v);
  });
}

bool CanvasLayer::Contains(const IView& view) const {
  return std::any_of(viewList.begin(), viewList.end(), [&](const ViewHandle& h) { return h.Is(view) && h; });
}

std::vector<IView*> CanvasLayer::Views() const {
  std::vector<IView*> out;
  for (const ViewHandle& h : viewList)
    if (IView* v = h.Get()) out.push_back(v);
  return out;
}

IView* CanvasLayer::ShowView(IView& view) {
  Prune();
  IView* last = GetLast();
  if (last == &view) return last;
  if (last) {
    last->Hide();
    // Hide may already have taken it off (a plain close does); a dialog that animates out is still
    // listed until its animation ends.
    Erase(*last);
  }
  Add(view);
  return last;
}

IView* CanvasLayer::Add(IView& view) {
  if (Contains(view)) return &view;
  if (m_limit > 0 && static_cast<int>(viewList.size()) >= m_limit) return nullptr;
  viewList.emplace_back(view);
  return &view;
}

bool CanvasLayer::Remove(IView& view) { return Erase(view); }

bool CanvasLayer::Clear(IView& view) { return Erase(view); }

IView* CanvasLayer::GetLast() const {
  for (auto it = viewList.rbegin(); it != viewList.rend(); ++it) {
    IView* v = it->Get();
    if (v && IsOpen(*v)) return v;
  }
  return nullptr;
}

void CanvasLayer::Back() {
  if (IView* last = GetLast()) last->Back();
}

void CanvasLayer::FrameUpdate() {
  // By index, reading the size again each step: an update may show, close or delete views on this
  // layer, so every entry is looked up again through its handle just before its call. This runs for
  // every layer every frame: the list is rewritten only when a stale entry was seen.
  bool stale = false;
  for (size_t i = 0; i < viewList.size(); ++i) {
    IView* v = viewList[i].Get();
    if (!v || !IsOpen(*v)) {
      stale = true;
      continue;
    }
    if (!v->NeedUpdate()) continue;
    try {
      v->FrameUpdate();
    } catch (const std::exception& e) {
      Engine::Log::Error("FrameUpdate of view {} threw: {}", SimpleClassName(typeid(*v)), e.what());
    }
  }
  if (stale) Prune();
}

// ---------------------------------------------------------------- ordered

IView* OrderCanvasLayer::ShowView(IView& view) {
  Prune();
  IView* last = GetLast();
  if (last == &view) return last;
  Erase(view);
  Add(view);
  return last;
}

IView* OrderCanvasLayer::Add(IView& view) {
  if (Contains(view)) return &view;
  auto above = std::find_if(viewList.begin(), viewList.end(), [&](const ViewHandle& h) {
    IView* v = h.Get();
    return v && v->order() > view.order();
  });
  if (above == viewList.end()) {
    viewList.emplace_back(view);
    return &view;
  }
  // Draw beneath the first view that sorts above it.
  Engine::GameObject* mine = view.root();
  Engine::GameObject* theirs = above->Get()->root();
  if (mine && theirs && mine->parent() == theirs->parent()) mine->SetSiblingIndex(theirs->siblingIndex());
  viewList.insert(above, ViewHandle(view));
  return &view;
}

// ---------------------------------------------------------------- record

IView* RecordCanvasLayer::ShowView(IView& view) {
  ViewClass cls = typeid(view);
  if (m_recordStack.empty() || m_recordStack.back() != cls) {
    if (!m_recordStack.empty()) {
      view.SetOpenFromView(m_recordStack.back());
      view.SetBackFromView(std::nullopt);
    } else {
      view.SetOpenFromView(std::nullopt);
    }
    // Pushed before the previous screen is hidden, so its closing finds another class on top and
    // leaves the history alone.
    m_recordStack.push_back(cls);
  }
  return CanvasLayer::ShowView(view);
}

bool RecordCanvasLayer::Remove(IView& view) {
  bool removed = Erase(view);
  ViewClass cls = typeid(view);
  if (m_recordStack.size() >= 2 && m_recordStack.back() == cls) {
    m_recordStack.pop_back();
    IView* previous = GameCore::UIMgr::GetView(m_recordStack.back());
    if (previous) {
      previous->SetBackFromView(cls);
      previous->Open();
    }
  }
  return removed;
}

bool RecordCanvasLayer::Clear(IView& view) {
  bool removed = Erase(view);
  // A deleted screen is gone from the history too: nothing may bring it back when the one above it
  // closes.
  ViewClass cls = typeid(view);
  std::erase(m_recordStack, cls);
  return removed;
}

void RecordCanvasLayer::ShowHome(IView& view) {
  if (!m_recordStack.empty()) view.SetBackFromView(m_recordStack.back());
  m_recordStack.clear();
  ShowView(view);
}

}  // namespace Common::GameCore::MVC
