#include "model/Subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace zarn;

TEST(Subscription, WatchesUntilResetOrDestroyedAndMovesItsWatcher)
{
    ObservableText cell;
    int calls = 0;
    {
        Subscription outer;
        EXPECT_FALSE(outer.active());
        {
            Subscription inner = subscribe(cell, [&] { ++calls; });
            cell.set("a");
            outer = std::move(inner);  // the watcher moves along, nothing is removed
            EXPECT_FALSE(inner.active());
        }
        EXPECT_TRUE(outer.active());
        EXPECT_EQ(cell.watcher_count(), 1u);
        cell.set("b");
        EXPECT_EQ(calls, 2);
    }
    EXPECT_EQ(cell.watcher_count(), 0u);
    cell.set("c");
    EXPECT_EQ(calls, 2);

    Subscription sub = subscribe(cell, [&] { ++calls; });
    sub = subscribe(cell, [&] { calls += 10; });  // the old watcher goes
    EXPECT_EQ(cell.watcher_count(), 1u);
    cell.set("d");
    EXPECT_EQ(calls, 12);
    sub.reset();
    sub.reset();  // twice is harmless
    EXPECT_EQ(cell.watcher_count(), 0u);
}

// Under the address sanitizer, touching a destroyed cell fails here whichever side
// goes first.
TEST(Subscription, CellAndSubscriptionMayDieInEitherOrder)
{
    int calls = 0;
    {
        auto cell = std::make_unique<ObservableInt>();
        Subscription sub = subscribe(*cell, [&] { ++calls; });
        cell->set(1);
        cell.reset();
        EXPECT_FALSE(sub.active());
        Subscription moved = std::move(sub);
        EXPECT_FALSE(moved.active());
        moved.reset();
    }
    {
        auto cell = std::make_unique<ObservableBool>();
        std::optional<Subscription> sub = subscribe(*cell, [&] { ++calls; });
        sub.reset();
        cell->set(true);
        EXPECT_EQ(cell->watcher_count(), 0u);
    }
    {
        // A cell destroyed by one of its own watchers releases its subscriptions.
        auto cell = std::make_unique<ObservableText>();
        Subscription counting = subscribe(*cell, [&] { ++calls; });
        Subscription destroying = subscribe(*cell, [&] { cell.reset(); });
        cell->set("x");
        EXPECT_EQ(cell, nullptr);
        EXPECT_FALSE(counting.active());
        EXPECT_FALSE(destroying.active());
    }
    EXPECT_EQ(calls, 1);
}

TEST(Subscription, ResetFromInsideAWatcherOfTheSameCell)
{
    ObservableText cell;
    std::vector<int> calls;
    Subscription first;
    Subscription second;
    first = subscribe(cell, [&] { calls.push_back(1); });
    second = subscribe(cell, [&] {
        calls.push_back(2);
        second.reset();  // itself, while it runs
        first.reset();  // one that has not run yet this round
    });
    cell.set("a");
    cell.set("b");
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_EQ(cell.watcher_count(), 0u);
}
