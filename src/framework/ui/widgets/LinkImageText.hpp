#pragma once
// A text with inline pictures written as quad tags: <quad name="NAME" width=W offset=O></quad>. Each
// picture is a child image placed right after the character before its tag, the rest of its line
// moved right to make room; unless `alignmentUse` is set for a left- or right-aligned text, a line
// with pictures is then re-centred by half the room it gained. A width or offset written with a
// percent sign is that percentage of the font size.
//
// The text a view sets is the markup; the shown text has the tags taken out. The characters are
// moved through the text's per-character mesh (the widget is a mesh modifier of itself).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Mesh.hpp"
#include "engine/ui/Text.hpp"

namespace Common {

struct ImageInfo {
  int charIndex = 0;  // the character the picture follows: its byte offset in the plain text
  int lineIndex = 0;
  int vStartIndex = 0;  // first and last character (quad) of the picture's line
  int vEndIndex = 0;
};

struct LineInfo {
  float offset = 0;  // the room the line's pictures take
  int imgStartIndex = 0;
  int imgEndIndex = 0;
};

class NewLinkImageText : public Engine::Text, public Engine::IMeshModifier {
 public:
  std::vector<Engine::SpritePtr> placeHolder;
  std::function<Engine::SpritePtr(const std::string&)> funLoadSprite;
  float offset_X = 0;
  int alignmentInt = 0;  // 1 left, 2 right, 0 centred
  bool alignmentUse = false;

  // The shown text for `markup`; fills the picture list and sizes the pictures.
  virtual std::string GetFinalText(const std::string& markup);
  const std::vector<ImageInfo>& imagesVertexIndex() const { return m_ImagesVertexIndex; }
  const std::vector<LineInfo>& lineGroups() const { return lineGroups_; }
  // The pooled picture images, in picture order (more may be pooled than shown).
  std::vector<Engine::Image*> images() const;
  // How far each character (in plain-text order) is moved right, after the last layout.
  const std::vector<float>& characterShifts() const { return shifts_; }

  // Places the pictures and works out the characters' moves for `rect` at `pixelScale`.
  void Relayout(const Engine::Rect& rect, float pixelScale);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void ModifyMesh(Engine::VertexHelper& vh) override;

 private:
  struct Picture {
    std::string name;
    float width = 0;
    float height = 0;
  };
  bool TakeMarkup();
  float Amount(const std::string& text) const;

  std::vector<Engine::Handle<Engine::Image>> m_ImagesPool;
  std::vector<ImageInfo> m_ImagesVertexIndex;
  std::vector<float> offset;
  std::vector<LineInfo> lineGroups_;
  std::vector<Picture> pictures_;
  std::vector<float> shifts_;
  std::string markup_;
  std::string shown_;
  std::string layoutKey_;
  bool converted_ = false;
};

}  // namespace Common
