// The local analytics client: buffered JSON-lines writer and background dependency check.
#include "px/kits/local_analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "px/application.h"
#include "px/files.h"
#include "px/log.h"

namespace px::kits {

namespace {

// Turns events into JSON lines on the calling thread and appends them to a file from one
// background thread. LogEvent goes to Append, which adds the line to a buffer under mutex_ and
// wakes WriterLoop; the loop takes the whole buffer as one batch and writes it with the lock
// released. Flush blocks until the events queued before it have been handled. The first failure
// sets failed_, after which events are only counted as dropped, and a later Append or Flush logs
// it once. Dependency checks run on threads of their own and post their result to the main thread.
std::string NowIso8601() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

// Appends a batch of whole lines in one write, so a record is never split between writes. A
// last line left torn by an earlier run (killed mid-write) is ended first, so nothing is glued
// onto it; a write cut short (full disk) is taken back, so no half record stays behind.
bool AppendToFile(const std::string& path, const std::string& bytes, std::string* error) {
  // Read access is wanted only for the look at the last byte; a file that may be written but not
  // read is still opened below, without that look.
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const bool readable = fd >= 0;
  if (!readable) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // The size before the write is also the length that a short write is cut back to.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::string ended;
  std::string_view out = bytes;
  char last = '\n';
  if (readable && size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
    ended = '\n' + bytes;
    out = ended;
  }
  ssize_t n = 0;
  do n = ::write(fd, out.data(), out.size());
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(out.size())) {
    *error = n < 0 ? std::strerror(errno)
                   : fmt::format("only {} of {} bytes could be written", n, out.size());
    // With 100 bytes in the file and 40 of 60 written, the file is cut back to 100. A size of -1
    // (no seeking) leaves nothing to cut back to.
    if (n > 0 && size >= 0 && ::ftruncate(fd, size) != 0) *error += "; a part of a line stays";
    ::close(fd);
    return false;
  }
  // Some file systems report a failed write only on close, so this counts as a failure too.
  if (::close(fd) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

LocalAnalytics::LocalAnalytics() : LocalAnalytics(Options{}) {}

LocalAnalytics::LocalAnalytics(Options options)
    : options_(std::move(options)), path_(options_.eventsPath), allowed_(options_.collectionAllowed) {}

LocalAnalytics::~LocalAnalytics() {
#ifndef __EMSCRIPTEN__
  // The writer drains the buffer when asked to stop; the check threads only post results.
  if (writer_.joinable()) {
    writer_.request_stop();
    writer_.join();
  }
#endif
}

const std::string& LocalAnalytics::EventsPath() {
  if (path_.empty()) path_ = files::Join(Application::PersistentDataPath(), kFileName);
  return path_;
}

DependencyStatus LocalAnalytics::CheckDependencies(const std::string& eventsPath) {
  namespace fs = std::filesystem;
  const fs::path file(eventsPath);
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) return DependencyStatus::UnavailableMissing;
  }
  // An existing file needs write permission itself; a missing one needs it on the directory, where
  // the first write will create it.
  if (fs::exists(file, ec)) {
    if (fs::is_directory(file, ec)) return DependencyStatus::UnavailableInvalid;
    return ::access(file.c_str(), W_OK) == 0 ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
  }
  return ::access(dir.c_str(), W_OK) == 0 ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
}

DependencyTask LocalAnalytics::CheckAndFixDependenciesAsync() {
#ifndef __EMSCRIPTEN__
  std::erase_if(checks_, [](const Check& c) { return c.done->load(); });
#endif

  DependencyTask task;
  std::function<DependencyStatus()> check = options_.check;
  if (!check) check = [path = EventsPath()] { return CheckDependencies(path); };
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<bool> available = available_;
  // The worker touches nothing of the client: the result travels to the main thread, where the
  // task completes and its continuations run.
  auto job = [task, check = std::move(check), available, done]() mutable {
    const DependencyStatus status = check();
    MainThread::Post([task, available, status]() mutable {
      if (status == DependencyStatus::Available) *available = true;
      task.Complete(status);
    });
    done->store(true);
  };
#ifdef __EMSCRIPTEN__
  job();
#else
  try {
    checks_.push_back({std::jthread(job), done});
  } catch (const std::system_error&) {
    job();  // no thread to be had: check here, the result still arrives next frame
  }
#endif
  return task;
}

std::shared_ptr<AnalyticsApp> LocalAnalytics::DefaultInstance() {
  // The flag is set on the main thread just before the task completes, so a continuation of a
  // successful check already gets an instance.
  if (!*available_) return nullptr;
  if (!app_) app_ = std::make_shared<AnalyticsApp>(AnalyticsApp{"paddock-express"});
  return app_;
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) { enabled_ = enabled; }

void LocalAnalytics::LogEvent(std::string_view name) { Append(name, {}); }

void LocalAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  Append(name, parameters);
}

std::string LocalAnalytics::FormatEvent(std::string_view time, std::string_view name,
                                        std::span<const AnalyticsParameter> parameters) {
  nlohmann::ordered_json line;
  line["time"] = time;
  line["name"] = name;
  // Added last on purpose: a further key in the ordered object could move its storage and leave
  // this reference dangling. A parameter name given twice keeps its last value.
  auto& params = line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& p : parameters) params[p.name] = p.value;
  // Names come from scene data: bytes that are not UTF-8 are replaced, never thrown on.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalytics::Append(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  ReportFailure();
  if (!allowed_ || !enabled_) return;
  std::string line = FormatEvent(NowIso8601(), name, parameters);
  line += '\n';
  EventsPath();
  {
    std::lock_guard lock(mutex_);
    if (buffered_ >= options_.maxKept) {
      // The file has refused writes for a long time: the newest go, so the kept ones stay in order.
      ++dropped_;
      return;
    }
    buffer_ += line;
    ++buffered_;
    ++queued_;
  }
#ifdef __EMSCRIPTEN__
  WriteBuffered();
#else
  if (!writer_.joinable()) {
    try {
      writer_ = std::jthread([this](std::stop_token stop) { WriterLoop(stop); });
    } catch (const std::system_error& e) {
      std::lock_guard lock(mutex_);
      failed_ = true;
      failure_ = fmt::format("no writer thread: {}", e.what());
      dropped_ += std::exchange(buffered_, 0);
      buffer_.clear();
      return;
    }
  }
  wake_.notify_one();
#endif
}

#ifdef __EMSCRIPTEN__
// The browser's variant of the writer: everything kept goes now; a refused write keeps it for
// the next event or flush, as the writer thread keeps it for its next try.
void LocalAnalytics::WriteBuffered() {
  if (buffered_ == 0) return;
  std::string error;
  if (AppendToFile(EventsPath(), buffer_, &error)) {
    failed_ = false;
    buffer_.clear();
    buffered_ = 0;
  } else {
    failed_ = true;
    failure_ = error;
  }
  triedThrough_ = queued_;
}
#else
void LocalAnalytics::WriterLoop(std::stop_token stop) {
  const std::string path = path_;
  auto nextWrite = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, stop, [&] { return buffered_ > 0 || flushRequested_; });
    // Batch: at most one write a second (after a failed one, one every retry interval), unless
    // flushed or stopping.
    wake_.wait_until(lock, stop, nextWrite, [&] { return flushRequested_; });
    if (buffered_ == 0) {
      flushRequested_ = false;
      triedThrough_ = queued_;
      written_.notify_all();
      if (stop.stop_requested()) return;
      continue;
    }
    std::string batch;
    batch.swap(buffer_);
    const std::size_t count = std::exchange(buffered_, 0);
    const std::size_t through = queued_;  // every event not yet written is in this batch
    lock.unlock();

    std::string error;
    const bool ok = AppendToFile(path, batch, &error);
    nextWrite = std::chrono::steady_clock::now() + (ok ? options_.writeInterval : options_.retryInterval);

    lock.lock();
    if (ok) {
      failed_ = false;
    } else {
      // Kept, in front of what came meanwhile, and tried again later: a full disk gets room back.
      failure_ = error;
      failed_ = true;
      buffer_.insert(0, batch);
      buffered_ += count;
      if (stop.stop_requested()) {  // the last try at quit: what is left is lost
        dropped_ += buffered_;
        buffered_ = 0;
        buffer_.clear();
      }
    }
    triedThrough_ = through;
    if (triedThrough_ >= queued_) flushRequested_ = false;  // else a flush asked meanwhile waits for more
    written_.notify_all();
    if (stop.stop_requested() && buffered_ == 0) return;
  }
}

#endif

void LocalAnalytics::Flush() {
#ifdef __EMSCRIPTEN__
  WriteBuffered();
#else
  if (writer_.joinable()) {
    std::unique_lock lock(mutex_);
    if (triedThrough_ < queued_) {
      // One write of everything logged until now (a batch on its way included), landed or not.
      const std::size_t target = queued_;
      flushRequested_ = true;
      wake_.notify_one();
      written_.wait(lock, [&] { return triedThrough_ >= target; });
    }
  }
#endif
  ReportFailure();
}

std::size_t LocalAnalytics::DroppedEvents() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::size_t LocalAnalytics::KeptEvents() const {
  std::lock_guard lock(mutex_);
  return buffered_;
}

void LocalAnalytics::ReportFailure() {
  std::string failure;
  bool failed = false;
  {
    std::lock_guard lock(mutex_);
    failed = failed_;
    failure = failure_;
  }
  if (failed == failureReported_) return;
  failureReported_ = failed;
  if (failed)
    Log::Error("Analytics: cannot write {} ({}); events are kept and tried again", path_, failure);
  else
    Log::Info("Analytics: {} can be written again", path_);
}

}  // namespace px::kits
