/*
 * Plays a print spooler by keeping each job in a list, where tests read its pages, bytes and final
 * state. CreateJob adds an entry and returns a RecordedJob, a handle that holds just the id and
 * calls back into the spooler for every step. A job leaves State::Open once, for Finished or
 * Cancelled, and takes no more pages or data after that. The spooler must outlive its handles.
 */
#include "hb_headless.h"

#include <algorithm>
#include <chrono>

namespace hb::print {
namespace {

// The program's side of one job. `done_` marks that the handle has settled the job's fate, so it
// is ended only once.
class RecordedJob final : public SpoolJob {
 public:
  RecordedJob(RecordingSpooler* owner, int id) : owner_(owner), id_(id) {}
  ~RecordedJob() override {
    // A job dropped without being sent counts as cancelled, not left open.
    if (!done_) owner_->Cancel(id_);
  }
  int Id() const override { return id_; }
  bool AddPage() override { return owner_->AddPage(id_); }
  // Passes the PDF on in pieces of at most kChunkBytes, the last one shorter. After each piece,
  // the last included, `between` may return false to cancel the job; an empty `between` is not
  // asked. An empty PDF goes straight to Finish. A second Send, or one after Cancel, returns
  // false.
  bool Send(const std::vector<uint8_t>& pdf, const std::function<bool()>& between) override {
    if (done_) return false;
    for (size_t at = 0; at < pdf.size(); at += kChunkBytes) {
      if (!owner_->Take(id_, pdf.data() + at, std::min(kChunkBytes, pdf.size() - at)) ||
          (between && !between())) {
        Cancel();
        return false;
      }
    }
    done_ = true;
    if (!owner_->Finish(id_)) {
      // Calls the owner directly: with done_ already true, the handle's own Cancel would return
      // without doing anything, leaving the job open.
      owner_->Cancel(id_);
      return false;
    }
    return true;
  }
  void Cancel() override {
    if (done_) return;
    done_ = true;
    owner_->Cancel(id_);
  }

 private:
  RecordingSpooler* owner_;
  int id_;
  bool done_ = false;
};

}  // namespace

// The first match wins. An option given with an empty value looks the same as a missing one.
std::string RecordingSpooler::Job::Option(const std::string& name) const {
  for (const auto& [key, value] : options)
    if (key == name) return value;
  return {};
}

RecordingSpooler::RecordingSpooler() {
  // 8.5 x 11 inches with a quarter inch all round: 2400 x 3150 pixels printable.
  MediaInfo letter{21590, 27940, 635, 635, 635, 635, 300, 300, "na_letter_8.5x11in"};
  destinations_.push_back({"Recorder", true, letter});
}

void RecordingSpooler::SetDestinations(std::vector<RecordedDestination> destinations) {
  std::lock_guard lock(mutex_);
  destinations_ = std::move(destinations);
}

void RecordingSpooler::SetFailure(Failure failure) {
  std::lock_guard lock(mutex_);
  failure_ = failure;
}

std::vector<RecordingSpooler::Job> RecordingSpooler::Jobs() const {
  std::lock_guard lock(mutex_);
  return jobs_;
}

int RecordingSpooler::OpenJobs() const {
  std::lock_guard lock(mutex_);
  return int(std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == State::Open; }));
}

// Expects mutex_ to be held; WaitJobsEnded calls it from its predicate, where the wait has the
// lock.
size_t RecordingSpooler::EndedLocked() const {
  return size_t(std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state != State::Open; }));
}

bool RecordingSpooler::WaitJobsEnded(size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return EndedLocked() >= count; });
}

void RecordingSpooler::Clear() {
  std::lock_guard lock(mutex_);
  // nextId_ is not reset, so a handle from before cannot reach a newer job: its id is no longer
  // found, its steps return false and its Cancel does nothing.
  jobs_.clear();
}

std::vector<Destination> RecordingSpooler::Destinations() {
  std::lock_guard lock(mutex_);
  std::vector<Destination> out;
  for (const RecordedDestination& d : destinations_) out.push_back({d.name, d.isDefault});
  return out;
}

// `out` may be null, to ask only whether the destination exists.
bool RecordingSpooler::Media(const std::string& destination, MediaInfo* out) {
  std::lock_guard lock(mutex_);
  for (const RecordedDestination& d : destinations_) {
    if (d.name != destination) continue;
    if (out) *out = d.media;
    return true;
  }
  return false;
}

std::unique_ptr<SpoolJob> RecordingSpooler::CreateJob(const std::string& destination, const std::string& title,
                                                      const JobOptions& options) {
  std::lock_guard lock(mutex_);
  // Both refusals come before an id is taken, so a failed creation leaves no trace in the list.
  if (failure_ == Failure::Create) return nullptr;
  if (std::none_of(destinations_.begin(), destinations_.end(),
                   [&](const RecordedDestination& d) { return d.name == destination; }))
    return nullptr;
  Job job;
  job.id = nextId_++;
  job.destination = destination;
  job.title = title;
  job.options = options;
  jobs_.push_back(std::move(job));
  changed_.notify_all();
  return std::make_unique<RecordedJob>(this, jobs_.back().id);
}

// Call with mutex_ held, and drop the pointer before unlocking: a new job can move the whole
// vector.
RecordingSpooler::Job* RecordingSpooler::Find(int id) {
  for (Job& j : jobs_)
    if (j.id == id) return &j;
  return nullptr;
}

bool RecordingSpooler::AddPage(int id) {
  std::lock_guard lock(mutex_);
  Job* job = Find(id);
  // A failed page leaves the job open; it is up to the caller to cancel. failure_ is read at each
  // step, so setting it also affects jobs already under way.
  if (!job || job->state != State::Open || failure_ == Failure::Page) return false;
  ++job->pages;
  return true;
}

bool RecordingSpooler::Take(int id, const uint8_t* data, size_t bytes) {
  std::lock_guard lock(mutex_);
  Job* job = Find(id);
  if (!job || job->state != State::Open || failure_ == Failure::Send) return false;
  // Pieces are appended in order of arrival, so `pdf` is the whole document once all are taken,
  // and just the part received if the job is cut short.
  job->pdf.insert(job->pdf.end(), data, data + bytes);
  ++job->chunks;
  return true;
}

bool RecordingSpooler::Finish(int id) {
  std::lock_guard lock(mutex_);
  Job* job = Find(id);
  if (!job || job->state != State::Open || failure_ == Failure::Finish) return false;
  job->state = State::Finished;
  changed_.notify_all();
  return true;
}

void RecordingSpooler::Cancel(int id) {
  std::lock_guard lock(mutex_);
  Job* job = Find(id);
  // Keeps a finished job finished, and makes repeated cancelling harmless.
  if (!job || job->state != State::Open) return;
  job->state = State::Cancelled;
  changed_.notify_all();
}

}  // namespace hb::print
