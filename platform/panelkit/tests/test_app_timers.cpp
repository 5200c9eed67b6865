// Timers and idle passes, driven by the test harness without real waiting.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/ManualTimerDriver.h"
#include "platform/panelkit/QtTimerDriver_qt.h"
#include "platform/panelkit/TimedEvent.h"

using namespace apptest;

namespace {

// Checks timed events and update passes, mostly on a clock that the tests move by hand. A timer
// started on the harness fires inside advance_time, which returns the number of ticks, so periods
// of seconds cost almost no real time. Other tests swap the timer driver under a running timer or
// use a real Qt event loop. The update tests register LoggingObject instances and read the order
// of calls from a log shared by pointer. Those that use the system-wide updater take their watcher
// out again at the end, because it lives on the test's stack.
void count_tick(void* data) {
    ++*static_cast<int*>(data);
}

// Appends its name to a shared log on every update.
class LoggingObject : public KRVObject {
  public:
    // The log is borrowed, not owned, so it has to be declared before the object and outlive it.
    LoggingObject(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log) {}
    // The name is logged before the hook runs, so a hook that changes the updater or quits an
    // event loop still leaves its own call on record.
    void update() override {
        m_log->push_back(m_name);
        if (on_update) {
            on_update();
        }
    }
    // Optional action run inside the pass; left empty or set to nullptr, the object only logs.
    std::function<void()> on_update;

  private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

}  // namespace

TEST(TimerTest, TimerFiresThroughTheHarnessWithoutRealWaiting) {
    KRVAppTestHarness harness;
    int ticks = 0;
    TimedEvent timer(count_tick, &ticks);
    timer.start_timer(0.25);
    const auto before = std::chrono::steady_clock::now();
    // 0.2 is short of the 0.25 period, so nothing fires; the next 0.05 completes it and gives the
    // first tick.
    EXPECT_EQ(harness.advance_time(0.2), 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(harness.advance_time(0.05), 1);
    // From 0.25 to 1.25 the timer falls due at 0.5, 0.75, 1.0 and 1.25, which makes four ticks
    // here and five in all.
    EXPECT_EQ(harness.advance_time(1.0), 4);
    EXPECT_EQ(ticks, 5);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
    timer.stop_timer();
    EXPECT_EQ(harness.advance_time(10), 0);
    EXPECT_EQ(harness.fire_timers(), 0);
}

TEST(TimerTest, DueTimersFireInTimeOrder) {
    KRVAppTestHarness harness;
    std::vector<std::string> log;
    TimedEvent fast([&log] { log.push_back("fast"); });
    TimedEvent slow([&log] { log.push_back("slow"); });
    // The slower timer is started first on purpose: due times are 0.2, 0.3 and 0.4, and then 0.6
    // for both, where the starting order decides.
    slow.start_timer(0.3);
    fast.start_timer(0.2);
    harness.advance_time(0.6);
    // At 0.6 both fall due; the one started first fires first.
    EXPECT_EQ(log, (std::vector<std::string>{"fast", "slow", "fast", "slow", "fast"}));
    EXPECT_DOUBLE_EQ(harness.timers().inq_now(), 0.6);
}

TEST(TimerTest, CallbacksMayStopRestartOrDeleteTheirTimer) {
    KRVAppTestHarness harness;
    // Stops itself after its second tick.
    int stops = 0;
    // The pointer is declared empty first so that the callback can capture it by reference and
    // reach the timer once it exists.
    std::unique_ptr<TimedEvent> stopping;
    stopping = std::make_unique<TimedEvent>([&] {
        if (++stops == 2) {
            stopping->stop_timer();
        }
    });
    stopping->start_timer(0.1);
    // Deletes itself on its first tick.
    int deletions = 0;
    // A raw pointer, because the callback itself deletes the timer; a smart pointer here would
    // delete it a second time. The callback touches nothing after the delete.
    TimedEvent* deleting = nullptr;
    deleting = new TimedEvent([&] {
        ++deletions;
        delete deleting;
    });
    deleting->start_timer(0.1);
    // Restarts itself with a longer period.
    std::vector<double> restarts;
    std::unique_ptr<TimedEvent> restarting;
    // The new period counts from the tick that restarts it: 0.5, then 1.5 and 2.5. The next would
    // be 3.5, past the 3.0 advanced below.
    restarting = std::make_unique<TimedEvent>([&] {
        restarts.push_back(harness.timers().inq_now());
        restarting->start_timer(1.0);
    });
    restarting->start_timer(0.5);

    harness.advance_time(3.0);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(deletions, 1);
    ASSERT_EQ(restarts.size(), 3u);
    EXPECT_DOUBLE_EQ(restarts[0], 0.5);
    EXPECT_DOUBLE_EQ(restarts[1], 1.5);
    EXPECT_DOUBLE_EQ(restarts[2], 2.5);
    // Only the restarting timer is left; one has stopped itself and one is gone.
    EXPECT_EQ(harness.timers().inq_running_count(), 1);
}

TEST(TimerTest, RunningTimersMoveToANewlyInstalledDriver) {
    int ticks = 0;
    TimedEvent timer(count_tick, &ticks);
    timer.start_timer(0.5);  // on the silent default driver: never fires
    {
        // Constructing the manual driver is enough to take over the timer that already runs; when
        // it leaves this scope the timer must go back and still be running.
        ManualTimerDriver manual;
        EXPECT_EQ(manual.inq_running_count(), 1);
        manual.advance(1.0);
        EXPECT_EQ(ticks, 2);
    }
    // Back on the silent driver.
    EXPECT_TRUE(timer.inq_is_running());
    timer.stop_timer();
}

TEST(TimerTest, QtDriverFiresFromTheEventLoop) {
    KRVAppTestHarness harness;  // for the QApplication
    QtTimerDriver qt;
    // The previous driver is kept because qt is a local object; it has to be reinstalled before qt
    // is destroyed.
    KRVTimerDriver* before = KRVTimerDriver::set_driver(&qt);
    int ticks = 0;
    TimedEvent timer(count_tick, &ticks);
    timer.start_timer(0.001);
    // Bounds the wait to two seconds, so a driver that never fires fails the test instead of
    // hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(2000);
    while (ticks < 2 && guard.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_GE(ticks, 2);
    // Stopped before the drivers are swapped back, so the timer is not handed on to the old one
    // while running.
    timer.stop_timer();
    KRVTimerDriver::set_driver(before);
}

TEST(AutoUpdateTest, InitialObjectsRunFirstAndRemovalsDuringAPassAreSafe) {
    KRVAutoUpdate updater;
    std::vector<std::string> log;
    LoggingObject window("window", &log);
    LoggingObject controller("controller", &log);
    LoggingObject late("late", &log);
    updater.add_object_for_update(&window);
    // Added after the window, yet expected ahead of it in the log: initial objects come first
    // whatever the order of adding.
    updater.add_object_for_initial_update(&controller);
    updater.add_object_for_update(&window);  // once only
    updater.update_all();
    EXPECT_EQ(log, (std::vector<std::string>{"controller", "window"}));

    // The controller removes the window and adds another object mid-pass.
    log.clear();
    controller.on_update = [&] {
        updater.remove_object_from_update(&window);
        updater.add_object_for_update(&late);
    };
    // The window, removed before its turn, is not called any more in this pass, and the object
    // added during the pass waits for the next one.
    updater.update_all();
    EXPECT_EQ(log, (std::vector<std::string>{"controller"}));
    // Without clearing the hook the next pass would remove and add the same objects again.
    controller.on_update = nullptr;
    log.clear();
    updater.update_all();
    EXPECT_EQ(log, (std::vector<std::string>{"controller", "late"}));
    EXPECT_EQ(updater.inq_count(), 2u);
}

TEST_F(AppTest, IdlePassRunsOnlyWhileAutomaticUpdatesAreOn) {
    std::vector<std::string> log;
    LoggingObject watcher("watcher", &log);
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(&watcher);
    harness->run_idle_pass();
    EXPECT_EQ(log.size(), 1u);
    // With updates off the idle pass may still be run, but it must not reach the watcher, so the
    // log stays at one entry.
    app->set_auto_update(false);
    harness->run_idle_pass();
    EXPECT_EQ(log.size(), 1u);
    app->set_auto_update(true);
    harness->run_idle_pass();
    EXPECT_EQ(log.size(), 2u);
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(&watcher);
}

TEST_F(AppTest, EventLoopRunsAnIdlePassAfterInput) {
    std::vector<std::string> log;
    LoggingObject watcher("watcher", &log);
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(&watcher);
    harness->press_key("Ctrl+N");
    // Drops whatever the key press has already caused, so that only passes of the loop below
    // count.
    log.clear();
    // A real event loop: the idle pass runs when it is about to wait.
    QEventLoop loop;
    // The first pass ends the loop. If none comes, the two-second shot ends it instead and the log
    // stays empty, which fails the test.
    watcher.on_update = [&loop] { loop.quit(); };
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, [] {});  // something to handle before waiting
    loop.exec();
    EXPECT_FALSE(log.empty());
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(&watcher);
}

TEST_F(AppTest, IdlePassesSettleWhenNothingHappens) {
    std::vector<std::string> log;
    LoggingObject watcher("watcher", &log);
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(&watcher);
    // The idle pass itself changes menu items and windows; that must not
    // start pass after pass.
    app->set_undo_manager(nullptr);
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(log.size(), 1u);
    // A pass that caused another would log far more than five entries in 300 ms; the few allowed
    // leave room for start-up events.
    EXPECT_LE(log.size(), 5u);
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(&watcher);
}
