/*
 * Builds small WAV and Ogg files as byte strings in memory and checks what the parsers make of
 * them. Byte-level helpers nest into chunks, pages and whole files, so a test can bend one field
 * and keep the rest well formed. Accepted files are checked for format and length, and rejected
 * ones for a fragment of the error text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Wav.hpp"

using namespace Engine;

namespace {

// Shifting puts the lowest byte first whatever the host's byte order: 8000 (0x1F40) becomes 40 1F
// 00 00.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}
// The braces matter: they make a string of two characters, where parentheses would mean a count
// and a fill character.
std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }

std::string Chunk(const std::string& id, const std::string& body) {
  // The size field leaves out the pad byte: "abc" is stored with size 3 but takes 4 bytes after
  // the 8-byte header.
  std::string c = id + Le32(static_cast<uint32_t>(body.size())) + body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}
std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes per frame, so 2 channels of 16 bits give 4. The division is whole: one 4-bit channel
  // gives 0.
  uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits));
}
std::string Riff(const std::string& chunks) {
  // The 4 counts "WAVE"; the tag and the size field itself are not part of the RIFF size.
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

}  // namespace

TEST(Wav, EncodedFilesParseBackToTheirFormatLengthAndSamples) {
  struct Case {
    int rate, channels;
    std::vector<int16_t> samples;
  };
  const Case cases[] = {
      {22050, 1, {0, 1000, -1000, 32767, -32768}},
      {44100, 2, {1, -1, 2, -2, 300, -300}},
      {8000, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz x" << c.channels);
    std::string file = EncodeWav16(c.samples, c.rate, c.channels);
    auto info = ParseWav(file);
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->format, 1);
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_EQ(info->sampleRate, c.rate);
    EXPECT_EQ(info->bitsPerSample, 16);
    // A frame holds one sample per channel: six stereo samples are 3 frames, and the empty case
    // must parse with 0.
    EXPECT_EQ(info->frames(), static_cast<int64_t>(c.samples.size()) / c.channels);
    EXPECT_DOUBLE_EQ(info->seconds(), static_cast<double>(c.samples.size()) / c.channels / c.rate);
    EXPECT_EQ(ReadPcm16(file, *info), c.samples);
  }
}

TEST(Wav, SkipsUnknownChunksIncludingTheirPadByte) {
  // An odd-sized chunk before the data is followed by a pad byte that is not part of the next chunk.
  std::string data(8000 * 2, '\0');  // one second of 8 kHz mono
  std::string file = Riff(Fmt(1, 1, 8000, 16) + Chunk("LIST", "abc") + Chunk("data", data));
  auto info = ParseWav(file);
  ASSERT_TRUE(info);
  EXPECT_DOUBLE_EQ(info->seconds(), 1.0);
}

TEST(Wav, ReadsTheFormatOfExtensibleAndFloatFiles) {
  // The 22 is the length of the extension that follows: 2 bytes of valid bits, 4 of channel mask
  // and 16 of sub-format. The real format code is in the sub-format's first two bytes.
  std::string ext = Le16(0xFFFE) + Le16(2) + Le32(48000) + Le32(48000 * 8) + Le16(8) + Le16(32) + Le16(22) + Le16(32) +
                    Le32(3) + Le16(3) + std::string(14, '\x01');  // sub-format: IEEE float
  // At 8 bytes per frame this is 24000 frames, half a second at 48000 Hz.
  auto info = ParseWav(Riff(Chunk("fmt ", ext) + Chunk("data", std::string(48000 * 8 / 2, '\0'))));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, 3);
  EXPECT_DOUBLE_EQ(info->seconds(), 0.5);
}

TEST(Wav, RejectsWhatIsNotACompletePlayableWav) {
  const std::string good = EncodeWav16(std::vector<int16_t>(100, 7), 44100, 1);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"text", "hello, this is not a sound file", "not a RIFF/WAVE"},
      {"RIFF of another kind", "RIFF" + Le32(4) + "AVI ", "not a RIFF/WAVE"},
      {"cut inside the samples", good.substr(0, good.size() - 10), "truncated"},
      {"cut inside a chunk header", good.substr(0, 40), "no data chunk"},
      {"no fmt chunk", Riff(Chunk("data", "abcd")), "before the fmt chunk"},
      {"only a fmt chunk", Riff(Fmt(1, 1, 44100, 16)), "no data chunk"},
      {"compressed samples", Riff(Fmt(2, 1, 44100, 4) + Chunk("data", "abcd")), "unsupported sample format"},
      {"no channels", Riff(Fmt(1, 0, 44100, 16) + Chunk("data", "abcd")), "channel count"},
      {"absurd rate", Riff(Fmt(1, 1, 12, 16) + Chunk("data", "abcd")), "sample rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto info = ParseWav(c.bytes);
    EXPECT_FALSE(info);
    // Matching the reason shows that the intended check refused the file, not an earlier one.
    EXPECT_NE(info.error().find(c.reason), std::string::npos) << info.error();
  }
}

namespace {

// One Ogg page holding `packet` (no CRC: the reader does not check it).
std::string OggPage(uint64_t granule, const std::string& packet, uint8_t flags = 0) {
  std::string p = "OggS";
  p.push_back('\0');
  p.push_back(static_cast<char>(flags));
  p += Le32(static_cast<uint32_t>(granule)) + Le32(static_cast<uint32_t>(granule >> 32));
  p += Le32(1) + Le32(0) + Le32(0);
  p.push_back(1);
  // One segment length byte describes the whole packet, so it must stay under 255 bytes; 255 would
  // mean that the packet goes on.
  p.push_back(static_cast<char>(packet.size()));
  return p + packet;
}

std::string VorbisId(uint8_t channels, uint32_t rate) {
  std::string id = "\x01vorbis" + Le32(0);
  id.push_back(static_cast<char>(channels));
  return id + Le32(rate) + Le32(0) + Le32(128000) + Le32(0) + "\xb8\x01";
}

}  // namespace

TEST(Ogg, LengthComesFromTheLastPageGranule) {
  // The all-ones granule is Ogg's mark for a page on which no packet ends. The last page decides:
  // 66150 / 44100 = 1.5 s, where the page before would give 0.5.
  std::string file = OggPage(0, VorbisId(2, 44100), 2) + OggPage(~uint64_t{0}, "comment") + OggPage(22050, "audio") +
                     OggPage(66150, "audio", 4);
  auto info = ParseOggVorbis(file);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->sampleRate, 44100);
  EXPECT_DOUBLE_EQ(info->seconds(), 1.5);
}

TEST(Ogg, RejectsOtherStreams) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // The page header takes 28 bytes and the identification packet 30, so cutting at 34 leaves 6
  // bytes of the packet.
  const Case cases[] = {
      {"not Ogg", "RIFF....WAVE", "not an Ogg stream"},
      {"Opus inside", OggPage(0, "OpusHead\x01\x02" + std::string(10, '\0')), "Vorbis identification"},
      {"cut first page", OggPage(0, VorbisId(1, 22050)).substr(0, 34), "truncated"},
      {"zero rate", OggPage(0, VorbisId(1, 0)), "sample rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto info = ParseOggVorbis(c.bytes);
    EXPECT_FALSE(info);
    EXPECT_NE(info.error().find(c.reason), std::string::npos) << info.error();
  }
}
