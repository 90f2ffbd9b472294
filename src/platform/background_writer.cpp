#include "platform/background_writer.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/durable_file.h"
#include "platform/thread_priority.h"

namespace korva {

BackgroundWriter::~BackgroundWriter() {
  setBackground(false);
}

void BackgroundWriter::setBackground(bool on) {
  std::unique_lock lock(mutex_);
  if (on == background_) return;
  if (on) {
    background_ = true;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return;
  }
  // What was handed over is written before the writes are made at once again.
  queued_.insert(queued_.end(), std::make_move_iterator(staged_.begin()),
                 std::make_move_iterator(staged_.end()));
  staged_.clear();
  stopping_ = true;
  wake_.notify_all();
  lock.unlock();
  thread_.join();
  lock.lock();
  background_ = false;
}

bool BackgroundWriter::background() const {
  std::lock_guard lock(mutex_);
  return background_;
}

void BackgroundWriter::replaceIn(std::vector<Write>& list, const std::string& path) {
  std::erase_if(list, [&](const Write& w) { return w.path == path; });
}

bool BackgroundWriter::write(const std::string& path, std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    if (background_) {
      // The latest content only, after every write handed over before it.
      replaceIn(staged_, path);
      replaceIn(queued_, path);
      staged_.push_back({path, std::move(bytes)});
      return true;
    }
  }
  std::string error;
  return writeFileDurably(path, bytes, error);
}

std::optional<std::string> BackgroundWriter::pending(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // Newest first: what was staged, then what waits for the thread, then what it is writing.
  for (const auto* list : {&staged_, &queued_, &writing_})
    for (auto it = list->rbegin(); it != list->rend(); ++it)
      if (it->path == path) return it->bytes;
  return std::nullopt;
}

void BackgroundWriter::commit() {
  std::lock_guard lock(mutex_);
  if (staged_.empty()) return;
  queued_.insert(queued_.end(), std::make_move_iterator(staged_.begin()),
                 std::make_move_iterator(staged_.end()));
  staged_.clear();
  wake_.notify_all();
}

void BackgroundWriter::flush() {
  commit();
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !background_ || (queued_.empty() && writing_.empty()); });
}

BackgroundWriter::Counts BackgroundWriter::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

void BackgroundWriter::run() {
  // The disk waits of this thread must not take the event thread's core.
  runBelowEventThread();
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) break;  // stopping with nothing left
    writing_ = std::move(queued_);
    queued_.clear();
    lock.unlock();
    Counts done;
    writeBatch(writing_, done);
    lock.lock();
    writing_.clear();
    counts_.batches += done.batches;
    counts_.files += done.files;
    counts_.failures += done.failures;
    idle_.notify_all();
  }
  idle_.notify_all();
}

void BackgroundWriter::writeBatch(const std::vector<Write>& batch, Counts& counts) {
  // Every file written and flushed under its temporary name first, then the renames in the
  // order asked, then each folder flushed once: a kill leaves each file old or new.
  std::vector<std::string> temporaries(batch.size());
  std::vector<bool> prepared(batch.size(), false);
  std::string error;
  for (std::size_t i = 0; i < batch.size(); ++i)
    prepared[i] = prepareFileDurably(batch[i].path, batch[i].bytes, temporaries[i], error);
  std::map<std::string, std::string> folders;  // a file written in each
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (prepared[i] && replaceWithPrepared(temporaries[i], batch[i].path, error)) {
      ++counts.files;
      folders.emplace(std::filesystem::path(batch[i].path).parent_path().string(), batch[i].path);
    } else {
      ++counts.failures;
    }
  }
  for (const auto& [folder, file] : folders) syncFolderOf(file, error);
  ++counts.batches;
}

}  // namespace korva
