/*
 * Resolves resource paths to shared textures, atlases and sprites through two process-wide maps. A
 * sprite lookup goes to the atlas map first; on a miss the JSON is read, ParseAtlas checks it and
 * asks a callback for the page textures, and the finished atlas is stored. The loaders store
 * successes only, so a path that failed is tried again on the next call.
 */
#include "engine/render/Atlas.hpp"

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"

namespace Engine {
namespace {

struct Caches {
  std::map<std::string, TexturePtr> textures;
  std::map<std::string, AtlasPtr> atlases;
};
Caches& Cache() {
  static Caches c;
  return c;
}

// A missing key and a value of another type both give the fallback, so "w": "12" reads as 0 where
// 0 is the fallback.
float Num(const nlohmann::json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

TexturePtr LoadTextureFile(const std::string& path, std::string* error) {
  auto file = Assets::Resolve(path, ".png");
  if (!file) {
    if (error) *error = "texture " + path + " not found under " + Assets::Root();
    return nullptr;
  }
  auto t = Texture::FromFile(*file);
  if (!t && error) *error = "texture " + path + " could not be read";
  return t;
}

// The summary goes to `error` for the caller to log or pass on; ParseAtlas and the page loader
// below log their own details.
AtlasPtr LoadAtlasQuiet(const std::string& path, std::string* error) {
  auto& atlases = Cache().atlases;
  if (auto it = atlases.find(path); it != atlases.end()) return it->second;
  auto text = Assets::LoadText(path);
  if (!text) {
    if (error) *error = "atlas " + path + " not found under " + Assets::Root();
    return nullptr;
  }
  std::string folder = std::filesystem::path(path).parent_path().string();
  AtlasPtr atlas = ParseAtlas(path, *text, [&](const std::string& file) -> TexturePtr {
    // Page files are named beside the JSON: for atlas "UI/Atlas/Main" and file "Main.png" the stem
    // is "Main" and the path "UI/Atlas/Main", to which LoadTextureFile adds the extension again.
    std::string stem = std::filesystem::path(file).replace_extension().string();
    std::string rel = folder.empty() ? stem : folder + "/" + stem;
    std::string why;
    TexturePtr t = LoadTextureFile(rel, &why);
    if (!t) Log::Error("atlas {}: {}", path, why);
    return t;
  });
  if (!atlas) {
    if (error) *error = "atlas " + path + " is unusable";
    return nullptr;
  }
  atlases[path] = atlas;
  return atlas;
}

}  // namespace

AtlasPtr ParseAtlas(const std::string& path, const std::string& jsonText,
                    const std::function<TexturePtr(const std::string& textureFile)>& loadTexture) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("atlas {} is not a JSON object", path);
    return nullptr;
  }
  auto tex = j.find("texture");
  auto sprites = j.find("sprites");
  if (tex == j.end() || !tex->is_string() || sprites == j.end() || !sprites->is_object()) {
    Log::Error("atlas {} needs a string \"texture\" and an object \"sprites\"", path);
    return nullptr;
  }
  // A large atlas comes in pages, each sprite on one of them ("page", 0 by default): a page no
  // screen shows is never decoded.
  std::vector<TexturePtr> pages;
  if (auto list = j.find("pages"); list != j.end()) {
    if (!list->is_array() || list->empty()) {
      Log::Error("atlas {}: \"pages\" is not a list of texture files", path);
      return nullptr;
    }
    for (const auto& file : *list) {
      if (!file.is_string()) {
        Log::Error("atlas {}: \"pages\" is not a list of texture files", path);
        return nullptr;
      }
      // The first page is the "texture" itself.
      pages.push_back(pages.empty() && file == *tex ? nullptr : loadTexture(file.get<std::string>()));
      // The first slot may be null here, as a placeholder filled further down; a later page that
      // fails to load gives up the whole atlas.
      if (pages.size() > 1 && !pages.back()) return nullptr;
    }
  }
  TexturePtr texture = loadTexture(tex->get<std::string>());
  if (!texture) return nullptr;
  if (pages.empty()) pages.push_back(texture);
  if (!pages[0]) pages[0] = texture;
  auto atlas = std::make_shared<Atlas>();
  atlas->path = path;
  atlas->texture = texture;
  atlas->pages = pages;
  for (auto& [name, s] : sprites->items()) {
    if (!s.is_object()) {
      Log::Error("atlas {}: sprite '{}' is not an object", path, name);
      continue;
    }
    const float pageAt = Num(s, "page", 0);
    // Checked before the cast below, which is undefined for a value like -1. With 2 pages, 0 and 1
    // pass while 2, -1 and 0.5 drop the sprite; the rest of the atlas still loads.
    if (!(pageAt >= 0 && pageAt < static_cast<float>(pages.size())) || pageAt != std::floor(pageAt)) {
      Log::Error("atlas {}: sprite '{}' is on page {}, not one of its {}", path, name, pageAt, pages.size());
      continue;
    }
    const auto page = static_cast<size_t>(pageAt);
    const TexturePtr& on = pages[page];
    auto sp = std::make_shared<Sprite>();
    sp->name = name;
    sp->texture = on;
    sp->rect = {Num(s, "x", 0), Num(s, "y", 0), Num(s, "w", 0), Num(s, "h", 0)};
    const Rect& r = sp->rect;
    // Measured against the sprite's own page, as pages may differ in size. On a page 512 wide, x
    // 500 with w 12 fits and w 13 is refused; a missing w or h reads as 0 and is refused too.
    if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > static_cast<float>(on->width()) ||
        r.y + r.height > static_cast<float>(on->height())) {
      Log::Error("atlas {}: sprite '{}' rectangle {},{} {}x{} is outside the {}x{} texture", path, name, r.x, r.y, r.width,
                 r.height, on->width(), on->height());
      continue;
    }
    if (auto p = s.find("pivot"); p != s.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
      sp->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    // Unlike the pivot, which is ignored unless both parts are numbers, a border of four keeps its
    // numeric entries and reads the others as 0.
    if (auto b = s.find("border"); b != s.end() && b->is_array() && b->size() == 4) {
      float v[4]{};
      for (size_t i = 0; i < 4; ++i) v[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0.0f;
      sp->border = {v[0], v[1], v[2], v[3]};
    }
    sp->pixelsPerUnit = Num(s, "ppu", 100);
    if (sp->pixelsPerUnit <= 0) sp->pixelsPerUnit = 100;
    atlas->sprites[name] = std::move(sp);
  }
  return atlas;
}

namespace Resources {

TexturePtr LoadTexture(const std::string& path) {
  auto& textures = Cache().textures;
  if (auto it = textures.find(path); it != textures.end()) return it->second;
  std::string why;
  TexturePtr t = LoadTextureFile(path, &why);
  if (!t) {
    Log::Error("{}", why);
    return nullptr;
  }
  textures[path] = t;
  return t;
}

AtlasPtr LoadAtlas(const std::string& path) {
  std::string why;
  AtlasPtr a = LoadAtlasQuiet(path, &why);
  if (!a) Log::Error("{}", why);
  return a;
}

// `error` is written only on failure, and tells an atlas that could not be loaded from a sprite
// name the atlas lacks.
SpritePtr FindSprite(const std::string& atlasPath, const std::string& spriteName, std::string* error) {
  AtlasPtr a = LoadAtlasQuiet(atlasPath, error);
  if (!a) return nullptr;
  SpritePtr s = a->Find(spriteName);
  if (!s && error) *error = "sprite '" + spriteName + "' not found in atlas " + atlasPath;
  return s;
}

SpritePtr LoadSprite(const std::string& atlasPath, const std::string& spriteName) {
  std::string why;
  SpritePtr s = FindSprite(atlasPath, spriteName, &why);
  if (!s) Log::Error("{}", why);
  return s;
}

// Replaces any entry already under `path`; sprites and atlases handed out earlier keep the objects
// they hold.
void RegisterAtlas(const std::string& path, AtlasPtr atlas) { Cache().atlases[path] = std::move(atlas); }
void RegisterTexture(const std::string& path, TexturePtr texture) { Cache().textures[path] = std::move(texture); }

// Drops only the cache's own references: whoever still holds a texture, atlas or sprite keeps it
// alive.
void ClearRenderCache() {
  Cache().textures.clear();
  Cache().atlases.clear();
}

}  // namespace Resources
}  // namespace Engine
