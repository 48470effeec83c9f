// pasture-uidemo: a sample screen built from a template with the interface toolkit - a panel, sliced
// buttons, texts in Latin, Japanese and Thai, a clipped scroll list, an input field and a progress bar.
//
//   pasture-uidemo                              a window (close it to quit)
//   pasture-uidemo --headless --screenshot F    draws offscreen and writes F (PNG)
//   pasture-uidemo --shapes ...                 the shape and effect widgets instead: circle, ring and
//                                               partial disk images, rounded pictures, outline with
//                                               shadow, letter spacing, a blank touch target, a
//                                               text with links and the log viewer's filter bar

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "DemoArt.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "framework/ui/UIBlank.hpp"
#include "engine/render/Atlas.hpp"
#include "framework/ui/widgets/LinkImageText.hpp"
#include "framework/ui/widgets/LogViewer.hpp"
#include "framework/ui/widgets/ShapeWidgets.hpp"
#include "engine/window/FrontEnd.hpp"

namespace {

// Builds the JSON of one list entry. Row(0) is "Chick" with a coin and Lv.1, Row(1) is "Bunny"
// with a heart and Lv.2. The width is left at 0 because the list's layout group sets it, while the
// height of 110 is the row's own, as that group does not control heights.
std::string Row(int i) {
  // The names go into the JSON without escaping, so one with a double quote or a backslash would
  // break the template.
  static const char* names[] = {"Chick", "Bunny", "Lamb", "Piglet", "Calf", "Foal", "Duckling", "Kitten", "Puppy", "Fawn",
                                "Cub", "Kid"};
  // The remainder keeps the index inside the twelve names: row 12 would be "Chick" again, but with
  // Lv.13. The index must not be negative, since the remainder would then be negative too.
  std::string name = names[i % 12];
  // A raw string ends at the first bracket followed by a double quote, and the values are spliced
  // in at those points. JSON text added here must not contain that pair itself. The JSON's own
  // quotes round a value stand at the end of one piece and the start of the next, so both have to
  // be kept when a piece is moved.
  return R"({"name": "Row)" + std::to_string(i) + R"(", "rect": {"size": [0, 110]},
      "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "row"}, "imageType": "Sliced"}],
      "children": [
        {"name": "Icon", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pos": [70, 0], "size": [72, 72]},
         "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": ")" + std::string(i % 2 ? "heart" : "coin") + R"("}, "preserveAspect": true}]},
        {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [130, 0], "offsetMax": [-200, 0]},
         "components": [{"type": "Text", "text": ")" + name + R"(  <color=#B0601E>Lv.)" + std::to_string(i + 1) +
         R"(</color>", "fontSize": 40, "alignment": "MiddleLeft", "color": "#4A3422"}]},
        {"name": "Go", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pos": [-100, 4], "size": [160, 84]},
         "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "btn_blue"}, "imageType": "Sliced", "pixelsPerUnitMultiplier": 1.4},
                        {"type": "Button", "transition": "Scale"}],
         "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 8], "offsetMax": [0, 0]},
                       "components": [{"type": "Text", "text": "Feed", "fontSize": 34, "fontStyle": "Bold", "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": false}]}]}
      ]})";
}

// The name is the node's name in the tree, by which main finds the button, and the label is what
// the player reads: "Locked" shows "Soon". Grey changes only the look, on picture and text alike;
// main switches the button itself off separately.
std::string BigButton(const char* name, const char* sprite, const char* label, bool grey) {
  // The first piece is made a std::string because two character pointers cannot be added;
  // everything after it then joins from left to right. The brackets round each choice on grey are
  // needed as well, since + binds tighter than the conditional operator.
  return std::string(R"({"name": ")") + name + R"(", "rect": {"size": [300, 150]},
      "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": ")" + sprite + R"("}, "imageType": "Sliced")" +
         (grey ? R"(, "material": "grey")" : "") + R"(}, {"type": "Button", "transition": "Scale"}],
      "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 10], "offsetMax": [0, 0]},
                    "components": [{"type": "Text", "text": ")" + label + R"(", "fontSize": 54, "fontStyle": "Bold", "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": false)" +
         (grey ? R"(, "material": "grey")" : "") + R"(}]}]})";
}

// Node names here are also addresses: main looks up "Buttons/Play", "Buttons/Shop",
// "Buttons/Locked", "Panel/Name" and "Panel/List", and the scroll list names its own
// "Viewport/Content". Rename a node and its paths together. The progress bar states its value
// twice, as the fill's right anchor of 0.62 and as the text "62%", so the two have to be changed
// as a pair.
std::string Screen() {
  // The rows are joined first and then dropped into the list's Content node. Twelve rows of 110,
  // eleven gaps of 10 and a padding of 10 above and below make 1450 units, while the viewport is
  // 520 less two margins of 12, or 496, so there is plenty to scroll.
  std::string rows;
  // The comma goes before each row but the first, because JSON allows none after the last element.
  for (int i = 0; i < 12; ++i) rows += (i ? "," : "") + Row(i);
  // Most parts of the panel hang from its top edge with their pivot at the top, so the y of pos is
  // where a part begins. The list begins at -280 and is 520 high, so it ends at -800, and the name
  // field follows at -830. To make one part taller, move those below it by the same amount. The
  // reference resolution equals the default headless size in main.
  return R"({"name": "DemoCanvas",
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0},
                   {"type": "GraphicRaycaster"}, {"type": "EventSystem"}],
    "children": [
      {"name": "Background", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
       "components": [{"type": "Image", "color": "#9AD37F"}]},
      {"name": "Sky", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 560]},
       "components": [{"type": "Image", "color": "#BFE8FF"}]},
      {"name": "TopBar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -24], "size": [-48, 130]},
       "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "panel"}, "imageType": "Sliced"}],
       "children": [
         {"name": "Coin", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pos": [80, 0], "size": [84, 84]},
          "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "coin"}}]},
         {"name": "Coins", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "pos": [135, 0], "size": [330, 90]},
          "components": [{"type": "Text", "text": "12,345", "fontSize": 52, "fontStyle": "Bold", "alignment": "MiddleLeft", "color": "#5A3A1C"}]},
         {"name": "Heart", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [40, 0], "size": [84, 84]},
          "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "heart"}}]},
         {"name": "Timer", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pos": [-70, 0], "size": [84, 84]},
          "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "coin"}, "color": "#00000030"}],
          "children": [{"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                        "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "coin"}, "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.7}]}]},
         {"name": "Likes", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0, 0.5], "pos": [95, 0], "size": [380, 90]},
          "components": [{"type": "Text", "text": "678.9<size=34>K</size>", "fontSize": 52, "fontStyle": "Bold", "alignment": "MiddleLeft", "color": "#5A3A1C"}]}
       ]},
      {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -190], "size": [0, 150]},
       "components": [{"type": "Text", "text": "<color=#2F7D32>Pas</color><color=#F08A24>ture</color>", "fontSize": 120, "fontStyle": "Bold", "alignment": "MiddleCenter"}]},
      {"name": "Panel", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, -40], "size": [960, 1200]},
       "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "panel"}, "imageType": "Sliced"}],
       "children": [
         {"name": "Header", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -36], "size": [-80, 80]},
          "components": [{"type": "Text", "text": "Welcome to the meadow!", "fontSize": 60, "fontStyle": "Bold", "alignment": "MiddleCenter", "color": "#5A3A1C"}]},
         {"name": "Japanese", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -124], "size": [-80, 64]},
          "components": [{"type": "Text", "text": "牧場へようこそ！動物を合体させよう", "fontSize": 44, "alignment": "MiddleCenter", "color": "#6B4A2B"}]},
         {"name": "Thai", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -192], "size": [-80, 70]},
          "components": [{"type": "Text", "text": "ยินดีต้อนรับสู่ทุ่งหญ้า รวมสัตว์น่ารัก", "fontSize": 44, "alignment": "MiddleCenter", "color": "#6B4A2B"}]},
         {"name": "List", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -280], "size": [-80, 520]},
          "components": [{"type": "Image", "color": "#EBD9B8"}, {"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport", "vertical": true}],
          "children": [
            {"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [12, 12], "offsetMax": [-12, -12]},
             "components": [{"type": "RectMask2D"}, {"type": "Image", "color": "#F6ECD8"}],
             "children": [
               {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0]},
                "components": [{"type": "VerticalLayoutGroup", "padding": [10, 10, 10, 10], "spacing": 10, "childControlWidth": true,
                                "childControlHeight": false, "childForceExpandWidth": true, "childForceExpandHeight": false},
                               {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
                "children": [)" + rows + R"(]}
             ]}
          ]},
         {"name": "Name", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -830], "size": [-120, 110]},
          "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "field"}, "imageType": "Sliced"},
                         {"type": "InputField", "characterLimit": 16}],
          "children": [
            {"name": "Placeholder", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [36, 0], "offsetMax": [-36, 0]},
             "components": [{"type": "Text", "text": "Name your farm…", "fontSize": 44, "fontStyle": "Italic", "alignment": "MiddleLeft", "color": "#A09A90", "raycastTarget": false}]},
            {"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [36, 0], "offsetMax": [-36, 0]},
             "components": [{"type": "Text", "fontSize": 44, "alignment": "MiddleLeft", "color": "#3A2A1A", "horizontalOverflow": "Overflow", "raycastTarget": false}]}
          ]},
         {"name": "Bar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -980], "size": [-120, 64]},
          "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "bar_bg"}, "imageType": "Sliced"}],
          "children": [
            {"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [0.62, 1], "offsetMin": [8, 8], "offsetMax": [-8, -8]},
             "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Demo", "sprite": "bar_fill"}, "imageType": "Sliced"}]},
            {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
             "components": [{"type": "Text", "text": "62% to the next animal", "fontSize": 34, "fontStyle": "Bold", "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": false}]}
          ]},
         {"name": "Hint", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "pos": [0, 30], "size": [-80, 90]},
          "components": [{"type": "Text", "text": "Drag the list, tap a button, type a name. A long line wraps onto the next one inside its box.", "fontSize": 32, "alignment": "LowerCenter", "color": "#8A6A4A", "lineSpacing": 1.1}]}
       ]},
      {"name": "Buttons", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "pos": [0, 40], "size": [-60, 170]},
       "components": [{"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter", "childForceExpandWidth": false, "childForceExpandHeight": false}],
       "children": [)" + BigButton("Play", "btn_green", "Play", false) + "," + BigButton("Shop", "btn_orange", "Shop", false) + "," +
         BigButton("Locked", "btn_blue", "Soon", true) + R"(]}
    ]})";
}

// Makes one cell of the shapes screen, a 260 by 260 box with a caption as its child. The
// components come as JSON objects separated by commas, without the square brackets, so a cell can
// hold several: "Rounded" passes an Image and the UIRoundRect that goes with it.
std::string Labelled(const std::string& name, float x, float y, const std::string& components, const std::string& label) {
  // std::to_string writes a float with six decimals, so -330 becomes -330.000000, which JSON
  // accepts as a number. Name, components and label are inserted unescaped and must already be
  // valid inside JSON.
  return R"({"name": ")" + name + R"(", "rect": {"pos": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "size": [260, 260]}, "components": [)" + components + R"(],
      "children": [{"name": "Caption", "rect": {"pos": [0, -170], "size": [340, 60]},
                    "components": [{"type": "Text", "text": ")" + label + R"(", "fontSize": 34, "alignment": "MiddleCenter", "color": "#3A2A1A"}]}]})";
}

// The cells form a grid of three columns and two rows. Columns are 330 apart, which leaves 70
// between boxes of 260; rows are 420 apart, which leaves 160 for the captions. "Blank" and
// "FilterBar" have no components in the template because main adds theirs in code, so these two
// names must match the lookups there.
std::string ShapesScreen() {
  return R"({"name": "ShapesCanvas",
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0},
                   {"type": "GraphicRaycaster"}, {"type": "EventSystem"}],
    "children": [
      {"name": "Background", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
       "components": [{"type": "Image", "color": "#F3E7CF"}]},
      {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -150], "size": [0, 120]},
       "components": [{"type": "Text", "text": "Shapes and effects", "fontSize": 80, "fontStyle": "Bold", "alignment": "MiddleCenter", "color": "#5A3A1C"}]},
      )" + Labelled("Disk", -330, 520, R"({"type": "CircleImage", "color": "#4FA3E0"})", "disk") + "," +
         Labelled("Ring", 0, 520, R"({"type": "CircleImage", "color": "#E07A4F", "fill": false, "thickness": 30})", "ring") + "," +
         Labelled("Part", 330, 520, R"({"type": "CircleImage", "color": "#6DBE5A", "fillPercent": 0.7, "segements": 60})", "70% disk") + "," +
         Labelled("Square", -330, 100, R"({"type": "Image", "color": "#8E6FD8"})", "plain image") + "," +
         Labelled("Rounded", 0, 100, R"({"type": "Image", "color": "#8E6FD8"}, {"type": "UIRoundRect", "radius": 0.2})", "UIRoundRect") + "," +
         Labelled("Outlined", 330, 100, R"({"type": "Image", "color": "#FFD23F"}, {"type": "OutlineAndShadow", "outlineColor": "#7A3B00", "outlineDistance": [6, 6], "shadowColor": "#00000080", "shadowDistance": [18, -18]})", "outline + shadow") + R"(,
      {"name": "OutlinedText", "rect": {"pos": [0, -300], "size": [900, 140]},
       "components": [{"type": "Text", "text": "Outlined words", "fontSize": 90, "fontStyle": "Bold", "alignment": "MiddleCenter", "color": "#FFFFFF"},
                      {"type": "OutlineAndShadow", "outlineColor": "#2F7D32", "outlineDistance": [4, 4], "shadowColor": "#00000070", "shadowDistance": [8, -8]}]},
      {"name": "SpacedText", "rect": {"pos": [0, -450], "size": [900, 100]},
       "components": [{"type": "Text", "text": "spaced letters", "fontSize": 44, "alignment": "MiddleCenter", "color": "#5A3A1C"},
                      {"type": "TextSpacing", "textSpacing": 14}]},
      {"name": "BlankFrame", "rect": {"pos": [0, -590], "size": [900, 110]},
       "components": [{"type": "Image", "color": "#00000018"}],
       "children": [{"name": "Blank", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                    {"name": "Caption", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                     "components": [{"type": "Text", "text": "a blank touch target draws nothing here", "fontSize": 36, "alignment": "MiddleCenter", "color": "#8A6A4A", "raycastTarget": false}]}]},
      {"name": "Links", "rect": {"pos": [0, -790], "size": [900, 130]},
       "components": [{"type": "NewLinkText", "text": "Read the <a href=terms>terms of service</a> and the <a href=privacy>privacy policy</a>",
                       "fontSize": 40, "alignment": "MiddleCenter", "color": "#3A2A1A", "linkTextColor": "#2973F2"}]},
      {"name": "Pictured", "rect": {"pos": [0, -710], "size": [900, 70]},
       "components": [{"type": "NewLinkImageText", "text": "pay 5 <quad name=\"coin\" width=56 offset=-8></quad> and win 2 <quad name=\"heart\" width=56 offset=-8></quad> now",
                       "fontSize": 44, "alignment": "MiddleCenter", "color": "#3A2A1A"}]},
      {"name": "FilterBar", "rect": {"size": [10, 10]}}
    ]})";
}

}  // namespace

// Registers types and art, opens the front end, then shows one of two screens. The shapes screen
// returns from inside its own branch; the main screen goes on either to a window driven by a
// person or to a headless run driven by injected input. Exit code 1 means no screen, a template
// that did not parse or a picture that was not saved.
int main(int argc, char** argv) {
  bool headless = false;
  std::string screenshot;
  // Read in two ways: a window gets it as a number of frames, with 0 for no end, while a headless
  // run turns it into seconds at 60 frames each.
  int frames = 0;
  int width = 1080, height = 1920;
  CLI::App cli{"pasture-uidemo - a sample screen of the interface toolkit"};
  cli.add_flag("--headless", headless, "draw offscreen, no window");
  cli.add_option("--screenshot", screenshot, "write the screen as PNG after the demo input ran");
  cli.add_option("--frames", frames, "frames to run (window: 0 = until closed)");
  cli.add_option("--width", width, "headless width in pixels");
  cli.add_option("--height", height, "headless height in pixels");
  bool shapes = false;
  cli.add_flag("--shapes", shapes, "show the shape and effect widgets");
  // The macro catches the parser's exceptions and returns from main with its exit code, so a bad
  // option or --help ends the program here, before any engine set-up.
  CLI11_PARSE(cli, argc, argv);

  // Both arms are converted to a pointer to the base clock because pointers to two different clock
  // types have no common type for the conditional operator.
  Engine::Runtime runtime{headless ? std::unique_ptr<Engine::Clock>(std::make_unique<Engine::VirtualClock>())
                                   : std::unique_ptr<Engine::Clock>(std::make_unique<Engine::RealClock>())};
  // The templates name component types and the atlas by text, so all of these are registered
  // before a template is parsed or instantiated.
  Engine::RegisterEngineComponents();
  Engine::RegisterUIComponents();
  UiDemo::MakeDemoAtlas();

  Engine::FrontEndOptions opt;
  opt.headless = headless;
  opt.width = width;
  opt.height = height;
  // Declared after the runtime it works on, and therefore destroyed before it when main returns.
  Engine::FrontEnd front(runtime, opt);
  if (!front.ok()) {
    std::cerr << "pasture-uidemo: no screen to draw on (see the log)\n";
    return 1;
  }

  // Must come before the shapes template is parsed, since that one names widgets such as
  // CircleImage and UIRoundRect. The main screen uses none of them.
  Common::RegisterShapeWidgets();
  if (shapes) {
    auto tmpl = Engine::Template::Parse("Demo/Shapes", ShapesScreen());
    if (!tmpl) return 1;
    Engine::GameObject* root = Engine::Instantiate(*tmpl);
    // The template holds this node bare; the component is attached here, on a node that fills the
    // grey frame behind the caption.
    root->Find("BlankFrame/Blank")->AddComponent<Common::GameCore::MVC::UIBlank>();
    if (auto* pictured = root->Find("Pictured")->GetComponent<Common::NewLinkImageText>()) {
      // Gives the text widget a way to turn a picture's name into a sprite. The names in the quad
      // tags, "coin" and "heart", are sprites of the demo atlas, so a new tag needs a sprite of
      // that name there.
      pictured->funLoadSprite = [](const std::string& name) { return Engine::Resources::LoadSprite("UI/Atlas/Demo", name); };
    }
    auto& bar = root->Find("FilterBar")->AddComponent<Common::FilterBlock>();
    // The pattern is anchored, so it fits text that begins with "net" and not text that merely
    // contains it.
    bar.FilterRegex = "^net";
    bar.DrawFilter({1, 1, 1, 0.9f}, {0, 1850});
    if (front.headless()) {
      // The inner max turns a negative count into 0 and the outer one grants at least 0.1 seconds,
      // so the screen has run before a picture is taken. 0 or 3 frames give 0.1 seconds, 120
      // frames give 2.
      runtime.RunFor(std::max(0.1, std::max(0, frames) / 60.0));
      if (!screenshot.empty() && !front.SaveScreenshot(screenshot)) return 1;
      if (!screenshot.empty()) std::cout << "wrote " << screenshot << "\n";
    } else {
      front.Run(frames);
    }
    return 0;
  }
  // The screen's JSON is put together from strings, so a slip in a splice shows up here, as a
  // template that does not parse.
  auto tmpl = Engine::Template::Parse("Demo/MainScreen", Screen());
  if (!tmpl) return 1;
  Engine::GameObject* root = Engine::Instantiate(*tmpl);
  for (const char* b : {"Buttons/Play", "Buttons/Shop", "Buttons/Locked"}) {
    if (auto* btn = root->Find(b)->GetComponent<Engine::Button>()) {
      // The listener is called long after this pass of the loop has ended, so it captures its own
      // copy of the name; a reference would dangle.
      std::string name = b;
      btn->onClick.AddListener([name] { Engine::Log::Info("clicked {}", name); });
    }
  }
  // The grey material only makes the button look locked. This call is what disables it, although
  // it has a click listener like the other two.
  if (auto* locked = root->Find("Buttons/Locked")->GetComponent<Engine::Button>()) locked->SetInteractable(false);
  if (auto* field = root->Find("Panel/Name")->GetComponent<Engine::InputField>()) {
    field->onEndEdit.AddListener([](const std::string& s) { Engine::Log::Info("farm name: {}", s); });
  }

  if (!front.headless()) {
    // Returns when the frames are used up or the window is closed, so a picture asked for in
    // window mode shows the state at the end of the session.
    front.Run(frames);
    if (!screenshot.empty()) {
      if (!front.SaveScreenshot(screenshot)) return 1;
      std::cout << "wrote " << screenshot << "\n";
    }
    return 0;
  }
  // The same input a person would give: scroll the list a little, focus the field and type.
  runtime.RunFor(0.1);
  auto* list = root->Find("Panel/List")->GetComponent<Engine::ScrollRect>();
  // Either step may give null, for a missing ScrollRect or a transform of another type; the drag
  // is then skipped and the rest of the demo still runs.
  Engine::RectTransform* listRt = list ? dynamic_cast<Engine::RectTransform*>(&list->transform()) : nullptr;
  if (listRt) {
    // Read after the first 0.1 seconds, not straight after Instantiate, so the layout has had
    // frames in which to place the list.
    Engine::Rect r = listRt->screenRect();
    // Starts at the middle of the width and 30% into the height, which leaves room for the whole
    // drag. At the default size the list is 520 high, so the pointer goes from 156 to 332 and
    // stays inside it.
    Engine::Vec2 from{r.x + r.width / 2, r.y + r.height * 0.3f};
    Engine::Input::InjectPointerDown(from);
    for (int i = 1; i <= 8; ++i) {
      Engine::Input::InjectPointerMove({from.x, from.y + 22.0f * static_cast<float>(i)});
      // One frame per move makes the list see a drag of eight steps of 22, not a single jump.
      runtime.Frame();
    }
    // 176 is 8 times 22, the point of the last move, so the release adds no movement. Change it
    // together with the step or the count.
    Engine::Input::InjectPointerUp({from.x, from.y + 176});
    // Gives the list time to come to rest before the next input and the picture.
    runtime.RunFor(1.0);
  }
  if (auto* fieldRt = dynamic_cast<Engine::RectTransform*>(&root->Find("Panel/Name")->transform())) {
    Engine::Vec2 c = fieldRt->screenRect().center();
    // Down and up at the same point make a tap, which focuses the field. The short run after it
    // lets the field handle the tap before text arrives, because typed text needs a focused field
    // to go to.
    Engine::Input::InjectPointerDown(c);
    Engine::Input::InjectPointerUp(c);
    runtime.RunFor(0.1);
    // Ten characters, within the field's limit of 16, so the name is not cut.
    Engine::Input::InjectText("Daisy Hill");
    runtime.RunFor(0.1);
  }
  // Extra time on top of the demo input: 90 frames add 1.5 seconds, and 0 or a negative count adds
  // none. No minimum is needed here, as frames have already run above.
  runtime.RunFor(std::max(0, frames) / 60.0);
  // Taken last, so the picture shows the scrolled list and the typed name.
  if (!screenshot.empty()) {
    if (!front.SaveScreenshot(screenshot)) return 1;
    std::cout << "wrote " << screenshot << "\n";
  }
  return 0;
}
