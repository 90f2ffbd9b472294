// Durable writes away from the event thread. The event thread hands a file's whole new content
// over and goes on; one thread of the writer's own writes the files in the order they were
// handed over, each under a temporary name, flushed and renamed over the old one
// (durable_file.h), so that a kill at any moment leaves every file with its old content or its
// new one. Until a write is on the disk, a read of that file is to see the content handed over
// (`pending`).
//
// Writes handed over between two `commit`s go to the disk as one batch: their files are flushed
// one after the other, then renamed in order, and each folder is flushed once. The runtime
// commits at the end of every frame, so the writes of one frame make one batch.
//
// Off the background (the default, and every headless run) a write is made at once on the
// calling thread, as a plain writeFileDurably.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korva {

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  // Writes what is still pending, then stops the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // On: writes go to the writer's thread. Off: what is pending is written first, and later
  // writes are made at once.
  void setBackground(bool on);
  bool background() const;

  // Writes `bytes` as the file `path`. A write of the same path that is still pending is
  // replaced by this one (the file gets only the latest content), and it goes after every write
  // handed over before it. Returns false only when a write made at once failed; a write in the
  // background reports nothing back (the file then keeps its old content).
  bool write(const std::string& path, std::string bytes);
  // The content a read of `path` is to see while a write of it is not yet on the disk.
  std::optional<std::string> pending(const std::string& path) const;
  // Hands the writes since the last commit to the thread as one batch.
  void commit();
  // Commits, then waits until every write handed over is on the disk (exit, `quit`).
  void flush();

  // What the thread has done so far: batches and files written, writes that failed.
  struct Counts {
    std::uint64_t batches = 0, files = 0, failures = 0;
  };
  Counts counts() const;

 private:
  struct Write {
    std::string path, bytes;
  };
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::thread thread_;
  bool background_ = false;
  bool stopping_ = false;
  std::vector<Write> staged_;   // handed over since the last commit (newest last)
  std::vector<Write> queued_;   // committed, waiting for the thread
  std::vector<Write> writing_;  // the batch the thread is writing now
  Counts counts_;
  void run();
  static void writeBatch(const std::vector<Write>& batch, Counts& counts);
  static void replaceIn(std::vector<Write>& list, const std::string& path);
};

}  // namespace korva
