/*
 * Reads just enough of a WAV or Ogg Vorbis file to know its layout and length, and writes 16-bit
 * PCM WAV files. ParseWav walks the chunks and records where the samples lie; ReadPcm16 then uses
 * that record on the same bytes. The Ogg parser takes channels and rate from the first page and
 * the length from the end of the stream. Numbers are put together byte by byte, so the host's byte
 * order does not matter.
 */
#include "engine/audio/Wav.hpp"

#include <cstring>

namespace Engine {
namespace {

// Each byte passes through uint8_t because char may be signed: 0x80 would otherwise widen to
// 0xFFFFFF80 and spoil the higher bytes. There is no bounds check, so callers must first make sure
// that four bytes exist at `at`.
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint64_t U64(std::string_view b, size_t at) {
  return static_cast<uint64_t>(U32(b, at)) | static_cast<uint64_t>(U32(b, at + 4)) << 32;
}

void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

Result<WavInfo> ParseWav(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    return Fail("not a RIFF/WAVE file");
  }
  WavInfo info;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    size_t size = U32(b, at + 4);
    size_t body = at + 8;
    // Subtracting keeps a huge size from wrapping the sum. The loop condition guarantees body <=
    // b.size(), so the difference cannot go below zero.
    if (size > b.size() - body) {
      return Fail(id == "data" ? "truncated: the data chunk runs past the end of the file"
                                               : "truncated: a chunk runs past the end of the file");
    }
    if (id == "fmt ") {
      if (size < 16) return Fail("the fmt chunk is too short");
      uint16_t format = U16(b, body);
      if (format == kFormatExtensible) {
        // The sub-format GUID starts with the plain format code.
        if (size < 40) return Fail("the extensible fmt chunk is too short");
        format = U16(b, body + 24);
      }
      info.format = format;
      info.channels = U16(b, body + 2);
      info.sampleRate = static_cast<int>(U32(b, body + 4));
      info.bitsPerSample = U16(b, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      // The checks below need the format fields, so fmt has to come first. Parsing ends at the
      // first data chunk, and later chunks are not looked at.
      if (!haveFormat) return Fail("the data chunk comes before the fmt chunk");
      info.dataOffset = body;
      info.dataBytes = size;
      bool pcm = info.format == kFormatPcm && (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                               info.bitsPerSample == 24 || info.bitsPerSample == 32);
      bool flt = info.format == kFormatFloat && (info.bitsPerSample == 32 || info.bitsPerSample == 64);
      if (!pcm && !flt) return Fail("unsupported sample format");
      if (info.channels < 1 || info.channels > 8) return Fail("unsupported channel count");
      if (info.sampleRate < 1000 || info.sampleRate > 384000) return Fail("implausible sample rate");
      return info;
    }
    // A chunk of 5 bytes moves on by 6. If the pad byte is missing at the end of the file, `at`
    // lands one past the end and the loop simply stops.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return Fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::vector<int16_t> ReadPcm16(std::string_view bytes, const WavInfo& info) {
  std::vector<int16_t> out;
  if (info.format != kFormatPcm || info.bitsPerSample != 16) return out;
  // Checked again because `info` might not belong to these bytes.
  if (info.dataOffset > bytes.size() || info.dataBytes > bytes.size() - info.dataOffset) return out;
  out.resize(info.dataBytes / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(U16(bytes, info.dataOffset + 2 * i));
  return out;
}

std::string EncodeWav16(std::span<const int16_t> samples, int sampleRate, int channels) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36. Two samples give 40 here and a 48-byte file.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

Result<OggInfo> ParseOggVorbis(std::string_view b) {
  // Page header: "OggS", version, flags, granule (8), serial, sequence, CRC, segment count, lacing.
  constexpr size_t kHeader = 27;
  if (b.size() < kHeader || b.substr(0, 4) != "OggS") return Fail("not an Ogg stream");
  size_t segments = static_cast<uint8_t>(b[26]);
  // The lacing table has one byte per segment, so with one segment the packet starts at 28. The
  // fields read below end 16 bytes into it.
  size_t packet = kHeader + segments;
  if (packet + 16 > b.size()) return Fail("truncated: the first page is incomplete");
  if (b[packet] != 1 || b.substr(packet + 1, 6) != "vorbis") {
    return Fail("the Ogg stream does not start with a Vorbis identification header");
  }
  OggInfo info;
  info.channels = static_cast<uint8_t>(b[packet + 11]);
  info.sampleRate = static_cast<int>(U32(b, packet + 12));
  if (info.channels < 1 || info.sampleRate < 1000 || info.sampleRate > 384000) {
    return Fail("implausible Vorbis channel count or sample rate");
  }
  // The last page that carries a granule position gives the total number of frames.
  for (size_t at = b.size() >= kHeader ? b.size() - kHeader : 0;; --at) {
    if (b.compare(at, 4, "OggS") == 0 && b[at + 4] == 0) {
      uint64_t granule = U64(b, at + 6);
      // All bits set means that no packet ends on this page, so an earlier page has to give the
      // length.
      if (granule != ~uint64_t{0}) {
        info.frames = static_cast<int64_t>(granule);
        return info;
      }
    }
    if (at == 0) break;
  }
  return Fail("no Ogg page with a granule position");
}

}  // namespace Engine
