/*
 * Tests the watched value cells. Each set runs every watcher, newest first, even when the value is
 * unchanged. A watcher's write to its own cell is stored without a second round, while its writes
 * to other cells still notify. Handles remove watchers, also in the middle of a round, and
 * watchers added during a round first run on the next write. A cell destroyed by its own watcher
 * stops notifying. ObservableInt keeps the text as given and reads an integer from it.
 */
#include "model/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zarn;

TEST(Observable, WatchersRunNewestFirstOnEveryWriteAlsoUnchanged)
{
    ObservableText cell{"a"};
    std::vector<std::string> calls;
    cell.add_watcher([&] { calls.push_back("first:" + cell.get()); });
    cell.add_watcher([&] { calls.push_back("second:" + cell.get()); });
    cell.set("b");
    cell.set("b");
    // Two equal writes give two full rounds, so a watcher cannot assume the value changed.
    EXPECT_EQ(calls, (std::vector<std::string>{"second:b", "first:b", "second:b", "first:b"}));
}

TEST(Observable, WriteInsideOwnWatcherDoesNotReenterButOtherCellsNotify)
{
    ObservableText a;
    ObservableText b;
    int a_calls = 0;
    int b_calls = 0;
    a.add_watcher([&] {
        ++a_calls;
        a.set(a.get() + "!");  // stored, no second round
        b.set("from a");
    });
    b.add_watcher([&] { ++b_calls; });
    a.set("x");
    EXPECT_EQ(a.get(), "x!");
    EXPECT_EQ(a_calls, 1);
    EXPECT_EQ(b_calls, 1);
    EXPECT_EQ(b.get(), "from a");
    a.set("y");  // the guard is released after the round
    EXPECT_EQ(a_calls, 2);
}

TEST(Observable, RemovalByHandleAlsoDuringNotification)
{
    ObservableInt cell;
    std::vector<int> calls;
    WatchHandle h1 = 0, h2 = 0, h3 = 0;
    h1 = cell.add_watcher([&] { calls.push_back(1); });
    h2 = cell.add_watcher([&] {
        calls.push_back(2);
        // h3 runs first, then h2 removes itself and h1 before h1's turn, so h1 never runs: the
        // calls are 3, 2, and one watcher is left.
        cell.remove_watcher(h2);  // itself
        cell.remove_watcher(h1);  // one that has not run yet this round
    });
    h3 = cell.add_watcher([&] { calls.push_back(3); });
    cell.set(5);
    EXPECT_EQ(calls, (std::vector<int>{3, 2}));
    EXPECT_EQ(cell.watcher_count(), 1u);
    calls.clear();
    cell.set(6);
    EXPECT_EQ(calls, (std::vector<int>{3}));
    cell.remove_watcher(h3);
    cell.remove_watcher(h3);  // twice is harmless
    cell.set(7);
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(Observable, WatcherAddedDuringNotificationRunsFromNextWrite)
{
    ObservableBool cell;
    int late_calls = 0;
    bool added = false;
    cell.add_watcher([&] {
        if (!added) {
            added = true;
            for (int i = 0; i < 50; ++i)  // enough to move the watcher storage
                cell.add_watcher([&] { ++late_calls; });
        }
    });
    cell.set(true);
    EXPECT_EQ(late_calls, 0);
    cell.set(false);
    EXPECT_EQ(late_calls, 50);
}

TEST(Observable, CellDestroyedByItsOwnWatcherStopsSafely)
{
    auto cell = std::make_unique<ObservableText>();
    int later = 0;
    // It was added first, so it would run after the watcher that resets the pointer; its count
    // staying 0 shows the round ends once the cell is gone.
    cell->add_watcher([&] { ++later; });  // would run after the destroying one
    cell->add_watcher([&] { cell.reset(); });
    cell->set("x");
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(ObservableInt, HoldsWhatWasPutAndReadsAnInteger)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> reading;
    };
    // The reading trims spaces, accepts a sign and drops any fraction toward zero ("-2.9" gives
    // -2, ".5" gives 0). Empty text, digit separators, exponents, a lone sign and values past the
    // int64 range read as nothing.
    const Case cases[] = {
        {"12", 12},
        {" -3 ", -3},
        {"+4", 4},
        {"2.9", 2},
        {"-2.9", -2},
        {".5", 0},
        {"7.", 7},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1_000", std::nullopt},
        {"1e3", std::nullopt},
        {"-", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
    };
    ObservableInt cell;
    for (const Case& c : cases) {
        cell.set_text(c.text);
        EXPECT_EQ(cell.text(), c.text);
        EXPECT_EQ(cell.get(), c.reading) << "text: '" << c.text << "'";
    }
    cell.set(-8);
    EXPECT_EQ(cell.text(), "-8");
    EXPECT_EQ(cell.get(), -8);
}
