// Frame cost of the engine: an empty frame against one with many tasks asleep in the
// timer queue (they should cost nothing until they wake), and with many updating objects.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/World.h"

namespace {

// Most of these benchmarks fill a fresh world on a simulated clock before the timed loop, then
// time RunFrame alone; the other two time stopping tasks, singly or by switching their owner off.
// Host overrides nothing: it owns the coroutines, or stands in as a component with no update work.
// LongSleep and EveryFrame are the two extremes of a waiting task, and Ticker is a component whose
// Update does almost nothing, so the figures show the engine's own overhead. The number given to
// Arg arrives as state.range(0) and sets the population.
class Host : public engine::Component {};

// 1e9 seconds is over 31 years of world time, which keeps the task asleep through the whole run.
engine::Task LongSleep() { co_await engine::WaitForSeconds{1e9}; }

// The loop has no exit, so every timed frame finds the same number of tasks to resume.
engine::Task EveryFrame() {
    for (;;) co_await engine::NextFrame{};
}

class Ticker : public engine::Component {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

void BM_FrameWithSleepingTasks(benchmark::State& state) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    auto& host = world.CreateObject("Host").AddComponent<Host>();
    // With Arg(0) this starts nothing, which gives the empty frame that the 10,000-task figure is
    // compared with.
    for (int64_t i = 0; i < state.range(0); ++i) (void)host.StartCoroutine(LongSleep());
    for (auto _ : state) world.RunFrame();
    // Read after the timed loop, so a count below the argument would reveal tasks that ended
    // early.
    state.counters["tasks"] = static_cast<double>(world.scheduler().taskCount());
}
BENCHMARK(BM_FrameWithSleepingTasks)->Arg(0)->Arg(10000);

void BM_FrameWithTasksResumingEveryFrame(benchmark::State& state) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    auto& host = world.CreateObject("Host").AddComponent<Host>();
    for (int64_t i = 0; i < state.range(0); ++i) (void)host.StartCoroutine(EveryFrame());
    for (auto _ : state) world.RunFrame();
}
BENCHMARK(BM_FrameWithTasksResumingEveryFrame)->Arg(1000);

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    engine::SceneObject& root = world.CreateObject("Canvas");
    for (int64_t i = 0; i < state.range(0); ++i) world.CreateObject("Item", &root).AddComponent<Ticker>();
    for (auto _ : state) world.RunFrame();
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000);

// A large tree where few components update: a frame should cost what those few cost,
// not what the tree holds.
void BM_FrameWithIdleObjects(benchmark::State& state) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    engine::SceneObject& root = world.CreateObject("Canvas");
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::SceneObject& item = world.CreateObject("Item", &root);
        for (int c = 0; c < 4; ++c) world.CreateObject("Part", &item).AddComponent<Host>();
        // For 10,000 items this makes 40,000 parts with a Host but only 100 Tickers, on items 0,
        // 100, up to 9900.
        if (i % 100 == 0) item.AddComponent<Ticker>();
    }
    // One frame runs untimed, so that work done only in the first frame after building the tree
    // stays out of the figure.
    world.RunFrame();
    for (auto _ : state) world.RunFrame();
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000);

void BM_StartAndStopSleepingTask(benchmark::State& state) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    auto& host = world.CreateObject("Host").AddComponent<Host>();
    // These sleepers stay for the whole run, so each start and stop is measured against an already
    // crowded scheduler.
    for (int i = 0; i < 10000; ++i) (void)host.StartCoroutine(LongSleep());
    for (auto _ : state) {
        engine::TaskHandle task = host.StartCoroutine(LongSleep());
        // Stopping the task in the same pass keeps the population level; otherwise later
        // iterations would face a larger one.
        host.StopCoroutine(task);
    }
}
BENCHMARK(BM_StartAndStopSleepingTask);

// Deactivating an object stops all its tasks at once.
void BM_DeactivateOwnerOfSleepingTasks(benchmark::State& state) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    engine::SceneObject& object = world.CreateObject("Host");
    auto& host = object.AddComponent<Host>();
    for (auto _ : state) {
        // The previous pass left the object inactive and without tasks, so both are restored with
        // the timer paused and only SetActive(false) is measured.
        state.PauseTiming();
        object.SetActive(true);
        for (int64_t i = 0; i < state.range(0); ++i) (void)host.StartCoroutine(LongSleep());
        state.ResumeTiming();
        object.SetActive(false);
    }
}
BENCHMARK(BM_DeactivateOwnerOfSleepingTasks)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
