// A WAV file of 16-bit PCM written as the sound plays. The header's sizes are brought up to date
// after every block, so a run that is cut short still leaves a file that players open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace px::engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int sampleRate, int channels, std::string* error);
  bool IsOpen() const { return file_ != nullptr; }
  // `frames` interleaved frames of floats in -1..1 (clamped).
  void Write(const float* samples, std::size_t frames);
  void Close();
  std::uint64_t Frames() const { return frames_; }

 private:
  void UpdateSizes();
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  std::uint64_t frames_ = 0;
};

}  // namespace px::engine
