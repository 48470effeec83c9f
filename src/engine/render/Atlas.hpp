#pragma once
// Textures and atlases by resource path (relative to the assets root, without extension), loaded once
// and cached. An atlas is "<path>.json" in the format of engine/render/Sprite.hpp plus its PNG (or
// its PNGs: a "pages" list of files, the first the "texture", and each sprite's "page" in it).
//
//   auto atlas = Engine::Resources::LoadAtlas("UI/Atlas/Main");
//   Engine::SpritePtr s = Engine::Resources::LoadSprite("UI/Atlas/Main", "btn_green");

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

struct Atlas {
  std::string path;
  TexturePtr texture;  // the first page
  std::vector<TexturePtr> pages;  // every page, the first one included
  std::map<std::string, SpritePtr> sprites;

  SpritePtr Find(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second;
  }
};

using AtlasPtr = std::shared_ptr<const Atlas>;

// Reads an atlas description. `loadTexture` is given the "texture" member (a file name beside the
// JSON). nullptr with a logged error naming `path` when the text or the texture is unusable; sprites
// whose rectangle leaves the texture are logged and left out.
AtlasPtr ParseAtlas(const std::string& path, const std::string& jsonText,
                    const std::function<TexturePtr(const std::string& textureFile)>& loadTexture);

namespace Resources {

// "<path>.png" under the assets root. nullptr with a logged error naming the path.
TexturePtr LoadTexture(const std::string& path);
// nullptr with a logged error naming the path (missing JSON, bad JSON, missing texture).
AtlasPtr LoadAtlas(const std::string& path);
// The named sprite; nullptr with a logged error naming the atlas path and the sprite.
SpritePtr LoadSprite(const std::string& atlasPath, const std::string& spriteName);
// As LoadSprite without logging; `error` (optional) receives the reason.
SpritePtr FindSprite(const std::string& atlasPath, const std::string& spriteName, std::string* error = nullptr);

// Atlases and textures made at run time (tests, generated art) answer later loads of `path`.
void RegisterAtlas(const std::string& path, AtlasPtr atlas);
void RegisterTexture(const std::string& path, TexturePtr texture);
// Forgets every cached and registered texture and atlas.
void ClearRenderCache();

}  // namespace Resources
}  // namespace Engine
