/*
 * Writes float samples as a 16-bit PCM WAV file whose header is brought up to date after every
 * block, so the file is playable up to the last good write. Open writes a header with zero data,
 * Write appends samples, and UpdateSizes then patches the two size fields. Each of these steps
 * ends in Check, which closes the file on the first failure and keeps the reason. A null file_
 * therefore means closed or failed, and later writes do nothing.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace px::engine {
namespace {
// Low byte first, as WAV needs, whatever the machine's own byte order.
void Put16(std::FILE* f, std::uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) std::fputc(int((v >> (8 * i)) & 0xff), f);
}
}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot write the sound recording \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  failure_.clear();
  channels_ = std::max(1, channels);
  frames_ = 0;
  std::fwrite("RIFF", 1, 4, file_);
  // The 44-byte header less its first 8 bytes; UpdateSizes adds the data size later.
  Put32(file_, 36);
  std::fwrite("WAVEfmt ", 1, 8, file_);
  Put32(file_, 16);
  Put16(file_, 1);  // PCM
  Put16(file_, std::uint16_t(channels_));
  Put32(file_, std::uint32_t(sampleRate));
  // Bytes per second: 48000 Hz in stereo gives 192000.
  Put32(file_, std::uint32_t(sampleRate * channels_ * 2));
  Put16(file_, std::uint16_t(channels_ * 2));
  Put16(file_, 16);
  std::fwrite("data", 1, 4, file_);
  Put32(file_, 0);
  if (!Check()) {
    if (error) *error = "cannot write the sound recording \"" + path + "\": " + failure_;
    return false;
  }
  return true;
}

bool WavWriter::Check() {
  if (!file_) return false;
  if (std::fflush(file_) == 0 && !std::ferror(file_)) return true;
  // Saved before fclose, which may change errno.
  const int cause = errno;
  if (failure_.empty()) failure_ = cause ? std::strerror(cause) : "write error";
  std::fclose(file_);  // what reached the file stays; nothing more is tried
  file_ = nullptr;
  return false;
}

void WavWriter::Write(const float* samples, std::size_t frames) {
  if (!file_ || frames == 0) return;
  std::vector<unsigned char> bytes(frames * std::size_t(channels_) * 2);
  for (std::size_t i = 0; i < frames * std::size_t(channels_); ++i) {
    // NaN and infinity become silence, as lround has no usable result for them.
    const float s = std::clamp(std::isfinite(samples[i]) ? samples[i] : 0.f, -1.f, 1.f);
    // 0.5 scales to 16383.5 and rounds to 16384, stored as bytes 0x00 0x40. -1 gives -32767, so
    // both signs scale alike.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.f)));
    bytes[2 * i] = static_cast<unsigned char>(v & 0xff);
    bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  if (!Check()) return;  // a short write leaves the stream's error set
  frames_ += frames;
  UpdateSizes();
}

void WavWriter::UpdateSizes() {
  // A WAV file's sizes are 32-bit: past 4 GB they stay at their largest.
  const std::uint64_t data = std::min<std::uint64_t>(frames_ * std::uint64_t(channels_) * 2, 0xffffffffull - 36);
  // The end is remembered and restored after patching offsets 4 and 40, or the next Write would
  // overwrite samples.
  const long end = std::ftell(file_);
  std::fseek(file_, 4, SEEK_SET);
  Put32(file_, std::uint32_t(36 + data));
  std::fseek(file_, 40, SEEK_SET);
  Put32(file_, std::uint32_t(data));
  std::fseek(file_, end, SEEK_SET);
  Check();
}

void WavWriter::Close() {
  if (!file_) return;
  UpdateSizes();
  // UpdateSizes may have closed the file through Check, so file_ is tested again to avoid closing
  // it twice. An earlier failure keeps its reason.
  if (file_ && std::fclose(file_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
  file_ = nullptr;
}

}  // namespace px::engine
