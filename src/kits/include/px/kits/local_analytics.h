// The local analytics client: events go, one JSON object per line (time, name, parameters), to
// analytics.jsonl in the data directory. Logging only appends to a buffer; a writer thread
// appends the buffer to the file at most once a second and when flushed (a level's end, quit).
// A write that fails (a full disk) keeps its events and is tried again every retry interval. The
// dependency check runs on a worker thread and hands its result back through MainThread::Post.
// In the browser, which gives the game no threads, both run on the main thread instead: the
// check at once (its result still arrives on the next frame) and each event written as it comes,
// to the data directory in memory, which the page copies to the browser's storage.
// Main-thread API except where noted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "px/analytics.h"

namespace px::kits {

class LocalAnalytics final : public AnalyticsClient {
 public:
  struct Options {
    std::string eventsPath;  // empty: analytics.jsonl in the data directory, resolved on first use
    bool collectionAllowed = true;  // the player's choice; --no-analytics clears it
    std::chrono::milliseconds writeInterval{1000};
    std::chrono::milliseconds retryInterval{5000};  // after a write that failed
    std::size_t maxKept = 10000;                    // events kept while writes fail; newer ones go
    // Replaces the real check (tests); runs on the worker thread.
    std::function<DependencyStatus()> check;
  };

  static constexpr std::string_view kFileName = "analytics.jsonl";

  LocalAnalytics();
  explicit LocalAnalytics(Options options);
  // Writes what is still buffered and joins the worker threads.
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  DependencyTask CheckAndFixDependenciesAsync() override;
  std::shared_ptr<AnalyticsApp> DefaultInstance() override;
  // The game's switch. Events are written only while it is on and collection is allowed.
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;

  // The player's switch, above the game's: off means nothing reaches the file.
  void SetCollectionAllowed(bool allowed) { allowed_ = allowed; }
  bool CollectionAllowed() const { return allowed_; }
  bool CollectionEnabled() const { return enabled_; }

  // Writes everything buffered now and waits for that write, landed or not (a level's end, quit,
  // tests). Reports a file that cannot be written once, and once more when it can again.
  void Flush() override;
  const std::string& EventsPath();
  // Events given up because the file could not be written (too many kept, or still unwritten when
  // the client ended), and events kept for the next try.
  std::size_t DroppedEvents() const;
  std::size_t KeptEvents() const;

  // One line of the file, without its newline.
  static std::string FormatEvent(std::string_view time, std::string_view name,
                                 std::span<const AnalyticsParameter> parameters);
  // The real dependency check: the data directory exists (made if missing) and the events file
  // can be written there; nothing is created in the file. Safe on any thread.
  static DependencyStatus CheckDependencies(const std::string& eventsPath);

 private:
  void Append(std::string_view name, std::span<const AnalyticsParameter> parameters);
#ifdef __EMSCRIPTEN__
  void WriteBuffered();
#else
  void WriterLoop(std::stop_token stop);
#endif
  void ReportFailure();

  Options options_;
  std::string path_;  // resolved on the main thread, then handed to the threads
  bool allowed_ = true;
  bool enabled_ = false;
  std::shared_ptr<AnalyticsApp> app_;
  std::shared_ptr<bool> available_ = std::make_shared<bool>(false);  // set by a main-thread hand-over

#ifndef __EMSCRIPTEN__
  struct Check {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Check> checks_;
#endif

  // Shared with the writer thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any written_;
  std::string buffer_;
  std::size_t buffered_ = 0;  // events in buffer_
  std::size_t dropped_ = 0;
  std::size_t queued_ = 0;        // events ever buffered: the last one's number
  std::size_t triedThrough_ = 0;  // the last event a write has been tried for
  bool flushRequested_ = false;
  bool failed_ = false;
  std::string failure_;
  bool failureReported_ = false;  // main thread only: the failure now told in the log
#ifndef __EMSCRIPTEN__
  std::jthread writer_;           // started with the first event; last member, joined first
#endif
};

}  // namespace px::kits
