#pragma once
// The interface toolkit in one include, its template registrations and the two per-frame phases.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/ModelImage.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"

namespace Engine {

// Registers the toolkit's components with the ComponentRegistry and the "rect" node extension.
// Idempotent. Template keys (all optional):
//
//   "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], "pos": [x, y], "size": [w, h],
//            "offsetMin": [x, y], "offsetMax": [x, y]}       (installs a RectTransform; without
//            "size" a stretched axis fills its anchors, a point axis is 100 units long)
//   colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with 0..1 channels
//   sprites: "sprite": {"atlas": "UI/Atlas/Main", "sprite": "btn_green"}  (or "atlas" + "sprite": "name")
//
//   Canvas          sortingOrder, overrideSorting, scaleFactor
//   CanvasScaler    mode ("ScaleWithScreenSize" | "ConstantPixelSize"), referenceResolution [w, h],
//                   screenMatchMode ("MatchWidthOrHeight" | "Expand" | "Shrink"), match, scaleFactor
//   GraphicRaycaster, EventSystem (dragThreshold), RectMask2D, Mask (showMaskGraphic)
//   every graphic   color, raycastTarget, material ("default" | "grey")
//   Image           sprite, imageType ("Simple" | "Sliced" | "Filled"), fillMethod ("Horizontal" |
//                   "Vertical" | "Radial360"), fillAmount, fillOrigin, fillClockwise, fillCenter,
//                   preserveAspect, pixelsPerUnitMultiplier, nativeSize (bool: size from the sprite)
//   RawImage        texture (resource path of a PNG), uvRect [x, y, w, h]
//   Text            text, font, fontSize, fontStyle ("Normal" | "Bold" | "Italic" | "BoldAndItalic"),
//                   alignment ("UpperLeft" ... "LowerRight"), horizontalOverflow ("Wrap" | "Overflow"),
//                   verticalOverflow ("Truncate" | "Overflow"), lineSpacing, richText, bestFit,
//                   minSize, maxSize
//   Button          interactable, transition ("ColorTint" | "Scale" | "None"), pressedScale,
//                   colors {normal, pressed, disabled}, targetGraphic (child path)
//   InputField      the Button keys, text, characterLimit, textComponent, placeholder (child paths),
//                   lineType ("SingleLine" | "MultiLine"), contentType ("Standard" | "IntegerNumber" |
//                   "DecimalNumber" | "Alphanumeric")
//   ScrollRect      content, viewport (child paths), horizontal, vertical, movementType ("Elastic" |
//                   "Clamped" | "Unrestricted"), elasticity, inertia, decelerationRate, scrollSensitivity
//   HorizontalLayoutGroup / VerticalLayoutGroup   padding [left, right, top, bottom], spacing,
//                   childAlignment, childControlWidth, childControlHeight, childForceExpandWidth,
//                   childForceExpandHeight, reverseArrangement
//   ContentSizeFitter  horizontalFit, verticalFit ("Unconstrained" | "PreferredSize")
//   LayoutElement   ignoreLayout, preferredWidth, preferredHeight
//   Animator        see engine/ui/Animator.hpp
//   ModelImage      fill (see engine/ui/ModelImage.hpp)
//   UIParticles     see engine/ui/Particles.hpp
//
// A missing sprite or texture, or a malformed value, is logged with the template path and the node.
void RegisterUIComponents();

namespace UI {
// Applies the keys every button-like template entry takes (interactable, transition, pressedScale,
// colors, targetGraphic), so components derived from Button read them exactly like "Button". Throws
// std::runtime_error on a malformed value (the template loader logs it with the template path).
void ConfigureSelectable(Selectable& selectable, const nlohmann::json& props);
// The keys of "Image", for components derived from Image.
void ConfigureImage(Image& image, const nlohmann::json& props);
// The keys of "Text", for components derived from Text.
void ConfigureText(Text& text, const nlohmann::json& props);
// A colour entry ("#RRGGBB", "#RRGGBBAA" or [r, g, b, a]) as the templates write them.
Color ReadColor(const nlohmann::json& props, const char* key, Color fallback);
// The runtime's input phase for the interface: pointer events of this frame (after Input::BeginFrame).
void RunInputPhase();
// The runtime's layout phase: every canvas laid out for a screen of `screenSize` pixels.
// With PASTURE_LAYOUT_CHECK set (or `forced`), every pass that skipped its walk is walked again and the
// two frames compared; a difference is logged as an error and counted.
void RunLayoutPhase(Vec2 screenSize);
struct LayoutCheckStats {
  bool forced = false;
  uint64_t compared = 0;
  uint64_t stale = 0;
  std::string firstStale;
};
bool LayoutCheckEnabled();
LayoutCheckStats& LayoutChecks();
}  // namespace UI

}  // namespace Engine
