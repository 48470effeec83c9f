#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FlakyServer.hpp"
#include "Pictures.hpp"
#include "WebApiFixture.hpp"
#include "engine/audio/Wav.hpp"
#include "engine/core/Object.hpp"
#include "engine/image/Picture.hpp"
#include "engine/log/Log.hpp"
#include "net/webapi/AssetWebApi.hpp"
#include "net/webapi/NetImageCache.hpp"

using namespace PastureTest;
using Engine::Picture::DecodePicture;

namespace {

// Most significant byte first, as PNG stores its numbers: 5000 is 0x1388 and becomes 00 00 13 88.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG signature and header chunk announcing w x h, with no picture data after it.
std::string PngHeader(uint32_t w, uint32_t h) {
  // The 13 is the length of the chunk's data: four bytes of width, four of height and five more.
  // The literals are built with explicit lengths because one of them contains zero bytes, which
  // would otherwise end it early. The checksum field is just zero, so the tests using this header
  // expect the size to be judged from the announced numbers.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x06\0\0\0", 5) +
         Be32(0);
}

// A JPEG start and a baseline frame header announcing w x h.
std::string JpegHeader(uint16_t w, uint16_t h) {
  // JPEG puts the height before the width, both with the high byte first. The frame length 0x0011
  // is 17: two bytes for itself, one for the precision, four for the size and ten of filling.
  return std::string("\xFF\xD8\xFF\xC0\x00\x11\x08", 7) + static_cast<char>(h >> 8) + static_cast<char>(h) +
         static_cast<char>(w >> 8) + static_cast<char>(w) + std::string(10, '\x01');
}

TEST(PictureDecoding, PngAndJpegBecomeRgba) {
  TempDir scratch;
  const std::string png = MakePicture(3, 2, PictureKind::Png, scratch.Path());
  auto picture = DecodePicture(png);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 2);
  ASSERT_EQ(picture->pixels.size(), 3u * 2u * 4u);
  // Pixels lie row by row, four bytes each, so (2, 1) starts at byte (1 * 3 + 2) * 4 = 20. The
  // gradient makes it 2 * 40 red, 1 * 40 green, 200 blue and 255 alpha.
  const uint8_t* p = &picture->pixels[(1 * 3 + 2) * 4];  // pixel (2, 1)
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{80, 40, 200, 255}));

  const std::string jpeg = MakePicture(16, 8, PictureKind::Jpeg, scratch.Path());
  auto photo = DecodePicture(jpeg);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->width, 16);
  EXPECT_EQ(photo->height, 8);
  // JPEG stores no alpha, so the decoder has to supply the 255. The blue of the same first pixel
  // was drawn as 200 and gets a tolerance because the coding is lossy.
  EXPECT_EQ(photo->pixels[3], 255) << "opaque";
  EXPECT_NEAR(photo->pixels[2], 200, 40) << "blue channel survives lossy coding";
}

TEST(PictureDecoding, RefusesWhatIsNoUsablePicture) {
  TempDir scratch;
  const std::string png = MakePicture(4, 4, PictureKind::Png, scratch.Path());
  const std::string jpeg = MakePicture(8, 8, PictureKind::Jpeg, scratch.Path());
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a PNG or JPEG"},
      {"text", "hello, I am not a picture", "not a PNG or JPEG"},
      {"GIF", "GIF89a\x01\x00\x01\x00\x80\x00\x00", "not a PNG or JPEG"},
      {"truncated PNG", png.substr(0, png.size() / 2), "damaged"},
      {"PNG signature only", png.substr(0, 8), "unreadable picture header"},
      {"truncated JPEG", jpeg.substr(0, jpeg.size() / 3), "damaged"},
      {"PNG of 100000 x 100000", PngHeader(100000, 100000), "too large"},
      {"PNG of 5000 x 5000", PngHeader(5000, 5000), "too large"},
      {"PNG of 0 x 10", PngHeader(0, 10), "without pixels"},
      {"JPEG of 60000 x 60000", JpegHeader(60000, 60000), "too large"},
      {"JPEG without a frame", std::string("\xFF\xD8\xFF\xD9", 4), "unreadable picture header"},
  };
  for (const Case& c : cases) {
    auto picture = DecodePicture(c.bytes);
    EXPECT_FALSE(picture) << c.what;
    EXPECT_NE(picture.error().find(c.reason), std::string::npos) << c.what << ": " << picture.error();
  }
}

TEST(PictureDecoding, SpriteCoversTheWholePictureAroundItsCentre) {
  TempDir scratch;
  Engine::SpritePtr sprite = Engine::Picture::DecodeSprite(MakePicture(5, 3, PictureKind::Png, scratch.Path()), "icon");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect, (Engine::Rect{0, 0, 5, 3}));
  EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pivot.y, 0.5f);
  // The last pixel is drawn as red 4 * 40 = 160 and green 2 * 40 = 80. A mirrored picture would
  // show red 0 here and an upside-down one green 0.
  Engine::Color corner = sprite->texture->PixelAt(4, 2);
  EXPECT_FLOAT_EQ(corner.r, 160.0f / 255.0f);
  EXPECT_FLOAT_EQ(corner.g, 80.0f / 255.0f);
  Engine::LogCapture log;
  EXPECT_FALSE(Engine::Picture::DecodeSprite("junk", "icon"));
  EXPECT_TRUE(log.Contains("picture icon: not a PNG or JPEG", Engine::LogLevel::Warn));
}

// ---- downloads of pictures and files

class Assets : public WebApiTest {
 protected:
  // The base set-up has to come first, since it prepares the folders and the server used here. The
  // last file is HTML under a picture's name: its download succeeds and only the decoding fails.
  void SetUp() override {
    WebApiTest::SetUp();
    png_ = MakePicture(3, 2, PictureKind::Png, data_.Path());
    jpeg_ = MakePicture(8, 4, PictureKind::Jpeg, data_.Path());
    WriteFile(content_.Path() / "static" / "a.png", png_);
    WriteFile(content_.Path() / "static" / "b.jpg", jpeg_);
    WriteFile(content_.Path() / "static" / "fake.png", "<html>not found</html>");
  }
  std::string Static(const std::string& name) { return server_->BaseUrl() + "/static/" + name; }

  // Returns the answer, or an empty optional once the promise looks abandoned, which means more
  // than ten frames in a row without a running request. Any running request sets the count back to
  // zero, so a slow download is not mistaken for silence.
  template <class T>
  std::optional<T> Await(Engine::Promise<T> promise) {
    std::optional<T> got;
    promise.Then([&](const T& v) { got = v; });
    // Unanswered promises are expected here: wait until nothing runs any more, plus a few frames.
    int idle = 0;
    FramesUntil([&] {
      idle = Engine::Http::RunningCount() == 0 ? idle + 1 : 0;
      return got.has_value() || idle > 10;
    });
    return got;
  }

  std::string png_;
  std::string jpeg_;
  NetLayer::AssetWebApi api;
};

TEST_F(Assets, DownloadsBecomeSpritesTexturesAndBytes) {
  // Two levels are checked: the optional tells whether the promise was answered, the pointer
  // inside it whether the bytes could be decoded.
  std::optional<Engine::SpritePtr> sprite = Await(api.Download<Engine::SpritePtr>(Static("a.png")));
  ASSERT_TRUE(sprite && *sprite);
  EXPECT_EQ((*sprite)->rect, (Engine::Rect{0, 0, 3, 2}));
  std::optional<Engine::TexturePtr> texture = Await(api.Download<Engine::TexturePtr>(Static("b.jpg")));
  ASSERT_TRUE(texture && *texture);
  EXPECT_EQ((*texture)->width(), 8);
  EXPECT_EQ((*texture)->height(), 4);
  EXPECT_EQ(Await(api.Download<std::string>(Static("a.png"))), png_);
}

TEST_F(Assets, SoundClipsAreKeptInTheDataFolderAndPlayedFromThere) {
  // 800 mono samples at 8000 Hz are a tenth of a second. The clip takes its name from the last
  // part of the URL, without the extension.
  std::vector<int16_t> samples(800, 1000);
  WriteFile(content_.Path() / "static" / "beep.wav", Engine::EncodeWav16(samples, 8000, 1));
  std::optional<Engine::AudioClipPtr> clip = Await(api.Download<Engine::AudioClipPtr>(Static("beep.wav")));
  ASSERT_TRUE(clip && *clip);
  EXPECT_EQ((*clip)->name(), "beep");
  EXPECT_EQ((*clip)->frequency(), 8000);
  EXPECT_EQ((*clip)->samples(), 800);
  // Searching backwards from position 0 can only match at the start, so this tests that the file's
  // path begins with the data folder.
  EXPECT_EQ((*clip)->file().rfind(data_.Path().string(), 0), 0u) << (*clip)->file();
  std::optional<Engine::AudioClipPtr> notSound = Await(api.Download<Engine::AudioClipPtr>(Static("a.png")));
  ASSERT_TRUE(notSound);
  EXPECT_FALSE(*notSound);
}

TEST_F(Assets, FailedDownloadIsUnansweredAndUndecodableBytesAnswerNull) {
  Engine::LogCapture log;
  // The action in the log is TRUE because the transfer itself completed; the status 404 is what
  // makes it a failure. That leaves the promise unanswered, whereas the HTML file with status 200
  // is answered with a null sprite.
  std::optional<Engine::SpritePtr> missing = Await(api.Download<Engine::SpritePtr>(Static("missing.png")));
  EXPECT_FALSE(missing);
  EXPECT_TRUE(log.Contains("missing.png failed (TRUE, status 404); no answer", Engine::LogLevel::Warn)) << log.Joined();
  std::optional<Engine::SpritePtr> fake = Await(api.Download<Engine::SpritePtr>(Static("fake.png")));
  ASSERT_TRUE(fake);
  EXPECT_FALSE(*fake);
}

TEST_F(Assets, LocalFilesAreReadFromTheDisk) {
  const std::string path = (data_.Path() / "icons" / "c.png").string();
  WriteFile(path, png_);
  EXPECT_EQ(NetLayer::AssetWebApi::LocalUrl(path, false), "file://" + path);
  EXPECT_EQ(NetLayer::AssetWebApi::LocalUrl(path, true), "file://" + path) << "only the phone's packaged assets are URLs";
  std::optional<Engine::SpritePtr> sprite = Await(api.DownloadAtLocal<Engine::SpritePtr>(path, false));
  ASSERT_TRUE(sprite && *sprite);
  EXPECT_EQ((*sprite)->texture->width(), 3);
  // The outer optional is tested here: a missing file gives no answer at all, not a null sprite.
  EXPECT_FALSE(Await(api.DownloadAtLocal<Engine::SpritePtr>(path + ".gone", false)));
}

TEST_F(Assets, DownloadToFileWritesBelowTheDataFolder) {
  // Unlike the typed downloads, this one answers in both cases, with true or false. The test makes
  // no folders itself, so the call has to create downloads/pack.
  EXPECT_EQ(Await(api.DownloadToFile(Static("a.png"), "downloads/pack/a.png")), true);
  std::ifstream in(data_.Path() / "downloads" / "pack" / "a.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), png_);
  EXPECT_EQ(Await(api.DownloadToFile(Static("missing.png"), "downloads/missing.png")), false);
  // A failed download must not leave an empty or partial file that a later run could take for the
  // real one.
  EXPECT_FALSE(std::filesystem::exists(data_.Path() / "downloads" / "missing.png"));
}

// ---- the image cache

class ImageCache : public Assets {
 protected:
  // The cache goes first, while the surroundings that the base class takes down still exist.
  void TearDown() override {
    cache.reset();
    Assets::TearDown();
  }
  // The cache ties an answer to a game object: the caller is told only while that object is alive.
  Engine::Handle<Engine::GameObject> View(const char* name = "view") {
    return Engine::Handle<Engine::GameObject>(Engine::CreateGameObject(name));
  }
  std::unique_ptr<Network::NetImageCache> cache = std::make_unique<Network::NetImageCache>();
};

TEST_F(ImageCache, TwoCallersOfOneUrlShareOneDownloadAndOnePicture) {
  auto view = View();
  std::vector<Engine::SpritePtr> heard;
  // Both requests are made before a frame runs, so the second finds the first one's download still
  // under way and joins it. The hub lists the URL during that time and drops it once both callers
  // have heard.
  cache->Get(view, Static("a.png")).Then([&](const Engine::SpritePtr& s) { heard.push_back(s); });
  cache->Get(view, Static("a.png")).Then([&](const Engine::SpritePtr& s) { heard.push_back(s); });
  EXPECT_TRUE(Network::NetImageRequest::Instance().Find(Static("a.png")));
  ASSERT_TRUE(FramesUntil([&] { return heard.size() == 2; }));
  EXPECT_TRUE(ServerHitsReach("/static/a.png", 1));
  ASSERT_TRUE(heard[0]);
  // Compares pointers: both callers hold the same sprite object, not two equal ones.
  EXPECT_EQ(heard[0], heard[1]);
  EXPECT_FALSE(Network::NetImageRequest::Instance().Find(Static("a.png")));
  EXPECT_FALSE(cache->IsLoading(Static("a.png")));

  // Cached: answered inside the call, no traffic.
  std::optional<Engine::SpritePtr> again;
  // No frame runs between this call and the assertion, so the answer has to come from inside Get.
  cache->Get(view, Static("a.png")).Then([&](const Engine::SpritePtr& s) { again = s; });
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, heard[0]);
  Settle();
  EXPECT_EQ(ServerHits("/static/a.png"), 1);
}

TEST_F(ImageCache, GoneOrMissingContextGetsNoAnswerButThePictureIsCached) {
  auto view = View();
  bool answered = false;
  cache->Get(view, Static("a.png")).Then([&](const Engine::SpritePtr&) { answered = true; });
  cache->Get({}, Static("b.jpg")).Then([&](const Engine::SpritePtr&) { answered = true; });
  // The object dies before a frame has run, so its picture arrives with nobody to tell. The second
  // request had an empty handle from the start. The cache is filled in both cases, and a later
  // caller profits from it.
  Engine::Destroy(view.Get());
  ASSERT_TRUE(FramesUntil([&] { return cache->Find(Static("a.png")) && cache->Find(Static("b.jpg")); }));
  Settle();
  EXPECT_FALSE(answered);
}

TEST_F(ImageCache, FailuresAnswerNullAndCacheNothing) {
  auto view = View();
  // The first URL fails by its status, the second by its content. Both must answer, or callers
  // would wait for ever, and neither may be cached, or a later attempt could not succeed.
  for (const std::string& url : {Static("missing.png"), Static("fake.png")}) {
    std::optional<Engine::SpritePtr> got;
    cache->Get(view, url).Then([&](const Engine::SpritePtr& s) { got = s; });
    ASSERT_TRUE(FramesUntil([&] { return got.has_value(); })) << url;
    EXPECT_FALSE(*got) << url;
    EXPECT_FALSE(cache->Find(url)) << url;
  }
  // An empty URL is answered with null inside the call, without waiting for a frame.
  std::optional<Engine::SpritePtr> empty;
  cache->Get(view, "").Then([&](const Engine::SpritePtr& s) { empty = s; });
  ASSERT_TRUE(empty);
  EXPECT_FALSE(*empty);
}

TEST_F(ImageCache, AddReplacesInPlaceAndClearKeepsTheNamedEntries) {
  auto sprite = [](const char* name) {
    auto s = std::make_shared<Engine::Sprite>();
    s->name = name;
    return Engine::SpritePtr(s);
  };
  cache->Add(sprite("1"), "a");
  cache->Add(sprite("2"), "b");
  cache->Add(sprite("3"), "c");
  // Adding "a" again replaces the sprite at its old position, so the list stays at three entries
  // and "4" stands first.
  cache->Add(sprite("4"), "a");
  ASSERT_EQ(cache->List().size(), 3u);
  EXPECT_EQ(cache->List()[0].sprite->name, "4");
  // The set names what survives. The remaining order, "a" before "c", comes from the list and not
  // from the set.
  cache->Clear(std::unordered_set<std::string>{"c", "a"});
  ASSERT_EQ(cache->List().size(), 2u);
  EXPECT_EQ(cache->List()[0].url, "a");
  EXPECT_EQ(cache->List()[1].url, "c");
  cache->Clear();
  EXPECT_TRUE(cache->List().empty());
}

TEST_F(ImageCache, AtMostEighteenDownloadsRunAndStoppingOneEndsItAsAFailure) {
  FlakyServer flaky;
  // Held answers must not reach the 10 s time-out while the test waits on a busy machine.
  clock().SetFrameStepNanos(1'000'000);
  auto view = View();
  std::vector<std::string> urls;
  // 25 requests against a limit of 18 leave 7 in the queue. The server holds its answers, so no
  // place frees up while the counts are checked.
  for (int i = 0; i < 25; ++i) {
    urls.push_back(flaky.BaseUrl() + "/slow/" + std::to_string(i) + ".png");
    flaky.Set("/slow/" + std::to_string(i) + ".png", {Canned::Kind::Hold, 200, png_, "image/png"});
  }
  std::map<std::string, Engine::SpritePtr> heard;
  for (const std::string& url : urls) {
    // Answers are kept by URL because the order in which downloads finish is not fixed.
    cache->Get(view, url).Then([&heard, url](const Engine::SpritePtr& s) { heard[url] = s; });
  }
  Network::NetImageRequest& hub = Network::NetImageRequest::Instance();
  EXPECT_EQ(hub.InFlightCount(), 18u);
  EXPECT_EQ(hub.QueuedCount(), 7u);
  ASSERT_TRUE(FramesUntil([&] { return flaky.Held() == 18; }));
  // More frames after the limit is reached give a nineteenth request the chance to show; the peak
  // below proves that none was sent.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(flaky.PeakHeld(), 18);

  EXPECT_TRUE(cache->TryStopRequest(urls[0]));
  // Only a download that is still pending can be stopped; an unknown URL gives false, and so does
  // the stopped one once its failure has been delivered.
  EXPECT_FALSE(cache->TryStopRequest(flaky.BaseUrl() + "/never-asked.png"));
  ASSERT_TRUE(FramesUntil([&] { return heard.count(urls[0]) == 1; }));
  EXPECT_FALSE(heard[urls[0]]) << "a stopped download answers as a failure";
  EXPECT_FALSE(cache->TryStopRequest(urls[0])) << "finished";

  flaky.Release();
  // The released answers free places for the queue, so all 25 callers are heard in the end: the
  // stopped one with null, the other 24 with a picture.
  ASSERT_TRUE(FramesUntil([&] { return heard.size() == 25; }));
  for (size_t i = 1; i < urls.size(); ++i) EXPECT_TRUE(heard[urls[i]]) << urls[i];
}

}  // namespace
