// A spooler that prints nothing and keeps every job it is given: its PDF,
// options and how it ended. Tests set its destinations and, to see failures
// handled, which step of a job fails. Safe to read from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "backend/spooler.h"

namespace hb::print {

class RecordingSpooler final : public Spooler {
 public:
  enum class State { Open, Finished, Cancelled };
  enum class Failure { None, Create, Page, Send, Finish };

  struct RecordedDestination {
    std::string name;
    bool isDefault = false;
    MediaInfo media;
  };

  struct Job {
    int id = 0;
    std::string destination, title;
    JobOptions options;
    int pages = 0;
    int chunks = 0;  // chunks of the PDF taken
    std::vector<uint8_t> pdf;
    State state = State::Open;

    // The value of option `name`, empty when it was not given.
    std::string Option(const std::string& name) const;
  };

  // One default destination, "Recorder": US letter ("na_letter_8.5x11in"),
  // quarter-inch margins, 300 dpi.
  RecordingSpooler();

  // --- Test side ---
  void SetDestinations(std::vector<RecordedDestination> destinations);  // empty: none set up
  // The step of every later job that fails (None: all succeed).
  void SetFailure(Failure failure);
  std::vector<Job> Jobs() const;
  int OpenJobs() const;
  // Waits until `count` jobs have ended (finished or cancelled). False on timeout.
  bool WaitJobsEnded(size_t count, int timeoutMs = 5000) const;
  void Clear();  // forgets the jobs

  // --- Spooler ---
  std::vector<Destination> Destinations() override;
  bool Media(const std::string& destination, MediaInfo* out) override;
  std::unique_ptr<SpoolJob> CreateJob(const std::string& destination, const std::string& title,
                                      const JobOptions& options) override;

  // Used by the recorder's jobs.
  bool AddPage(int id);
  bool Take(int id, const uint8_t* data, size_t bytes);
  bool Finish(int id);
  void Cancel(int id);

 private:
  Job* Find(int id);
  size_t EndedLocked() const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<RecordedDestination> destinations_;
  std::vector<Job> jobs_;
  Failure failure_ = Failure::None;
  int nextId_ = 1;
};

}  // namespace hb::print
