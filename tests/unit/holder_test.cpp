// The holder's ownership, with a close call that records what it is given: each value is given
// back exactly once, the empty value never, whatever moves, resets and releases come between.
#include "toolkit/holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

std::vector<int> closed;
void RecordClose(int value) { closed.push_back(value); }
// Empty at -1, as a kind whose failure gives INVALID_HANDLE_VALUE: 0 is a value like any other.
using Held = TkHolder<int, RecordClose, -1>;

int pointees[2];
std::vector<int*> closedPointers;
void RecordPointerClose(int* value) { closedPointers.push_back(value); }
using HeldPointer = TkHolder<int*, RecordPointerClose, -1>;

static_assert(!std::is_copy_constructible_v<Held> && !std::is_copy_assignable_v<Held>);
static_assert(std::is_nothrow_move_constructible_v<Held> &&
              std::is_nothrow_move_assignable_v<Held>);

class TkHolderTest : public testing::Test {
 protected:
  void SetUp() override {
    closed.clear();
    closedPointers.clear();
  }
};

TEST_F(TkHolderTest, TheEmptyValueIsNeverGivenBack) {
  {
    Held none;
    Held failed(-1);
    Held zero(0);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), -1);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(zero);
    HeldPointer noPointer;
    EXPECT_FALSE(noPointer);
    EXPECT_EQ(reinterpret_cast<intptr_t>(noPointer.Get()), -1);
    HeldPointer nullPointer(nullptr);  // null is not empty for this kind
    EXPECT_TRUE(nullPointer);
  }
  EXPECT_EQ(closed, std::vector<int>{0});
  EXPECT_EQ(closedPointers, std::vector<int*>{nullptr});
}

TEST_F(TkHolderTest, AMoveHandsOverWithoutGivingBack) {
  {
    Held first(1);
    Held second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), 1);
    Held third(2);
    third = std::move(second);  // gives back 2, takes 1
    EXPECT_EQ(closed, std::vector<int>{2});
    EXPECT_EQ(third.Get(), 1);
    Held& same = third;
    third = std::move(same);  // onto itself: keeps it
    EXPECT_EQ(third.Get(), 1);
    std::vector<Held> table;  // growing moves every holder to new room
    for (int value = 3; value <= 10; value++) table.emplace_back(value);
    HeldPointer pointer(&pointees[0]);
    HeldPointer moved(std::move(pointer));
    EXPECT_EQ(moved.Get(), &pointees[0]);
    EXPECT_EQ(closed, std::vector<int>{2});
    EXPECT_TRUE(closedPointers.empty());
  }
  std::sort(closed.begin(), closed.end());
  EXPECT_EQ(closed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(closedPointers, std::vector<int*>{&pointees[0]});
}

TEST_F(TkHolderTest, ResetReleaseAndOut) {
  Held held(1);
  held.Reset(2);
  EXPECT_EQ(closed, std::vector<int>{1});
  EXPECT_EQ(held.Release(), 2);  // now the caller's: never given back here
  EXPECT_FALSE(held);
  *held.Out() = 3;  // as a call that gives its result through a pointer
  EXPECT_EQ(held.Get(), 3);
  *held.Out() = 4;  // gives back 3 first
  EXPECT_EQ(closed, (std::vector<int>{1, 3}));
  held.Reset();
  held.Reset();
  EXPECT_EQ(closed, (std::vector<int>{1, 3, 4}));

  HeldPointer pointer(&pointees[0]);
  pointer.Reset(&pointees[1]);
  pointer.Reset();
  EXPECT_FALSE(pointer);
  EXPECT_EQ(closedPointers, (std::vector<int*>{&pointees[0], &pointees[1]}));
}

}  // namespace
