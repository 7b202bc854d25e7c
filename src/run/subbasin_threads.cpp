#include "run/subbasin_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/land_phase_trace.h"
#include "crop/conservation_practices.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"
#include "model/state/operation_code.h"
#include "routing/hydrograph_operations.h"
#include "run/line_run.h"
#include "run/routing_commands.h"

namespace velk {

namespace {

constexpr int most_threads = 256;

// The HRUs a thread of the default count gets at least: below that its
// share of a day's work does not pay for waking it and for the ordered step
// of its subbasins.
constexpr std::int32_t hrus_per_thread = 50;

// How long a waiting thread looks for what it waits for before it sleeps.
// Most jobs of a day follow each other within a few microseconds; beyond
// that a waiting thread gives its core back to whatever else the machine
// runs (other copies of the program in a calibration, above all) and is
// woken when its work comes.
constexpr auto look_time = std::chrono::microseconds(5);

// Looks until ready() or look_time has passed; whether ready() was seen.
template <class Ready>
bool look_until(Ready ready) {
  const auto end = std::chrono::steady_clock::now() + look_time;
  for (;;) {
    for (int k = 0; k < 32; ++k) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= end) return ready();
  }
}

// A fixed pool of threads made once: run(job) calls job(worker) on every
// thread, the calling one as worker 0, and returns when all have returned.
// Between jobs the threads look a few microseconds, then sleep until the
// next job wakes them.
class ThreadPool {
 public:
  using Job = void (*)(void* context, int worker);

  explicit ThreadPool(int threads) {
    std::fegetenv(&floating_point_);
    for (int w = 1; w < threads; ++w) threads_.emplace_back([this, w] { serve(w); });
  }
  ~ThreadPool() {
    {
      std::lock_guard lock(mutex_);
      stop_.store(true, std::memory_order_release);
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void run(Job job, void* context) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      // The job is set before the new generation is published; no thread
      // reads it again before every thread has finished this one.
      job_ = job;
      context_ = context;
      busy_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
      generation_.fetch_add(1, std::memory_order_release);
      wake = sleepers_ > 0;
    }
    if (wake) start_.notify_all();
    job(context, 0);
    const auto finished = [this] { return busy_.load(std::memory_order_acquire) == 0; };
    if (look_until(finished)) return;
    std::unique_lock lock(mutex_);
    owner_waiting_ = true;
    done_.wait(lock, finished);
    owner_waiting_ = false;
  }

 private:
  void serve(int worker) {
    // Each thread rounds and flushes as the thread that made the pool.
    std::fesetenv(&floating_point_);
    std::uint64_t seen = 0;
    const auto called = [&] {
      return stop_.load(std::memory_order_acquire) ||
             generation_.load(std::memory_order_acquire) != seen;
    };
    for (;;) {
      if (!look_until(called)) {
        std::unique_lock lock(mutex_);
        ++sleepers_;
        start_.wait(lock, called);
        --sleepers_;
      }
      if (stop_.load(std::memory_order_acquire)) return;
      seen = generation_.load(std::memory_order_acquire);
      job_(context_, worker);
      if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard lock(mutex_);
        if (owner_waiting_) done_.notify_one();
      }
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<int> busy_{0};
  std::atomic<bool> stop_{false};
  int sleepers_ = 0;            // threads asleep on start_ (under mutex_)
  bool owner_waiting_ = false;  // the calling thread asleep on done_ (under mutex_)
  Job job_ = nullptr;
  void* context_ = nullptr;
  std::fenv_t floating_point_{};
};

// Copies n bytes. Most blocks are one scalar of 4 or 8 bytes: those are
// copied by a single move instead of a call.
inline void copy_bytes(std::byte* to, const std::byte* from, std::size_t n) {
  switch (n) {
    case 1:
      std::memcpy(to, from, 1);
      return;
    case 4:
      std::memcpy(to, from, 4);
      return;
    case 8:
      std::memcpy(to, from, 8);
      return;
    default:
      std::memcpy(to, from, n);
  }
}

// One block of bytes copied between the owner and a worker.
struct ByteCopy {
  std::byte* worker;
  std::byte* owner;
  std::size_t bytes;
};

// The address and size of a field's elements (a scalar's value).
std::pair<std::byte*, std::size_t> field_bytes(FieldBase& field) {
  std::pair<std::byte*, std::size_t> at{nullptr, 0};
  visit(field, [&](auto& f) {
    using T = typename std::remove_cvref_t<decltype(f)>::value_type;
    static_assert(std::is_trivially_copyable_v<T>);
    at = {reinterpret_cast<std::byte*>(f.data()), f.size() * sizeof(T)};
  });
  return at;
}

// A worker state and the byte blocks that carry the owner's values to it:
// its scalars before each segment of a block, its scratch before each
// subbasin (and the last subbasin's scratch back to the owner). The owner's
// scratch is taken once, at the segment's start, since the ordered step
// changes it while the workers run.
struct Worker {
  std::unique_ptr<ModelState> state;
  std::vector<ByteCopy> scalars;
  std::vector<const FieldBase*> scalar_fields;  // the field of each scalar block
  std::vector<ByteCopy> scratch;
  std::vector<std::byte> start_scalars;  // the owner's scalars at the segment's start (checks)
  std::vector<std::byte> start_scratch;  // the owner's scratch at the segment's start

  void bind(ModelState& owner) {
    state->become_worker_of(owner);
    scalars.clear();
    scalar_fields.clear();
    scratch.clear();
    std::size_t scalar_bytes = 0;
    std::size_t scratch_bytes = 0;
    const auto& mine = state->all_fields();
    const auto& theirs = owner.all_fields();
    for (std::size_t i = 0; i < mine.size(); ++i) {
      const bool is_scratch = ModelState::is_worker_scratch(*mine[i]);
      if (!is_scratch && !mine[i]->is_scalar()) continue;
      const auto [w, bytes] = field_bytes(*mine[i]);
      const auto [o, owner_bytes] = field_bytes(*theirs[i]);
      if (bytes == 0 || bytes != owner_bytes) continue;
      if (is_scratch) {
        scratch.push_back({w, o, bytes});
        scratch_bytes += bytes;
      } else {
        scalars.push_back({w, o, bytes});
        scalar_fields.push_back(mine[i]);
        scalar_bytes += bytes;
      }
    }
    start_scalars.resize(scalar_bytes);
    start_scratch.resize(scratch_bytes);
  }
  // On the worker's thread at the segment's start, before the ordered step
  // may change the owner's values.
  void take_owner_values(const ModelState& owner) {
    for (const ByteCopy& c : scalars) copy_bytes(c.worker, c.owner, c.bytes);
#ifndef NDEBUG
    std::byte* scalar_at = start_scalars.data();
    for (const ByteCopy& c : scalars) {
      copy_bytes(scalar_at, c.owner, c.bytes);
      scalar_at += c.bytes;
    }
#endif
    state->no_reach_irrigation_source = owner.no_reach_irrigation_source;
    std::byte* at = start_scratch.data();
    for (const ByteCopy& c : scratch) {
      copy_bytes(at, c.owner, c.bytes);
      at += c.bytes;
    }
  }
  // Before each subbasin.
  void restore_start_scratch() {
    const std::byte* at = start_scratch.data();
    for (const ByteCopy& c : scratch) {
      copy_bytes(c.worker, at, c.bytes);
      at += c.bytes;
    }
  }
  void copy_scratch_to_owner() {
    for (const ByteCopy& c : scratch) copy_bytes(c.owner, c.worker, c.bytes);
  }
  // The first scalar the worker changed since the segment's start, or null:
  // every change to a value outside the subbasin goes through the log.
  const FieldBase* changed_scalar() const {
    const std::byte* at = start_scalars.data();
    for (std::size_t k = 0; k < scalars.size(); ++k) {
      if (std::memcmp(scalars[k].worker, at, scalars[k].bytes) != 0) return scalar_fields[k];
      at += scalars[k].bytes;
    }
    return nullptr;
  }
};

// What one subbasin command of a block leaves for the ordered step.
struct Slot {
  std::int32_t command = 0;
  SharedSumLog sums;
  // The rows of each captured output, in the order of the worker's captures.
  std::vector<std::string> rows;
  std::vector<long> records;
  bool cleared_reach_irrigation = false;
  std::exception_ptr error;
  int worker = 0;  // the worker that ran it
};

}  // namespace

class SubbasinThreads {
 public:
  SubbasinThreads(ModelState& owner, int threads) : pool_(threads) {
    workers_.resize(static_cast<std::size_t>(threads));
    for (Worker& w : workers_) {
      w.state = std::make_unique<ModelState>();
      w.bind(owner);
      w.state->units.capture_outputs_of(owner.units);
    }
    const auto lines = static_cast<std::size_t>(owner.model_dimensions.command_line_count) + 1;
    slots_.resize(lines);
    done_ = std::make_unique<std::atomic<std::uint32_t>[]>(lines);
    runs_storage_ = std::make_unique<LineRun[]>(workers_.size());
    runs_ = {runs_storage_.get(), workers_.size()};
  }

  void run_block(ModelState& s, std::int32_t first, std::int32_t last);
  void run_parts(void (*fn)(void*, int, int), void* context) {
    parts_fn_ = fn;
    parts_context_ = context;
    pool_.run(&SubbasinThreads::parts_job, this);
  }

 private:
  // The ordered step of the segment's lines before the last, on the calling
  // thread between its own lines and after them: each as soon as it and the
  // lines before it are done. The last line's is made after every thread has
  // stopped, as it hands its scratch to the owner.
  void finish_ready_slots(bool wait);
  // Divides the segment's lines among the threads (part_first_).
  void divide_segment(const ModelState& s);
  // The work of line k, in HRUs (and 1 for the line).
  static std::int64_t line_cost(const ModelState& s, std::int32_t k);
  // Whether subbasin command k must run alone on the calling thread.
  bool runs_alone(const ModelState& s, std::int32_t k);
  // Whether subbasin command k names the subbasin or the storage location of
  // a line of the segment being gathered (marked with segment_mark_): it then
  // runs after them, as on one thread, not beside them. Marks k's own.
  bool meets_segment(const ModelState& s, std::int32_t k);
  void refresh_plan(const ModelState& s);
  void run_parallel(ModelState& s, std::int32_t first, std::int32_t last);
  void run_slot(int worker, Slot& slot);
  void finish_slot(ModelState& s, Slot& slot);
  static void job(void* context, int worker);
  // The next line for thread w, or -1 when no line is left.
  std::int32_t next_line(std::size_t w);
  static void parts_job(void* context, int worker) {
    auto& self = *static_cast<SubbasinThreads*>(context);
    self.parts_fn_(self.parts_context_, worker, static_cast<int>(self.workers_.size()));
  }
  void (*parts_fn_)(void*, int, int) = nullptr;
  void* parts_context_ = nullptr;

  ThreadPool pool_;
  std::vector<Worker> workers_;
  std::vector<Slot> slots_;  // by command line
  // By command line: 1 once the line's land phase is done (its slot filled).
  std::unique_ptr<std::atomic<std::uint32_t>[]> done_;
  // By subbasin: 1 when its land phase depends on state outside its own.
  std::vector<char> alone_;
  // By subbasin and by storage location: the mark of the last segment whose
  // lines named it.
  std::vector<std::uint64_t> subbasin_mark_;
  std::vector<std::uint64_t> location_mark_;
  std::uint64_t segment_mark_ = 0;
  // The year, land-use update and run the plan was made for.
  std::int32_t plan_year_ = -1;
  std::int32_t plan_update_ = -1;
  std::int32_t plan_run_ = -1;
  bool check_views_ = true;
  // The segment being run.
  ModelState* owner_ = nullptr;
  std::int32_t segment_first_ = 0;
  std::int32_t segment_last_ = 0;
  bool segment_no_reach_source_ = false;  // the owner's flag at the segment's start
  std::vector<std::int32_t> part_first_;  // by thread, its first line; then segment_last_ + 1
  // By thread, the lines of its run not yet taken.
  std::unique_ptr<LineRun[]> runs_storage_;
  std::span<LineRun> runs_;
  std::vector<double> part_bound_;  // scratch of divide_segment
  std::atomic<bool> stop_{false};   // set when the ordered step fails
  // Threads that have taken the owner's values for the segment; the ordered
  // step, which changes them, waits until every thread has.
  std::atomic<std::uint32_t> taken_{0};
  std::int32_t next_to_finish_ = 0;
  std::exception_ptr finish_error_;  // a failure of the ordered step
};

namespace {

bool is_irrigation_code(std::int32_t code) {
  return code == code_value(OperationCode::irrigate) ||
         code == code_value(OperationCode::auto_irrigation);
}

// Whether HRU j of subbasin n may draw irrigation water from outside the
// subbasin: from a reach or a reservoir, or from the aquifers of another
// subbasin. Every source code and number the HRU or a scheduled irrigation
// can take is looked at (an operation without a code or number takes the
// HRU's, an HRU without a number its own subbasin's).
bool irrigates_from_outside(const ModelState& s, std::int32_t j, std::int32_t n) {
  const hru_state& h = s.hru_state;
  const hru_operation& ops = s.hru_operation;
  bool aquifer = false;
  bool other_subbasin = false;
  auto code = [&](std::int32_t c) {
    if (c == code_value(IrrigationSource::reach) || c == code_value(IrrigationSource::reservoir)) {
      return true;
    }
    aquifer |= c == code_value(IrrigationSource::shallow_aquifer) ||
               c == code_value(IrrigationSource::deep_aquifer);
    // Codes outside the known ones are not proven safe.
    return c < 0 || c > code_value(IrrigationSource::outside_watershed);
  };
  auto number = [&](std::int32_t m) { other_subbasin |= m >= 1 && m != n; };
  if (code(h.irrsc(j)) || code(h.irrigation_source_code(j)) ||
      code(h.auto_irrigation_source_code(j))) {
    return true;
  }
  number(h.irrno(j));
  number(h.irrigation_source_number(j));
  number(h.auto_irrigation_source_number(j));
  for (std::int64_t m = ops.op_code.lower(0); m <= ops.op_code.upper(0); ++m) {
    if (!is_irrigation_code(ops.op_code(m, j))) continue;
    if (ops.int_2(m, j) >= 1 && code(ops.int_2(m, j))) return true;
    number(static_cast<std::int32_t>(ops.int_4(m, j)));
  }
  return aquifer && other_subbasin;
}

}  // namespace

bool subbasin_runs_alone(const ModelState& s, std::int32_t n) {
  const subbasin_state& sub = s.subbasin_state;
  if (sub.landscape_routing_option(n) > 0 || sub.sedfil_count(n) > 0 || sub.ri_count(n) > 0) {
    return true;
  }
  const std::int32_t first_hru = sub.first_hru(n);
  for (std::int32_t k = 0; k < sub.hru_count(n); ++k) {
    const std::int32_t j = first_hru + k;
    if (j < 1 || j > s.model_dimensions.hru_dim || irrigates_from_outside(s, j, n) ||
        schedules_plant_parameter_update(s, j)) {
      return true;
    }
  }
  return false;
}

// The plan is made again each year, after each land-use update and for each
// run.
void SubbasinThreads::refresh_plan(const ModelState& s) {
  const std::int32_t year = s.simulation_clock.calendar_year;
  const std::int32_t update = s.simulation_clock.next_land_use_update;
  const std::int32_t run = s.current_objects.run_index;
  if (year == plan_year_ && update == plan_update_ && run == plan_run_) return;
  plan_year_ = year;
  plan_update_ = update;
  plan_run_ = run;
  check_views_ = true;
  const std::int32_t subbasins = s.model_dimensions.subbasin_dim;
  alone_.assign(static_cast<std::size_t>(subbasins) + 1, 0);
  for (std::int32_t n = 1; n <= subbasins; ++n) {
    alone_[static_cast<std::size_t>(n)] = subbasin_runs_alone(s, n) ? 1 : 0;
  }
  subbasin_mark_.assign(static_cast<std::size_t>(subbasins) + 1, 0);
  location_mark_.assign(static_cast<std::size_t>(s.model_dimensions.hydrograph_slot_dim) + 1, 0);
  segment_mark_ = 0;
}

bool SubbasinThreads::meets_segment(const ModelState& s, std::int32_t k) {
  const std::int32_t n = s.routing_command.inum1(k);
  const std::int32_t l = s.routing_command.ic(k);
  // Numbers outside the tables make the line run alone (runs_alone).
  if (n < 1 || n >= static_cast<std::int32_t>(subbasin_mark_.size()) || l < 1 ||
      l >= static_cast<std::int32_t>(location_mark_.size())) {
    return true;
  }
  std::uint64_t& subbasin = subbasin_mark_[static_cast<std::size_t>(n)];
  std::uint64_t& location = location_mark_[static_cast<std::size_t>(l)];
  const bool met = subbasin == segment_mark_ || location == segment_mark_;
  subbasin = segment_mark_;
  location = segment_mark_;
  return met;
}

bool SubbasinThreads::runs_alone(const ModelState& s, std::int32_t k) {
  const std::int32_t n = s.routing_command.inum1(k);
  if (n < 1 || n >= static_cast<std::int32_t>(alone_.size())) return true;
  return alone_[static_cast<std::size_t>(n)] != 0;
}

void SubbasinThreads::divide_segment(const ModelState& s) {
  // Each thread takes one run of consecutive lines: subbasins whose entries
  // share cache lines then seldom run at once on different threads (only at
  // the ends of the runs). The calling thread makes the ordered step of every
  // line, in order, as the lines are done, so a run can only be finished
  // after the runs before it. Each run is larger than the one before by the
  // share of the ordered step in a line's cost: the threads then end one
  // after another as the ordered step reaches them, instead of all at once
  // with the ordered step of all but the first runs still to make.
  constexpr double ordered_share = 1.0 / 32;
  const std::size_t threads = workers_.size();
  std::int64_t total = 0;
  for (std::int32_t k = segment_first_; k <= segment_last_; ++k) total += line_cost(s, k);
  // bound[p]: the share of the cost before part p.
  std::vector<double>& bound = part_bound_;
  bound.assign(threads + 1, 0);
  double weight = 1;
  for (std::size_t p = 1; p <= threads; ++p) {
    bound[p] = bound[p - 1] + weight;
    weight *= 1 + ordered_share;
  }
  for (double& b : bound) b = b / bound[threads] * static_cast<double>(total);
  part_first_.assign(threads + 1, segment_last_ + 1);
  part_first_[0] = segment_first_;
  std::int64_t before = 0;
  std::size_t part = 1;
  for (std::int32_t k = segment_first_; k <= segment_last_; ++k) {
    // Line k starts part p once the lines before it hold its share of the cost.
    while (part < threads && static_cast<double>(before) >= bound[part]) part_first_[part++] = k;
    before += line_cost(s, k);
  }
}

std::int64_t SubbasinThreads::line_cost(const ModelState& s, std::int32_t k) {
  const std::int32_t n = s.routing_command.inum1(k);
  const subbasin_state& sub = s.subbasin_state;
  const bool known = n >= sub.hru_count.lower(0) && n <= sub.hru_count.upper(0);
  return 1 + (known ? std::max(sub.hru_count(n), 0) : 0);
}

void SubbasinThreads::job(void* context, int worker) {
  auto& self = *static_cast<SubbasinThreads*>(context);
  const auto w = static_cast<std::size_t>(worker);
  self.workers_[w].take_owner_values(*self.owner_);
  if (self.taken_.fetch_add(1, std::memory_order_acq_rel) + 1 == self.workers_.size()) {
    self.taken_.notify_one();
  }
  for (;;) {
    if (self.stop_.load(std::memory_order_relaxed)) break;
    const std::int32_t k = self.next_line(w);
    if (k < 0) break;
    self.run_slot(worker, self.slots_[static_cast<std::size_t>(k)]);
    std::atomic<std::uint32_t>& done = self.done_[static_cast<std::size_t>(k)];
    done.store(1, std::memory_order_release);
    done.notify_one();
    if (worker == 0) self.finish_ready_slots(false);
    // The routing walk goes on with the scratch the segment's last line
    // leaves, so the worker that ran it runs no later line.
    if (k == self.segment_last_) break;
  }
  if (worker == 0) self.finish_ready_slots(true);
}

std::int32_t SubbasinThreads::next_line(std::size_t w) {
  // Threads run at different speeds on a shared machine: a fixed division
  // alone leaves the day waiting for the slowest one, so a thread whose run
  // is done helps the others.
  return take_next_line(runs_, w);
}

void SubbasinThreads::finish_ready_slots(bool wait) {
  if (next_to_finish_ < segment_last_ && !finish_error_) {
    const auto threads = static_cast<std::uint32_t>(workers_.size());
    for (std::uint32_t seen = taken_.load(std::memory_order_acquire); seen < threads;
         seen = taken_.load(std::memory_order_acquire)) {
      if (!wait) return;
      taken_.wait(seen, std::memory_order_acquire);
    }
  }
  while (next_to_finish_ < segment_last_ && !finish_error_) {
    std::atomic<std::uint32_t>& done = done_[static_cast<std::size_t>(next_to_finish_)];
    if (done.load(std::memory_order_acquire) == 0) {
      if (!wait) return;
      done.wait(0, std::memory_order_acquire);
      continue;
    }
    try {
      finish_slot(*owner_, slots_[static_cast<std::size_t>(next_to_finish_)]);
    } catch (...) {
      // Nothing after a failure is applied; the threads stop taking lines.
      finish_error_ = std::current_exception();
      stop_.store(true, std::memory_order_relaxed);
      return;
    }
    ++next_to_finish_;
  }
}

void SubbasinThreads::run_slot(int worker, Slot& slot) {
  Worker& bound = workers_[static_cast<std::size_t>(worker)];
  ModelState& w = *bound.state;
  ModelState& owner = *owner_;
  slot.worker = worker;
  bound.restore_start_scratch();
  load_current_command(w, slot.command);
  w.current_objects.command_index = slot.command;
  const bool no_reach_source = segment_no_reach_source_;
  w.no_reach_irrigation_source = no_reach_source;
  w.units.restart_captures(owner.units);
  slot.sums.clear();
  slot.error = nullptr;
  w.shared_sums = &slot.sums;
  try {
    run_subbasin_command(w);
#ifndef NDEBUG
    if (const FieldBase* changed = bound.changed_scalar()) {
      throw std::logic_error("the land phase of command line " + std::to_string(slot.command) +
                             " changed " + changed->full_name() +
                             " beside other subbasins without logging it");
    }
#endif
  } catch (...) {
    slot.error = std::current_exception();
  }
  w.shared_sums = nullptr;
  slot.cleared_reach_irrigation = no_reach_source && !w.no_reach_irrigation_source;
  auto& captures = w.units.captures();
  slot.rows.resize(captures.size());
  slot.records.resize(captures.size());
  for (std::size_t c = 0; c < captures.size(); ++c) {
    OutputFile& capture = *captures[c].second;
    slot.records[c] = capture.records_written();
    slot.rows[c].clear();
    if (capture.has_captured()) capture.swap_captured(slot.rows[c]);
  }
}

// The ordered step of one subbasin command: its sums, rows and flags, then
// what the command does after its land phase, as on one thread.
void SubbasinThreads::finish_slot(ModelState& s, Slot& slot) {
  load_current_command(s, slot.command);
  s.current_objects.command_index = slot.command;
  slot.sums.replay();
  // A subbasin that failed leaves the rows it wrote before the failure, as
  // it would on one thread; a row a capture refused is named at its line in
  // the file.
  auto& captures = workers_.front().state->units.captures();
  std::exception_ptr error = slot.error;
  for (std::size_t c = 0; c < slot.rows.size(); ++c) {
    if (!slot.error && slot.rows[c].empty() && slot.records[c] == 0) continue;
    OutputFile& file = s.units.output(captures[c].first);
    if (error == slot.error) error = file.placed_failure(slot.error);
    if (slot.rows[c].empty() && slot.records[c] == 0) continue;
    file.append_captured(slot.rows[c], slot.records[c]);
  }
  if (error) std::rethrow_exception(error);
  if (slot.cleared_reach_irrigation) s.no_reach_irrigation_source = false;
  write_subdaily_hydrograph_output(s);
}

void SubbasinThreads::run_parallel(ModelState& s, std::int32_t first, std::int32_t last) {
  for (Worker& w : workers_) {
    // Tables made anew (a later run's start) are viewed again; the check is
    // made with each year's plan.
    if (check_views_ && !w.state->views_tables_of(s)) w.bind(s);
    if (!w.state->units.captures_match(s.units)) w.state->units.capture_outputs_of(s.units);
  }
  check_views_ = false;
  for (std::int32_t k = first; k <= last; ++k) {
    slots_[static_cast<std::size_t>(k)].command = k;
    done_[static_cast<std::size_t>(k)].store(0, std::memory_order_relaxed);
  }
  owner_ = &s;
  segment_first_ = first;
  segment_last_ = last;
  segment_no_reach_source_ = s.no_reach_irrigation_source;
  next_to_finish_ = first;
  finish_error_ = nullptr;
  stop_.store(false, std::memory_order_relaxed);
  taken_.store(0, std::memory_order_relaxed);
  divide_segment(s);
  for (std::size_t w = 0; w < workers_.size(); ++w)
    runs_[w].set(part_first_[w], part_first_[w + 1]);
  pool_.run(&SubbasinThreads::job, this);
  owner_ = nullptr;
  if (finish_error_) std::rethrow_exception(finish_error_);
  Slot& slot = slots_[static_cast<std::size_t>(last)];
  // The routing walk goes on with the scratch the last subbasin left; its
  // worker ran no later line.
  if (!slot.error) workers_[static_cast<std::size_t>(slot.worker)].copy_scratch_to_owner();
  finish_slot(s, slot);
}

void SubbasinThreads::run_block(ModelState& s, std::int32_t first, std::int32_t last) {
  refresh_plan(s);
  std::int32_t start = first;
  ++segment_mark_;
  for (std::int32_t k = first; k <= last + 1; ++k) {
    const bool alone = k <= last && (runs_alone(s, k) || meets_segment(s, k));
    if (k <= last && !alone) continue;
    // Lines start .. k - 1 run side by side, then line k alone.
    if (k - 1 >= start) {
      if (k - 1 == start) {
        load_current_command(s, start);
        s.current_objects.command_index = start;
        execute_routing_command(s);
      } else {
        run_parallel(s, start, k - 1);
      }
    }
    if (alone) {
      load_current_command(s, k);
      s.current_objects.command_index = k;
      execute_routing_command(s);
    }
    start = k + 1;
    ++segment_mark_;
  }
}

std::optional<int> parse_thread_count(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > most_threads) {
    return std::nullopt;
  }
  return value;
}

int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count >= 1) return std::min(count, most_threads);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware >= 1 ? static_cast<int>(std::min<unsigned>(hardware, most_threads)) : 1;
}

int threads_worth_waking(int threads, std::int32_t hrus) {
  return std::clamp(hrus / hrus_per_thread, 1, std::max(threads, 1));
}

int thread_count_from_environment() {
  const char* value = std::getenv("VELK_THREADS");
  if (value == nullptr) return available_cores();
  const std::optional<int> count = parse_thread_count(value);
  if (!count) {
    throw std::invalid_argument("VELK_THREADS is \"" + std::string(value) +
                                "\"; it must be a whole number of threads from 1 to " +
                                std::to_string(most_threads));
  }
  return *count;
}

namespace {

SubbasinThreads& threads_of(ModelState& s) {
  if (!s.subbasin_threads) {
    s.subbasin_threads = {new SubbasinThreads(s, s.thread_count), &destroy_subbasin_threads};
  }
  return *s.subbasin_threads;
}

}  // namespace

void run_parts_on_threads(ModelState& s, void (*fn)(void* context, int part, int parts),
                          void* context) {
  if (s.thread_count <= 1 || !s.day_on_threads) {
    fn(context, 0, 1);
    return;
  }
  threads_of(s).run_parts(fn, context);
}

void run_subbasin_block(ModelState& s, std::int32_t first, std::int32_t last) {
  // One thread, a day on the calling thread, a single line, or an observer
  // of the land phase (told of every process in order, on one thread): the
  // lines run one after the other.
  if (s.thread_count <= 1 || !s.day_on_threads || last <= first ||
      land_phase_trace.record != nullptr) {
    for (std::int32_t k = first; k <= last; ++k) {
      load_current_command(s, k);
      s.current_objects.command_index = k;
      execute_routing_command(s);
    }
    return;
  }
  threads_of(s).run_block(s, first, last);
}

void destroy_subbasin_threads(SubbasinThreads* threads) {
  delete threads;
}

}  // namespace velk
