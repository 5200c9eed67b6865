// The process-wide current drawing and views: who is told what, and when.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrDrawWatcher.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"

namespace {

// Appends "name:left>entered" to a log shared by every watcher of a test, so
// the order across watchers shows.
class LogWatcher : public CurrDrawWatcher {
  public:
    // The log is borrowed, not owned, so it must outlive the watcher. Tests declare it first for
    // that reason.
    LogWatcher(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log) {}
    // Leaving drawing 5 for 6 on a watcher named "w" appends "w:5>6"; an id of -1 stands for no
    // drawing, as in "w:-1>5".
    void curr_changed(int left_id, int entered_id) override {
        m_log->push_back(m_name + ":" + std::to_string(left_id) + ">" + std::to_string(entered_id));
    }

  private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

using Log = std::vector<std::string>;

TEST(CurrDrawMngr, WatchersHearTheDrawingLeftThenTheOneEnteredOnlyWhenCurrentChanges) {
    CurrDrawMngr m;
    Log log;
    LogWatcher w("w", &log);
    m.add_watcher(&w);
    EXPECT_EQ(m.inq_curr(), -1);
    EXPECT_EQ(m.inq_prev(), -1);
    EXPECT_EQ(m.inq_next(), -1);

    m.set_curr_prev_next(5, 4, 6);
    // Nothing was current before, so the first change reports -1 as the drawing left.
    EXPECT_EQ(log, (Log{"w:-1>5"}));
    m.set_curr_prev_next(6, 5, 7);
    EXPECT_EQ(log, (Log{"w:-1>5", "w:5>6"}));

    // Only the neighbours move: nobody is told, but they are stored.
    m.set_curr_prev_next(6, 2, 9);
    // The size is still 2 because the current id went from 6 to 6; a call per set would have made
    // it 3.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(m.inq_curr(), 6);
    EXPECT_EQ(m.inq_prev(), 2);
    EXPECT_EQ(m.inq_next(), 9);

    // A closing browser clears everything.
    m.set_curr_prev_next(-1, -1, -1);
    EXPECT_EQ(log.back(), "w:6>-1");
    EXPECT_EQ(m.inq_prev(), -1);
}

TEST(CurrDrawMngr, WatchersAreToldInInstallOrderAndRemovedOnesAreNot) {
    CurrDrawMngr m;
    Log log;
    LogWatcher a("a", &log), b("b", &log), c("c", &log);
    // Installed as b, a, c, which is neither the declaration nor the name order, so only install
    // order can give the expected log.
    m.add_watcher(&b);
    m.add_watcher(&a);
    m.add_watcher(&c);
    m.add_watcher(&b);  // already installed: still told once
    m.add_watcher(nullptr);
    // Five adds leave three watchers: the repeated b and the null are not counted.
    EXPECT_EQ(m.inq_num_watchers(), 3);
    m.set_curr_prev_next(3, -1, 4);
    EXPECT_EQ(log, (Log{"b:-1>3", "a:-1>3", "c:-1>3"}));

    log.clear();
    m.remove_watcher(&a);
    m.remove_watcher(&a);  // not installed any more: nothing
    m.set_curr_prev_next(4, 3, -1);
    EXPECT_EQ(log, (Log{"b:3>4", "c:3>4"}));
}

// Removes a watcher from the manager when told.
class RemovingWatcher : public CurrDrawWatcher {
  public:
    // The victim may be null, which removes nobody, or the watcher itself.
    RemovingWatcher(CurrDrawMngr* m, CurrDrawWatcher* victim, Log* log)
        : m_mngr(m), m_victim(victim), m_log(log) {}
    // Logs before removing, so the entry is there even when the watcher takes itself out of the
    // list.
    void curr_changed(int, int entered_id) override {
        m_log->push_back("r:" + std::to_string(entered_id));
        m_mngr->remove_watcher(m_victim);
    }

  private:
    CurrDrawMngr* m_mngr;
    CurrDrawWatcher* m_victim;
    Log* m_log;
};

TEST(CurrDrawMngr, AWatcherRemovedWhileOthersAreToldIsNotToldAfterwards) {
    CurrDrawMngr m;
    Log log;
    LogWatcher later("later", &log);
    RemovingWatcher remover(&m, &later, &log);
    // The remover must be installed first: it has to run before the victim's turn comes in the
    // same round.
    m.add_watcher(&remover);
    m.add_watcher(&later);
    m.set_curr_prev_next(1, -1, -1);
    EXPECT_EQ(log, (Log{"r:1"}));

    // A watcher removing itself is told this time and not the next.
    Log log2;
    CurrDrawMngr m2;
    RemovingWatcher keeper(&m2, nullptr, &log2);
    // Passing its own address inside its initialiser is fine, because the constructor only stores
    // the pointer.
    RemovingWatcher itself(&m2, &itself, &log2);
    m2.add_watcher(&itself);
    m2.add_watcher(&keeper);
    m2.set_curr_prev_next(7, -1, -1);
    m2.set_curr_prev_next(8, -1, -1);
    // In round 7 both are told, itself first; in round 8 only the keeper is. A loop that skipped
    // an entry after the removal would lose the second "r:7".
    EXPECT_EQ(log2, (Log{"r:7", "r:7", "r:8"}));
}

// Records what the manager holds while it is being told.
class StateWatcher : public CurrDrawWatcher {
  public:
    explicit StateWatcher(const CurrDrawMngr* m) : m_mngr(m) {}
    // Reads back through the manager, not the arguments, so it shows whether the ids were stored
    // before the watchers were told.
    void curr_changed(int, int) override {
        seen = {m_mngr->inq_curr(), m_mngr->inq_prev(), m_mngr->inq_next()};
    }
    // Stays empty until the first call, so a watcher never told fails the comparison too.
    std::vector<int> seen;

  private:
    const CurrDrawMngr* m_mngr;
};

TEST(CurrDrawMngr, WatchersReadTheNewIds) {
    CurrDrawMngr m;
    StateWatcher w(&m);
    m.add_watcher(&w);
    m.set_curr_prev_next(12, 11, 13);
    EXPECT_EQ(w.seen, (std::vector<int>{12, 11, 13}));
}

TEST(CurrDrawMngr, TheProcessHasOneManager) {
    CurrDrawMngr* m = CurrDrawMngr::inq_sysmngr();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, CurrDrawMngr::inq_sysmngr());
    // The manager is shared by the whole process, so this holds only while no earlier test in it
    // leaves a current drawing set.
    EXPECT_EQ(m->inq_curr(), -1);
}

TEST(CurrViewMngr, KeepsTheThreeViewsApart) {
    CurrViewMngr v;
    EXPECT_TRUE(v.inq_current().is_empty());
    EXPECT_TRUE(v.inq_saved().is_empty());
    EXPECT_TRUE(v.inq_union().is_empty());

    // Three different rectangles, so a setter writing to the wrong view would show.
    const KRVRectangle current(Vector2(-10, -5), 40, 30);
    const KRVRectangle saved(Vector2(1, 2), 3, 4);
    const KRVRectangle all(Vector2(-100, -80), 200, 160);
    v.set_current(current);
    v.set_saved(saved);
    v.set_union(all);
    EXPECT_EQ(v.inq_current(), current);
    EXPECT_EQ(v.inq_saved(), saved);
    EXPECT_EQ(v.inq_union(), all);

    // Setting one view again must replace its old value and leave the union as it was.
    v.set_saved(current);
    EXPECT_EQ(v.inq_saved(), current);
    EXPECT_EQ(v.inq_union(), all);

    EXPECT_EQ(CurrViewMngr::inq_sysmngr(), CurrViewMngr::inq_sysmngr());
}

}  // namespace
