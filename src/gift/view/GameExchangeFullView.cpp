/*
 * Runs the exchange screen, whose tabs list either goods or the skins of the chosen games. Show
 * leads to ShowRefresh, which collects the keys for every tab, and GameTypeClick then turns the
 * selected tab's keys into rows, reusing those that exist. After a change in the preferences
 * RefreshAllItemData redraws the rows without adding or removing them. gameExchangeItems owns the
 * rows, and a row removed by Die waits in dying_ until the next tab click or the close. The
 * selected tab is static, which lets the dialogs ask for its game without holding the view.
 */
#include "gift/view/GameExchangeFullView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/control/GameGiftControl.hpp"
#include "gift/core/AppFace.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/BeGameStarDialog.hpp"
#include "gift/view/ExchangeDialogs.hpp"
#include "gift/view/ViewCommon.hpp"

namespace GameGift::View {
namespace {

using Common::GameCore::ConfigMgr;
using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;
using RemoteData::RemoteDataControl;

constexpr float kTabSeconds = 0.3f;
constexpr float kSelectedTabScale = 1.1f;

GameGiftPrefs& Prefs() { return GameGiftPrefs::Instance(); }

// Starts at child 1, so the tab's first child stays as it is whether or not the tab is selected.
void ShowDecorations(Engine::GameObject* tab, bool on) {
  if (!tab) return;
  for (size_t c = 1; c < tab->childCount(); ++c) {
    Engine::GameObject* child = tab->child(c);
    // The change button is the tab's control, not its selected look.
    if (child && child->name() != "ChangeBt") child->SetActive(on);
  }
}

// The node `name` under "Panel" of the view's template, as a template of its own.
Engine::TemplatePtr RowTemplate(const Engine::Template& view, const std::string& name) {
  // Searches direct children only. The pointer returned points into the given node, so it is good
  // only while the template lives.
  auto childNamed = [](const nlohmann::json& node, const std::string& n) -> const nlohmann::json* {
    auto it = node.find("children");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (const auto& c : *it) {
      if (c.is_object() && c.value("name", "") == n) return &c;
    }
    return nullptr;
  };
  const nlohmann::json* panel = childNamed(view.root(), "Panel");
  const nlohmann::json* node = panel ? childNamed(*panel, name) : nullptr;
  if (!node) {
    Engine::Log::Error("{}: no row node {}", view.path(), name);
    return nullptr;
  }
  // Works on a copy, so making the row active does not change the view's own template.
  nlohmann::json row = *node;
  row["active"] = true;
  // The copy is written out and parsed again, which gives a template independent of the view's,
  // with a path of its own.
  return Engine::Template::Parse(view.path() + "/" + name, row.dump());
}

// Gives null both for a null object and for one whose transform is not a RectTransform, so callers
// need a single check.
Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}

}  // namespace

// A tab position, not a game; GetGameType looks up the game stored for that slot.
int GameExchangeFullView::lastClickIndex = 0;

void GameExchangeFullView::Open(bool goods, bool isLocal) {
  // While the screen is up a second Open does nothing, so the kind of list cannot change under the
  // rows on display.
  if (Engine::GameObject* r = root(); r && r->activeSelf() && IsShown()) return;
  // A local open returns to the list and tab used last; any other open sets the kind of list and
  // starts at the first tab.
  if (!isLocal) {
    isGoods = goods;
    lastClickIndex = 0;
  }
  FullView::Open();
}

// The key lists are rebuilt at each show, so choices and activations made while the screen was
// hidden are picked up.
void GameExchangeFullView::Show() {
  FullView::Show();
  isGuide = false;
  ShowRefresh();
}

void GameExchangeFullView::Init() {
  for (int i = 0; i < kTabs; ++i) {
    const std::string path = "Panel/GameTypeBt" + std::to_string(i);
    UIButton* tab = Find<UIButton>(path);
    if (tab) {
      tab->SetOnClick([this, i](Engine::GameObject*) {
        ClickSound();
        GameTypeClick(i);
      });
      tab->gameObject().transform().SetLocalScale({1, 1, 1});
      ShowDecorations(&tab->gameObject(), false);
    }
    // A missing tab still adds an empty handle, so that a position in gameTypeBts remains the
    // tab's number.
    gameTypeBts.emplace_back(tab ? &tab->gameObject() : nullptr);
    if (UIButton* change = Find<UIButton>(path + "/ChangeBt")) {
      change->SetOnClick([this, i](Engine::GameObject*) {
        // Tested before anything else, so a click during the guide stays without sound or effect.
        if (isGuide) return;
        ChangeClick(i);
      });
    }
  }
  scrollRect = Engine::Handle<Engine::ScrollRect>(Find<Engine::ScrollRect>("Panel/ScrollRect"));
  item_Goods = Engine::Handle<Engine::GameObject>(Find("Panel/GameExchangeItem_Goods"));
  item_Skin = Engine::Handle<Engine::GameObject>(Find("Panel/GameExchangeItem_Skin"));
  // The two nodes in the view only serve as patterns, so they are hidden; the visible rows are
  // instantiated from the templates made below.
  SetActive(item_Goods.Get(), false);
  SetActive(item_Skin.Get(), false);
  // Rows are copies of the two row nodes of the view's own template.
  if (Engine::TemplatePtr view = Common::GameCore::ResMgr::Instance().LoadUI(Path())) {
    goodsRow_ = RowTemplate(*view, "GameExchangeItem_Goods");
    skinRow_ = RowTemplate(*view, "GameExchangeItem_Skin");
  }
  if (UIButton* close = Find<UIButton>("Panel/Top/Close")) {
    closeBt = Engine::Handle<Engine::GameObject>(&close->gameObject());
    close->SetOnClick([this](Engine::GameObject* b) { OnClickClose(b); });
  }
  if (UIButton* hint = Find<UIButton>("Panel/Top/Hint")) {
    hint->SetOnClick([this](Engine::GameObject* b) { HintClick(b); });
  }
  banner = Engine::Handle<Engine::Image>(Find<Engine::Image>("banner"));
}

void GameExchangeFullView::AdjustSafeArea() {
  if (Engine::RectTransform* top = RectOf(Find("Panel/Top"))) BaseView::AdjustSafeArea(*top);
}

// Goods do not depend on the game, so every tab gets the same goods list, less the level goods
// already activated. Skins are filtered by the game in the tab's slot. Rows are then made for the
// selected tab only; other tabs get theirs when clicked.
void GameExchangeFullView::ShowRefresh() {
  for (int i = 0; i < kTabs; ++i) {
    const int g = Prefs().GetBeGameStarChoose(i);
    std::vector<int>& keys = keys_dic[static_cast<size_t>(i)];
    keys.clear();
    if (isGoods) {
      for (const auto* row : ConfigMgr::Instance().GetAllConfig<Config::GameGoodsCfg>()) {
        if (row->costType == static_cast<int>(ECostType::Level) && Prefs().IsLevelGoodsActivated(row->id)) continue;
        keys.push_back(row->id);
      }
    } else {
      for (const auto* row : ConfigMgr::Instance().GetAllConfig<Config::GameSkinCfg>()) {
        if (row->gameType == g) keys.push_back(row->id);
      }
    }
  }
  RefreshTabImg();
  GameTypeClick(lastClickIndex);
}

// The content holds one child per tab, in tab order. Gives null when the scroll view or its
// content is not found.
Engine::GameObject* GameExchangeFullView::Page(int i) const {
  Engine::ScrollRect* s = scrollRect.Get();
  Engine::GameObject* contentObj = s ? Find(&s->gameObject(), s->contentPath, true) : nullptr;
  return contentObj ? contentObj->child(static_cast<size_t>(i)) : nullptr;
}

// Selects a tab and brings its rows in line with its key list. An index outside the tabs is
// ignored. Also used by ShowRefresh to draw the current tab again, so it has to work when the tab
// does not change.
void GameExchangeFullView::GameTypeClick(int i) {
  if (i < 0 || i >= kTabs) return;
  // Releases the rows set aside by Die. Doing it here and not in Die keeps a row alive for the
  // rest of the call if it asked for its own removal.
  dying_.clear();
  lastClickIndex = i;
  Engine::GameObject* tab = gameTypeBts[static_cast<size_t>(i)].Get();
  // Skipped when the same tab is selected again, so that tab does not shrink and lose its
  // decorations first.
  if (Engine::GameObject* last = lastGameTypeObj.Get(); last && last != tab) {
    Engine::DOScale(last->transform(), Engine::Vec3{1, 1, 1}, kTabSeconds).SetTarget(last);
    ShowDecorations(last, false);
  }
  if (tab) {
    // The object is also set as the tween's target, which ties the animation to the tab it scales.
    Engine::DOScale(tab->transform(), Engine::Vec3{kSelectedTabScale, kSelectedTabScale, 1}, kTabSeconds).SetTarget(tab);
    ShowDecorations(tab, true);
    lastGameTypeObj = Engine::Handle<Engine::GameObject>(tab);
  }
  Engine::ScrollRect* s = scrollRect.Get();
  Engine::GameObject* contentObj = s ? Find(&s->gameObject(), s->contentPath, true) : nullptr;
  if (contentObj) {
    for (size_t k = 0; k < contentObj->childCount(); ++k) {
      if (Engine::GameObject* page = contentObj->child(k)) page->SetActive(static_cast<int>(k) == i);
    }
  }
  // Creates an empty list the first time a tab is selected.
  auto& rows = gameExchangeItems[i];
  const std::vector<int>& keys = keys_dic[static_cast<size_t>(i)];
  Engine::GameObject* page = Page(i);
  const Engine::TemplatePtr& templ = isGoods ? goodsRow_ : skinRow_;
  for (size_t idx = 0; idx < keys.size(); ++idx) {
    // A level reward taken for good never comes back (goods lists already leave it out).
    if (isGoods) {
      const auto* goods = ConfigMgr::Instance().GetConfig<Config::GameGoodsCfg>(keys[idx]);
      if (goods && goods->costType == static_cast<int>(ECostType::Level) && Prefs().IsLevelGoodsActivated(goods->id)) continue;
    }
    GameExchangeItem* item = nullptr;
    // A row's place in the list matches the key's place, so an existing row is given the key now
    // at its position, and only keys beyond the last row need a new copy.
    if (rows.size() > idx) {
      item = rows[idx].get();
    } else {
      // Without a template or a page the remaining keys would fail in the same way, so the loop
      // ends.
      if (!templ || !page) break;
      Engine::GameObject* copy = Engine::Instantiate(*templ, page);
      if (!copy) break;
      copy->SetActive(true);
      copy->SetName("GameExchangeItem_" + std::to_string(keys[idx]));
      rows.push_back(std::make_unique<GameExchangeItem>());
      item = rows.back().get();
      item->Init(this, copy, isGoods, keys[idx], static_cast<int>(idx));
      continue;
    }
    item->Init(this, item->Row(), isGoods, keys[idx], static_cast<int>(idx));
  }
  if (!rows.empty() && contentObj) {
    Engine::RectTransform* first = RectOf(rows.front()->Row());
    Engine::RectTransform* content = RectOf(contentObj);
    if (first && content) {
      const float h = first->rect().height;
      // Sizes the scroll area from the first row's height, taking 10 off per row and adding 30 at
      // the end: four rows of height 210 give 200 x 4 + 30 = 830.
      content->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical,
                                         (h - 10) * static_cast<float>(rows.size()) + 30);
    }
  }
  RefreshTabImg();
  if (isGoods && std::find(isPxList.begin(), isPxList.end(), i) == isPxList.end()) {
    isPxList.push_back(i);
    // Sorts a separate list of pointers, so `rows` keeps the order of the keys and only the order
    // on screen changes. The sort is stable, so goods with equal index stay in key order; a key
    // without a config row counts as index 0.
    std::vector<GameExchangeItem*> order;
    for (auto& r : rows) order.push_back(r.get());
    std::stable_sort(order.begin(), order.end(), [](GameExchangeItem* a, GameExchangeItem* b) {
      const auto* ga = ConfigMgr::Instance().GetConfig<Config::GameGoodsCfg>(a->Key());
      const auto* gb = ConfigMgr::Instance().GetConfig<Config::GameGoodsCfg>(b->Key());
      return (ga ? ga->index : 0) < (gb ? gb->index : 0);
    });
    for (size_t n = 0; n < order.size(); ++n) {
      if (Engine::GameObject* row = order[n]->Row()) row->SetSiblingIndex(static_cast<int>(n));
    }
  }
}

// `i` is the tab; the dialog is handed the game now in that slot. The screen closes first, and its
// next show reads the slots anew.
void GameExchangeFullView::ChangeClick(int i) {
  if (isGuide) return;
  ClickSound();
  Close();
  if (auto* d = UIMgr::GetView<BeGameStarDialog>()) d->Open(true, Prefs().GetBeGameStarChoose(i), nullptr);
}

void GameExchangeFullView::RefreshTabImg() {
  for (int i = 0; i < kTabs; ++i) {
    const int g = Prefs().GetBeGameStarChoose(i);
    // The size is checked so that the call is harmless before Init has filled the tab list.
    Engine::GameObject* tab = gameTypeBts.size() > static_cast<size_t>(i) ? gameTypeBts[static_cast<size_t>(i)].Get() : nullptr;
    if (Engine::Image* img = tab ? tab->GetComponent<Engine::Image>() : nullptr) {
      // A tab keeps its present picture when the new one cannot be had. The banner below follows
      // the selected tab only.
      if (Engine::SpritePtr sprite = RemoteDataControl::Instance().GetGameAsset(g, GetAssetName(g))) img->SetSprite(sprite);
    }
    if (i == lastClickIndex) {
      if (Engine::Image* b = banner.Get()) b->SetSprite(RemoteDataControl::Instance().GetGameAsset(g, GetAssetBannerName(g)));
    }
  }
}

void GameExchangeFullView::RefreshAllItemData() {
  RefreshTabImg();
  for (auto& [tab, rows] : gameExchangeItems) {
    for (auto& row : rows) row->RefreshData();
  }
}

// Stores the end of the cool-down and the fragments before the flight starts, so the credit does
// not depend on the animation finishing. The rows show the new amount when the flight ends.
void GameExchangeFullView::GetNewFragments(int key, float addValue) {
  // Holds the moment the cool-down ends, in milliseconds: 180 seconds from now is now plus 180000.
  Prefs().SkinFragmentsLastADTime(key, true, NowMs() + int64_t{Rules::kVideoCooldownSeconds} * 1000);
  Prefs().GetGameSkinFragmentsCount(key, true, addValue);
  // Stays at the origin when no row for this skin has been built, for instance because its tab was
  // not opened yet.
  Engine::Vec3 endPos{};
  for (auto& [tab, rows] : gameExchangeItems) {
    for (auto& row : rows) {
      if (!row->IsGoods() && row->Key() == key) endPos = row->endPos();
    }
  }
  FlyAnim(endPos, nullptr);
}

// Looks through all tabs, because the same goods can have a row on several of them. Within a tab
// only the first match is removed.
void GameExchangeFullView::Die(int itemKey) {
  for (auto& [tab, rows] : gameExchangeItems) {
    auto it = std::find_if(rows.begin(), rows.end(), [itemKey](const auto& r) { return r->Key() == itemKey; });
    if (it == rows.end()) continue;
    (*it)->Die();
    // The row must be moved out before the erase, which would otherwise destroy it on the spot.
    dying_.push_back(std::move(*it));
    rows.erase(it);
  }
}

// Sends pooled pictures a short way out from `start` and then on to `end`. Returns the sequence of
// the last picture, or an empty handle when the count is 0 or the pool gives nothing at the first
// try.
Engine::SequenceHandle GameExchangeFullView::FlyPictures(Engine::GameObject* parent, Engine::Vec3 start,
                                                         Engine::Vec3 end, int count) {
  Engine::SequenceHandle last;
  for (int i = 0; i < count; ++i) {
    Engine::GameObject* go = Common::GameCore::ResMgr::Instance().GetObjectFromPool(kFragmentTemplate, parent);
    if (!go) break;
    go->transform().SetPosition(start);
    // Scales the outward distance, which comes to between 0.09 and 0.9 units.
    const float spread = Engine::Random::Range(0.1f, 1.0f);
    const Engine::Vec3 dir{std::cos(30.0f * static_cast<float>(i)), std::sin(30.0f * static_cast<float>(i)), 0};
    Engine::Handle<Engine::GameObject> h(go);
    last = Engine::Tweens::Sequence();
    // The first leg's random delay is at most 0.01 seconds, and each picture waits 0.01 seconds
    // longer than the one before it for the second leg. The last picture therefore arrives no
    // sooner than the others, and its sequence can stand for the whole flight.
    last.Append(Engine::DOMove(go->transform(), start + dir * (0.9f * spread), 0.5f)
                    .SetEase(Engine::Ease::OutSine)
                    .SetDelay(Engine::Random::Range(0.0f, 1.0f) * 0.01f))
        .Append(Engine::DOMove(go->transform(), end, 0.5f)
                    .SetEase(Engine::Ease::InQuad)
                    .SetDelay(0.5f + 0.01f * static_cast<float>(i))
                    .OnComplete([h] {
                      // Goes through a handle because the picture may have been destroyed while it
                      // flew. It returns to the pool for the next flight.
                      if (Engine::GameObject* g = h.Get()) Common::GameCore::ResMgr::Instance().RecycleObject(g);
                    }));
  }
  return last;
}

// Starts from the screen's own position, or from the origin when the view has no root. When the
// flight ends, the caller's callback runs before the redraw, so anything it changes is shown too.
Engine::SequenceHandle GameExchangeFullView::FlyAnim(Engine::Vec3 endPos, std::function<void()> onComplete) {
  Engine::GameObject* parent = UIMgr::Get() ? UIMgr::Instance().TransitionCanvas() : nullptr;
  const Engine::Vec3 start = root() ? root()->transform().position() : Engine::Vec3{};
  Engine::SequenceHandle seq = FlyPictures(parent, start, endPos, kFlightPictures);
  auto done = [this, onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
    RefreshAllItemData();
  };
  if (seq) {
    seq.OnComplete(done);
  } else {
    // With no pictures to wait for, the callback and the redraw still have to happen, so they run
    // at once.
    done();
  }
  return seq;
}

int GameExchangeFullView::GetGameType() { return Prefs().GetBeGameStarChoose(lastClickIndex); }

std::string GameExchangeFullView::GetAssetName(int key) {
  const auto* a = ConfigMgr::Instance().GetConfig<Config::GameAssetsCfg>(key);
  return a ? a->imgTab : "";
}

std::string GameExchangeFullView::GetAssetBannerName(int key) {
  const auto* a = ConfigMgr::Instance().GetConfig<Config::GameAssetsCfg>(key);
  return a ? a->imgBanner : "";
}

// The position of the first tab, or the origin while there is none.
Engine::Vec3 GameExchangeFullView::GetTopPos() const {
  Engine::GameObject* tab = gameTypeBts.empty() ? nullptr : gameTypeBts.front().Get();
  return tab ? tab->transform().position() : Engine::Vec3{};
}

Engine::Vec3 GameExchangeFullView::GetItemPos() const {
  // Uses find and not the index operator, which would add an entry and is not allowed in a const
  // method.
  auto it = gameExchangeItems.find(0);
  if (it == gameExchangeItems.end() || it->second.empty() || !it->second.front()->Row()) return {};
  return it->second.front()->Row()->transform().position();
}

Engine::Vec3 GameExchangeFullView::GetBackPos() const {
  Engine::GameObject* c = closeBt.Get();
  return c ? c->transform().position() : Engine::Vec3{};
}

void GameExchangeFullView::OnClickClose(Engine::GameObject*) {
  ClickSound();
  Close();
}

void GameExchangeFullView::HintClick(Engine::GameObject*) {
  ClickSound();
  if (auto* d = UIMgr::GetView<InstructionsDialog>()) d->Open();
}

// Each row is told to die before the lists are cleared, as clearing destroys the row objects. The
// next show builds new ones from the templates.
void GameExchangeFullView::OnClose() {
  for (auto& [tab, rows] : gameExchangeItems) {
    for (auto& row : rows) row->Die();
  }
  gameExchangeItems.clear();
  dying_.clear();
  // The games' pictures are the screen's largest memory: the rows' go with the rows, the banner's is
  // let go here (the next show sets it again); the small tab pictures stay.
  if (Engine::Image* b = banner.Get()) b->SetSprite(nullptr);
  // Has to come last: pictures count as unused only after the rows and the banner have let go of
  // them.
  RemoteDataControl::Instance().DropUnusedPictures();
}

const std::vector<std::unique_ptr<GameExchangeItem>>& GameExchangeFullView::Items(int i) const {
  // Lets a tab without rows return a reference that stays valid, without adding an entry to the
  // map.
  static const std::vector<std::unique_ptr<GameExchangeItem>> kNone;
  auto it = gameExchangeItems.find(i);
  return it == gameExchangeItems.end() ? kNone : it->second;
}

// Goods can have a row with the same key on several tabs; the first one met is returned. The row
// stays owned by the view, so the pointer must not be kept past a tab click or the close.
GameExchangeItem* GameExchangeFullView::ItemOf(int key) const {
  for (const auto& [tab, rows] : gameExchangeItems) {
    for (const auto& row : rows) {
      if (row->Key() == key) return row.get();
    }
  }
  return nullptr;
}

void GameExchangeFullView::FrameUpdate() {
  using Engine::Input;
  // Top-ups for testing the screen by hand; a player's build must not hand out currency on a key.
  if (!Engine::Developer::Enabled()) return;
  if (Input::GetKeyDown("q")) {
    // The count is in hundredths, so this adds 100,000,000 coins.
    Prefs().SetGameGiftCoinCount(Prefs().GameGiftCoinCount() + 10000000000LL);
    RefreshAllItemData();
  }
  if (Input::GetKeyDown("w")) {
    Prefs().SetGameGiftRedeemCount(Prefs().GameGiftRedeemCount() + 1000);
    RefreshAllItemData();
  }
  if (Input::GetKeyDown("z")) {
    // The ten videos are counted first and the rows are redrawn once.
    for (int n = 0; n < 10; ++n) GameGiftControl::Instance().WatchRewardVideoAddUp();
    RefreshAllItemData();
  }
  if (Input::GetKeyDown("e")) {
    for (int slot = 0; slot < kTabs; ++slot) {
      const int g = Prefs().GetBeGameStarChoose(slot);
      for (const auto* skin : ConfigMgr::Instance().GetAllConfig<Config::GameSkinCfg>()) {
        if (skin->gameType != g) continue;
        // Takes the normal route for fragments, so each skin of the chosen games gains 20, starts
        // its cool-down and sets off two flights.
        GetNewFragments(skin->id, 10);
        GetNewFragments(skin->id, 10);
      }
    }
    RefreshAllItemData();
  }
}

}  // namespace GameGift::View
