// Runs the built `artgen` and checks the atlases it writes the way the engine will read them.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>

#include <cairo.h>

#include "support/ToolRun.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

// Each test starts the `artgen` executable as a separate process, writing into a temporary folder
// of its own, then judges the exit status, the printed output and the files left behind. The
// fixture supplies that folder and stops a test early when the tool has not been built. Most
// checks read the JSON sprite table first and use its rectangles to look into the PNG beside it.
// PNG sizes come straight from the header bytes, and only the cover test decodes pixels, through
// cairo.
struct PngSize {
  int width = 0, height = 0;
};

// Width and height from the PNG signature and IHDR chunk; 0 x 0 when the file is not a PNG.
PngSize ReadPngSize(const std::string& bytes) {
  // The 24 bytes are the 8-byte signature, the chunk length and type (4 each), then width and
  // height (4 each). The length test comes first so that the later compares and reads stay inside
  // the string.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return {};
  auto be32 = [&](size_t at) {
    // PNG stores numbers with the high byte first: 00 00 02 00 gives 512. The casts to uint8_t
    // matter where char is signed, since a byte of 0x80 or more would otherwise smear its sign
    // over the higher bits.
    return static_cast<int>(static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
                            static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

class Artgen : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so a missing tool gives one clear
  // message.
  void SetUp() override { ASSERT_TRUE(fs::exists(ToolTest::Beside("artgen"))) << "artgen is built beside the tests"; }
  PastureTest::TempDir dir_;
};

}  // namespace

TEST_F(Artgen, EveryAtlasFitsItsTextureAndHoldsTheSpritesTheGameLoads) {
  // No --only here: the lookups after the loop span several atlases, so the whole set is needed.
  ToolTest::Run run = ToolTest::Start("artgen", {"--out", dir_.Path().string()});
  ASSERT_EQ(run.status, 0) << run.output;

  std::map<std::string, nlohmann::json> sprites;  // atlas tag -> its sprite table
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    if (entry.path().extension() != ".json") continue;
    const std::string tag = entry.path().stem().string();
    SCOPED_TRACE(tag);
    nlohmann::json doc = nlohmann::json::parse(ToolTest::Read(entry.path()));
    ASSERT_EQ(doc["texture"], tag + ".png");
    // A paged atlas lists its pages, the texture first; each sprite names its page.
    std::vector<std::string> pageFiles{tag + ".png"};
    if (doc.contains("pages")) pageFiles = doc["pages"].get<std::vector<std::string>>();
    ASSERT_EQ(pageFiles[0], tag + ".png");
    std::vector<PngSize> pages;
    double textureArea = 0;
    for (const std::string& file : pageFiles) {
      // A file that is not a PNG comes back as 0 x 0 and fails the width check below.
      pages.push_back(ReadPngSize(ToolTest::Read(dir_.Path() / file)));
      ASSERT_GT(pages.back().width, 0) << file << " is a PNG";
      textureArea += static_cast<double>(pages.back().width) * pages.back().height;
    }
    // Sprites already seen in this atlas, as x, y, w, h, page.
    std::vector<std::array<int, 5>> rects;
    double spriteArea = 0;  // with the 4-pixel gap the packer keeps around each sprite
    for (const auto& [name, s] : doc["sprites"].items()) {
      SCOPED_TRACE(name);
      int x = s["x"], y = s["y"], w = s["w"], h = s["h"], page = s.value("page", 0);
      // Fatal because the page number indexes the vector right after.
      ASSERT_TRUE(page >= 0 && page < static_cast<int>(pages.size()));
      const PngSize& png = pages[static_cast<size_t>(page)];
      // A 256 x 256 sprite counts as 260 * 260 = 67600. Four of them on a 512 x 512 page pass the
      // area check below (262144 against 1.2 * 270400 = 324480), while a 1024 x 512 page (524288)
      // fails.
      spriteArea += static_cast<double>(w + 4) * (h + 4);
      EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= png.width && y + h <= png.height);
      const auto& b = s["border"];
      EXPECT_LE(b[0].get<int>() + b[2].get<int>(), w) << "left + right border";
      EXPECT_LE(b[1].get<int>() + b[3].get<int>(), h) << "bottom + top border";
      for (double p : s["pivot"]) EXPECT_TRUE(p >= 0 && p <= 1);
      for (const auto& r : rects) {
        // Edges may touch: a sprite at x 0 with width 10 is apart from one at x 10. Comparing only
        // with earlier rectangles tests each pair once, and sprites on different pages cannot
        // collide.
        bool apart = r[4] != page || x + w <= r[0] || r[0] + r[2] <= x || y + h <= r[1] || r[1] + r[3] <= y;
        EXPECT_TRUE(apart) << "overlaps another sprite";
      }
      rects.push_back({x, y, w, h, page});
    }
    // A texture costs its whole area in memory: little of it may lie empty.
    EXPECT_LE(textureArea, 1.2 * spriteArea) << pageFiles.size() << " pages";
    sprites[tag] = doc["sprites"];
  }

  struct Need {
    const char* atlas;
    const char* sprite;
  };
  const Need needs[] = {
      {"Main", "base_green"},
      {"Main", "base_grey"},
      {"Main", "base_Blue"},
      {"Main", "gift"},
      {"Main", "btn_box_open"},
      {"Main", "btn_box_close"},
      {"Main", "Gift pack_open_Diamond"},
      {"Main", "Gift pack_open_coins"},
      {"Shop", "btn_ing_blue"},
      {"Shop", "btn_no"},
      {"Shop", "btn_inactivated"},
      {"Shop", "pic_yes"},
      {"Shop", "pic_no"},
      {"Shop", "pic_inactivated"},
      {"Goods", "coins_gold"},
      {"Goods", "Diamond"},
      {"Goods", "Diamond_big"},
      {"Chips", "S"},
      {"Chips", "A"},
      {"Chips", "B"},
      {"GameExchange", "icon_gem"},
      {"GameExchange", "icon_coin"},
      {"GameExchange", "icon_level"},
      {"GameExchange", "Fragments"},
      {"GameExchange", "ad"},
      {"GameExchange", "btn_exchange_gray"},
      {"GameExchange", "btn_exchange_blue"},
      {"GameExchange", "btn_exchange_red"},
      {"GameExchange", "icon_S"},
      {"GameExchange", "icon_A"},
      {"GameExchange", "icon_B"},
      {"Guide", "hand"},
      {"Guide", "hand_press"},
      {"Guide", "tap_ring"},
      {"Guide", "cover"},
  };
  for (const Need& n : needs) {
    // Indexing the map with an atlas that was not written inserts a null value, which contains
    // nothing, so a missing atlas is reported like a missing sprite.
    EXPECT_TRUE(sprites[n.atlas].contains(n.sprite)) << n.atlas << "/" << n.sprite;
  }
  for (int level = 1; level <= 50; ++level) {
    const std::string name = "animal_" + std::to_string(level);
    ASSERT_TRUE(sprites["AnimlIcon"].contains(name)) << name;
    EXPECT_EQ(sprites["AnimlIcon"][name]["w"], 256);
    EXPECT_EQ(sprites["AnimlIcon"][name]["h"], 256);
  }
  // Buttons and panels are drawn sliced: their borders must be set.
  for (const char* sliced : {"btn_green", "btn_grey", "panel_dialog", "progress_fill", "ribbon_title"}) {
    // Only left plus right must be positive; a sprite sliced in one direction may have no top or
    // bottom border.
    const auto& b = sprites["Main"][sliced]["border"];
    EXPECT_GT(b[0].get<int>() + b[2].get<int>(), 0) << sliced;
  }
}

// The tutorial's cover is stretched from its second to its second-to-last texel over the hole and its
// border colour darkens the rest of the screen: one opaque colour all round, a clear middle.
TEST_F(Artgen, TheTutorialCoverHasAnOpaqueBorderOfOneColourAndAClearInside) {
  ToolTest::Run run = ToolTest::Start("artgen", {"--out", dir_.Path().string(), "--only", "Guide"});
  ASSERT_EQ(run.status, 0) << run.output;
  // The cover's entry is copied out, because the parsed document is a temporary that ends with
  // this statement.
  const nlohmann::json cover = nlohmann::json::parse(ToolTest::Read(dir_.Path() / "Guide.json"))["sprites"]["cover"];
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir_.Path() / "Guide.png").string().c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  const int x0 = cover["x"], y0 = cover["y"], w = cover["w"], h = cover["h"];
  auto pixel = [&](int x, int y) {
    // Rows are stepped by cairo's stride, which may exceed width * 4. Joining the bytes low to
    // high puts alpha in the top 8 bits on a little-endian machine, which the shifts by 24 below
    // rely on.
    const unsigned char* p = data + (y0 + y) * stride + (x0 + x) * 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  };
  // The corner texel is the reference for all four edges; whole values are compared, so alpha must
  // match as well as colour.
  const uint32_t border = pixel(0, 0);
  EXPECT_GE(border >> 24, 128u) << "the border darkens";
  for (int i = 0; i < w; ++i) {
    EXPECT_EQ(pixel(i, 0), border) << "top " << i;
    EXPECT_EQ(pixel(i, h - 1), border) << "bottom " << i;
  }
  for (int j = 0; j < h; ++j) {
    EXPECT_EQ(pixel(0, j), border) << "left " << j;
    EXPECT_EQ(pixel(w - 1, j), border) << "right " << j;
  }
  // Covers the middle half each way: with h = 64, rows 16 to 47. The first texel that is not clear
  // ends the test, which avoids a message for each one.
  for (int j = h / 4; j < h * 3 / 4; ++j) {
    for (int i = w / 4; i < w * 3 / 4; ++i) ASSERT_EQ(pixel(i, j) >> 24, 0u) << "inside at " << i << ", " << j;
  }
  // The pixel data belongs to the surface, so it is released only after the last read.
  cairo_surface_destroy(png);
}

TEST_F(Artgen, TheSameRecipesGiveTheSameFiles) {
  // Two separate processes write to sibling folders, so anything that varies between runs, such as
  // a timestamp in a file, would show up in the byte comparison.
  for (const char* out : {"a", "b"}) {
    ToolTest::Run run =
        ToolTest::Start("artgen", {"--out", (dir_.Path() / out).string(), "--only", "Chips", "--only", "Goods"});
    ASSERT_EQ(run.status, 0) << run.output;
  }
  for (const char* file : {"Chips.png", "Chips.json", "Goods.png", "Goods.json"}) {
    std::string a = ToolTest::Read(dir_.Path() / "a" / file);
    // Two empty reads would compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_EQ(a, ToolTest::Read(dir_.Path() / "b" / file)) << file;
  }
}

TEST_F(Artgen, CommandLine) {
  ToolTest::Run unknown = ToolTest::Start("artgen", {"--out", dir_.Path().string(), "--only", "Nope"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("no atlas named \"Nope\""), std::string::npos) << unknown.output;
  // This has to run before the contact sheet is written into the same folder.
  EXPECT_TRUE(fs::is_empty(dir_.Path()));

  ToolTest::Run nothing = ToolTest::Start("artgen", {});
  EXPECT_EQ(nothing.status, 2) << "neither --out nor --contact-sheet";

  const std::string sheet = dir_.File("sheet.png");
  ToolTest::Run review = ToolTest::Start("artgen", {"--only", "Chips", "--contact-sheet", sheet});
  ASSERT_EQ(review.status, 0) << review.output;
  EXPECT_GT(ReadPngSize(ToolTest::Read(sheet)).width, 0);
  // The sheet goes into this folder too, so an atlas written beside it would be noticed.
  EXPECT_FALSE(fs::exists(dir_.Path() / "Chips.png")) << "a contact sheet alone writes no atlas";
}
