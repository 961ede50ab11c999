/*
 * Tests the container family: the slot array CCmnArray and its typed form, keyed arrays that map
 * any int but CMN_INVALID_NO to reusable slots, keyed and auto-numbered linked lists, a bounded
 * cycle queue, a stack, a bounded group, and arrays that own objects or hold pointers with a
 * removal hook. The tests fix growth sizes, key and list order, slot reuse, and how callbacks that
 * throw or remove entries are handled.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CmnArray.h"
#include "CmnCycleDataList.h"
#include "CmnDataArray.h"
#include "CmnDataList.h"
#include "CmnDataStack.h"
#include "CmnGroup.h"
#include "CmnNoDataArray.h"
#include "CmnNoDataList.h"
#include "CmnNoObjArray.h"
#include "CmnNoPtrArray.h"
#include "CmnObjArray.h"

namespace {

// With order false the keys come out ascending, with true descending, as the test below shows.
std::vector<int> Keys(CCmnNoArray& array, bool order) {
    CCmnDataElements<int> keys;
    array.GetNoList(&keys, order);
    return std::vector<int>(keys.Item(0), keys.Item(0) + keys.Count());
}

template <class List>
std::vector<int> ListKeys(List& list, bool fromBack = false) {
    CCmnDataElements<int> keys;
    list.GetNoList(&keys, fromBack);
    // An empty list returns here, before Item(0) is touched.
    if (keys.Count() == 0) return {};
    return std::vector<int>(keys.Item(0), keys.Item(0) + keys.Count());
}

TEST(CmnArray, GrowsTenSlotsAtATime) {
    // Element size 4 and 5 initial slots, which round up to a capacity of 10.
    CCmnArray array(4, 5);
    EXPECT_EQ(array.GetMax(), 10);
    // Index 25 needs 26 slots: 16 more than the 10 held, rounded up to 20, giving 30.
    EXPECT_NE(array.Data(25, true), nullptr);
    EXPECT_EQ(array.GetMax(), 30);
    EXPECT_EQ(array.Data(-1, true), nullptr);
    // Without the grow flag, index 30 lies past the 30 slots 0..29 and yields null.
    EXPECT_EQ(array.Data(30, false), nullptr);
    EXPECT_TRUE(array.Data(44, true));
    EXPECT_EQ(array.GetMax(), 50) << "a request for 15 more slots adds 20";
    EXPECT_EQ(array.GetDataSize(), 4);
}

TEST(CmnArray, GetIntoBlockAppends) {
    CCmnArray array(4, 1);
    const int value = 0x01020304;
    ASSERT_TRUE(array.Set(3, &value));
    CCmnData block;
    ASSERT_TRUE(array.Get(3, &block));
    ASSERT_TRUE(array.Get(3, &block));
    // Each Get into a block appends the 4-byte element, so two reads leave 8 bytes.
    EXPECT_EQ(block.Size(), 8);
    int out = 0;
    // Index 10 lies past the 10 slots 0..9.
    EXPECT_FALSE(array.Get(10, &out));
    EXPECT_FALSE(array.Get(3, static_cast<void*>(nullptr)));
    // GetAllData returns the slot count 10 and leaves 10 × 4 = 40 bytes, so, unlike Get, it does
    // not keep the 8 bytes already in the block.
    EXPECT_EQ(array.GetAllData(&block), 10);
    EXPECT_EQ(block.Size(), 40);
}

TEST(CmnArray, SetDataListAndSearch) {
    CCmnDataArray<int> array;
    const int values[] = {5, 6, 7};
    // A count of 0 is refused.
    EXPECT_FALSE(array.SetDataList(0, values));
    ASSERT_TRUE(array.SetDataList(3, values));
    EXPECT_EQ(array.Data(1), 6);
    EXPECT_EQ(array.Data(99), 0) << "absent positions read as zero";
    // The matcher receives each element and the caller's pointer; the value 7 sits at index 2.
    EXPECT_EQ(array.Search([](const int* v, void* want) { return *v == *static_cast<int*>(want); },
                           const_cast<int*>(&values[2])),
              2);
}

TEST(CmnArray, ExceptionInCallbackFailsTheOperationAndReleasesTheLock) {
    CCmnDataArray<int> array(3);
    // Search catches the throwing callback and answers -1; Set on another thread then has to take
    // the lock, which would hang had the lock stayed held.
    EXPECT_EQ(array.Search([](const int*, void*) -> bool { throw std::runtime_error("boom"); }, nullptr), -1);
    std::thread other([&] { EXPECT_TRUE(array.Set(0, 1)); });
    other.join();
}

TEST(CmnNoArray, KeysOrderAndSlotReuse) {
    CCmnNoDataArray<int> array;
    EXPECT_FALSE(array.Set(CMN_INVALID_NO, 1));
    ASSERT_TRUE(array.Set(7, 70));
    ASSERT_TRUE(array.Set(-3, -30));
    ASSERT_TRUE(array.Set(100, 1000));
    // Keys are reported in ascending order whatever the insertion order; true reverses it.
    EXPECT_EQ(Keys(array, false), (std::vector<int>{-3, 7, 100}));
    EXPECT_EQ(Keys(array, true), (std::vector<int>{100, 7, -3}));
    // The slot pointer is kept to show that removal zeroes this slot and that a later key reuses
    // it.
    int* slotOf7 = array.DataPtr(7);
    ASSERT_TRUE(array.Remove(7));
    EXPECT_EQ(*slotOf7, 0) << "removal clears the slot";
    EXPECT_FALSE(array.Remove(7));
    ASSERT_TRUE(array.Set(55, 5));
    EXPECT_EQ(array.DataPtr(55), slotOf7) << "the lowest free slot serves the next key";
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.Data(55), 5);
    // An absent key reads as 0 and is not reported present.
    EXPECT_EQ(array.Data(8), 0);
    EXPECT_FALSE(array.CheckData(8));
    // Even with the create flag the invalid key gets no slot.
    EXPECT_EQ(array.DataPtr(CMN_INVALID_NO, true), nullptr);
}

TEST(CmnNoArray, GetNoListReportsCountWhenBufferIsShort) {
    CCmnNoDataArray<int> array;
    for (int k : {3, 1, 2})
        array.Set(k, k);
    int out[2] = {-1, -1};
    // With room for 2 of 3 keys nothing is written, and the return value 3 tells the size needed.
    EXPECT_EQ(array.GetNoList(out, 2, false), 3);
    EXPECT_EQ(out[0], -1);
    int all[3];
    EXPECT_EQ(array.GetNoList(all, 3, true), 3);
    EXPECT_EQ(all[0], 3);
    EXPECT_EQ(all[2], 1);
}

TEST(CmnNoArray, RemoveIfTakesOnlyTheFirstMatchInOrder) {
    CCmnNoDataArray<int> array;
    for (int k : {1, 2, 3, 4})
        array.Set(k, k % 2);
    auto odd = [](const int* v, void*) { return *v == 1; };
    // Keys 1..4 hold 1, 0, 1, 0, so odd matches keys 1 and 3. True scans from the highest key and
    // removes 3, false from the lowest and removes 1, after which no odd value is left.
    ASSERT_TRUE(array.RemoveIf(odd, nullptr, true));
    EXPECT_EQ(Keys(array, false), (std::vector<int>{1, 2, 4}));
    ASSERT_TRUE(array.RemoveIf(odd, nullptr, false));
    EXPECT_EQ(Keys(array, false), (std::vector<int>{2, 4}));
    EXPECT_FALSE(array.RemoveIf(odd, nullptr, false));
}

TEST(CmnNoArray, VisitsSkipKeysRemovedByTheCallback) {
    CCmnNoDataArray<int> array;
    for (int k : {1, 2, 3})
        array.Set(k, k);
    struct Ctx {
        CCmnNoDataArray<int>* array;
        std::vector<int> seen;
    } ctx{&array, {}};
    // While visiting key 1 the callback removes key 2; the pass skips it, and the return value
    // counts only the 2 calls made.
    const int calls = array.DoForAll(
        [](int no, int*, const void* u) {
            auto* c = static_cast<Ctx*>(const_cast<void*>(u));
            c->seen.push_back(no);
            if (no == 1) c->array->Remove(2);
        },
        &ctx, false);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ctx.seen, (std::vector<int>{1, 3}));
}

TEST(CmnNoArray, ManyKeysStayConsistent) {
    CCmnNoDataArray<int> array;
    // The keys step by 7 from -50000, spreading negative and positive keys over 20000 slots.
    for (int k = 0; k < 20000; ++k)
        ASSERT_TRUE(array.Set(k * 7 - 50000, k));
    for (int k = 0; k < 20000; k += 2)
        ASSERT_TRUE(array.Remove(k * 7 - 50000));
    EXPECT_EQ(array.Count(), 10000);
    // Removing half the keys keeps capacity at 20000, and the 10000 new keys then fill the freed
    // slots without growth.
    EXPECT_EQ(array.GetMax(), 20000);
    for (int k = 1; k < 20000; k += 2)
        ASSERT_EQ(array.Data(k * 7 - 50000), k);
    for (int k = 0; k < 10000; ++k)
        ASSERT_TRUE(array.Set(1000000 + k, k));
    EXPECT_EQ(array.GetMax(), 20000) << "freed slots are reused before the array grows";
}

TEST(CmnNoList, LinkingMovingAndNeighbours) {
    CCmnNoDataList<int> list;
    const int a = 1, b = 2, c = 3, d = 4;
    ASSERT_TRUE(list.Push_Back(5, &a));
    ASSERT_TRUE(list.Push_Back(9, &b));
    ASSERT_TRUE(list.Push_Front(2, &c));
    EXPECT_EQ(ListKeys(list), (std::vector<int>{2, 5, 9}));
    // Pushing key 5 again moves it to the back with the new value instead of adding a second
    // entry.
    ASSERT_TRUE(list.Push_Back(5, &d));
    EXPECT_EQ(ListKeys(list), (std::vector<int>{2, 9, 5}));
    EXPECT_EQ(ListKeys(list, true), (std::vector<int>{5, 9, 2}));
    int out = 0;
    // Next yields the key after 9 and copies that entry's value, d.
    EXPECT_EQ(list.Next(9, &out), 5);
    EXPECT_EQ(out, d);
    // The first key has no predecessor, and an unknown key has no successor; both answer
    // CMN_INVALID_NO.
    EXPECT_EQ(list.Before(2, &out), CMN_INVALID_NO);
    EXPECT_EQ(list.Next(77, &out), CMN_INVALID_NO);
    EXPECT_FALSE(list.Push_Back(CMN_INVALID_NO, &a));
    EXPECT_FALSE(list.Push_Back(3, nullptr));

    ASSERT_TRUE(list.Remove(9));
    EXPECT_EQ(ListKeys(list), (std::vector<int>{2, 5}));
    EXPECT_EQ(list.First(&out), 2);
    EXPECT_EQ(out, c);
    EXPECT_EQ(list.Last(&out), 5);
    ASSERT_TRUE(list.Pop_Back(&out));
    ASSERT_TRUE(list.Pop_Front(&out));
    EXPECT_FALSE(list.Pop_Front(&out));
    // Once the list is empty, First and Last both answer CMN_INVALID_NO.
    EXPECT_EQ(list.First(), CMN_INVALID_NO);
    EXPECT_EQ(list.Last(), CMN_INVALID_NO);
}

TEST(CmnNoList, SearchVisitAndRemoveIfFollowListOrder) {
    CCmnNoDataList<int> list;
    const int values[] = {10, 20, 30};
    list.Push_Back(3, &values[0]);
    list.Push_Back(1, &values[1]);
    list.Push_Back(2, &values[2]);
    auto big = [](const int* v, void*) { return *v >= 20; };
    // Scanning from the front, key 3 holds 10, so key 1 (20) matches first; from the back, key 2
    // (30) matches first, and that is the entry RemoveIf takes.
    EXPECT_EQ(list.Search(big, nullptr, false), 1);
    EXPECT_EQ(list.Search(big, nullptr, true), 2);
    ASSERT_TRUE(list.RemoveIf(big, nullptr, true));
    EXPECT_EQ(ListKeys(list), (std::vector<int>{3, 1}));
    CCmnDataElements<int> all;
    // True gathers the values from the back: 20, then 10.
    EXPECT_EQ(list.GetAllData(&all, true), 2);
    EXPECT_EQ(*all.Item(0), 20);
    EXPECT_EQ(*all.Item(1), 10);
}

TEST(CmnList, AutomaticKeysRestartWhenDrained) {
    CCmnDataList<int> list;
    const int v = 7;
    EXPECT_EQ(list.Push_Back(&v), 1);
    EXPECT_EQ(list.Push_Back(&v), 2);
    // Keys count up 1, 2, 3 whichever end receives the entry.
    EXPECT_EQ(list.Push_Front(&v), 3);
    EXPECT_EQ(ListKeys(list), (std::vector<int>{3, 1, 2}));
    int out;
    while (list.Pop_Front(&out)) {
    }
    // Emptying the list, by popping or by Remove, restarts numbering at 1.
    EXPECT_EQ(list.Push_Back(&v), 1);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.Push_Back(&v), 1);
}

TEST(CmnCycleList, DropsOldestWhenFull) {
    // A capacity of 3 makes the fourth push drop the oldest entry, A; Peek reads the oldest
    // remaining one without removing it.
    CCmnCycleDataList<char> queue(3);
    for (char ch : {'A', 'B', 'C', 'D'})
        ASSERT_TRUE(queue.Push(&ch));
    EXPECT_EQ(queue.Count(), 3);
    char out = 0;
    ASSERT_TRUE(queue.Peek(&out));
    EXPECT_EQ(out, 'B');
    std::string rest;
    while (queue.Pop(&out))
        rest += out;
    EXPECT_EQ(rest, "BCD");
    EXPECT_FALSE(queue.Peek(&out));

    // Capacity 0 means no bound: all 50 pushes are kept.
    CCmnCycleDataList<int> unbounded(0);
    for (int i = 0; i < 50; ++i)
        unbounded.Push(&i);
    EXPECT_EQ(unbounded.Count(), 50);
}

TEST(CmnStack, LastInFirstOut) {
    CCmnDataStack<char> stack;
    const char a = 'A', b = 'B';
    char out = 0;
    EXPECT_FALSE(stack.Peek(&out));
    stack.Push(&a);
    stack.Push(&b);
    ASSERT_TRUE(stack.Peek(&out));
    EXPECT_EQ(out, 'B');
    // Indexes count from the bottom (A = 0, B = 1); with false the scan starts at the top, so an
    // always-true matcher returns B's index 1.
    EXPECT_EQ(stack.Search([](const char* c, void*) { return *c == 'A'; }, nullptr, true), 0);
    EXPECT_EQ(stack.Search([](const char* c, void*) { return true; }, nullptr, false), 1);
    CCmnDataElements<char> all;
    // False lists from the top, so B comes first.
    EXPECT_EQ(stack.GetAllData(&all, false), 2);
    EXPECT_EQ(*all.Item(0), 'B');
    ASSERT_TRUE(stack.Pop(&out));
    ASSERT_TRUE(stack.Pop(&out));
    EXPECT_EQ(out, 'A');
    EXPECT_FALSE(stack.Pop(&out));
    EXPECT_EQ(stack.Count(), 0);
}

TEST(CmnGroup, BoundedMembership) {
    CCmnGroup group;
    group.SetMax(2);
    EXPECT_TRUE(group.Add(8));
    EXPECT_TRUE(group.Add(4));
    EXPECT_FALSE(group.Add(9));
    // A full group refuses every Add, including one for a member it already holds.
    EXPECT_FALSE(group.Add(4)) << "a full group refuses even a member";
    const int* members = group.GetNoList();
    ASSERT_NE(members, nullptr);
    // GetNoList lists members in ascending order, not in insertion order.
    EXPECT_EQ(members[0], 4);
    EXPECT_EQ(members[1], 8);

    CCmnGroup three;
    three.SetMax(3);
    EXPECT_TRUE(three.Add(4));
    // With room left, adding an existing member succeeds but counts it only once.
    EXPECT_TRUE(three.Add(4));
    EXPECT_EQ(three.Count(), 1);
    three.RemoveAll();
    // An empty group yields a null list.
    EXPECT_EQ(three.GetNoList(), nullptr);
}

// Counts constructions minus destructions, so the tests can see when the arrays create and destroy
// objects.
struct Counted {
    static int alive;
    int value = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(CmnObjArrays, OwnTheirObjects) {
    {
        CCmnObjArray<Counted> objects(5);
        // 5 requested slots round up to 10 constructed objects, and growing to index 12 constructs
        // 10 more.
        EXPECT_EQ(Counted::alive, 10);
        ASSERT_NE(objects.Data(0), nullptr);
        objects.Data(12, true);
        EXPECT_EQ(Counted::alive, 20);
    }
    // Destroying the array destroyed every object it had created.
    EXPECT_EQ(Counted::alive, 0);
    {
        CCmnNoObjArray<Counted> keyed;
        Counted* first = keyed.Data(42, true);
        ASSERT_NE(first, nullptr);
        first->value = 9;
        // Without the create flag an unused key yields null.
        EXPECT_EQ(keyed.Data(43), nullptr);
        ASSERT_TRUE(keyed.Remove(42));
        EXPECT_EQ(keyed.Data(42), nullptr);
        EXPECT_EQ(keyed.Data(7, true), first) << "the released object serves the next key";
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(CmnNoPtrArray, RemoveReturnsThePointer) {
    struct Recorder : CCmnNoPtrArray<int> {
        std::vector<int> removed;
        // The hook fires once for each entry removed, by Remove or RemoveAll. The second Remove(1)
        // finds nothing and calls no hook, so exactly keys 1 and 2 are recorded.
        void OnRemovePtr(int no, int* p) override { removed.push_back(no); }
    } ptrs;
    int a = 1, b = 2;
    ptrs.Set(1, &a);
    ptrs.Set(2, &b);
    EXPECT_EQ(ptrs.Data(2), &b);
    EXPECT_EQ(ptrs.Remove(1), &a);
    EXPECT_EQ(ptrs.Remove(1), nullptr);
    ptrs.RemoveAll();
    EXPECT_EQ(ptrs.removed, (std::vector<int>{1, 2}));
    EXPECT_EQ(ptrs.Count(), 0);
}

}  // namespace
