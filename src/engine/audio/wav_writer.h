// A WAV file of 16-bit PCM written as the sound plays. The header's sizes are brought up to date
// after every block, so a run that is cut short still leaves a file that players open. A write
// that fails (a full disk) ends the recording: the file is kept as far as it got and the cause is
// kept for the program to report.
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
  // Why a write failed ("No space left on device"); empty while every write went through.
  const std::string& Failure() const { return failure_; }

 private:
  void UpdateSizes();
  // After a write: notes a failure (the first one's cause) and stops the recording.
  bool Check();
  std::FILE* file_ = nullptr;
  std::string failure_;
  int channels_ = 2;
  std::uint64_t frames_ = 0;
};

}  // namespace px::engine
