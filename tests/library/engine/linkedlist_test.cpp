#include "engine/linkedlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Counts the destructions of every copy, so a test can tell how many nodes went.
struct Tracked {
    int id;
    int *destroyed;
    ~Tracked()
    {
        if (destroyed)
            (*destroyed)++;
    }
};

std::vector<int> Forward(LINKEDLIST<int> &list)
{
    std::vector<int> ids;
    for (LISTOBJECT<int> *n = list.GetHead(); n; n = n->next)
        ids.push_back(n->data);
    return ids;
}

std::vector<int> Backward(LINKEDLIST<int> &list)
{
    std::vector<int> ids;
    for (LISTOBJECT<int> *n = list.tail; n; n = n->prev)
        ids.push_back(n->data);
    return ids;
}

} // namespace

TEST(LinkedList, AppendsAtTheTail)
{
    LINKEDLIST<int> list;
    EXPECT_EQ(list.GetNumObjects(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    for (int i = 1; i <= 3; i++)
        ASSERT_EQ(list.AddObject(i), 1);
    EXPECT_EQ(list.GetNumObjects(), 3);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Backward(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.GetHead()->prev, nullptr);
}

TEST(LinkedList, RemovingANodeRelinksItsNeighbours)
{
    struct Case {
        int remove; // position in 1, 2, 3
        std::vector<int> left;
    } cases[] = {{2, {1, 3}}, {1, {2, 3}}, {3, {1, 2}}};
    for (const Case &c : cases) {
        LINKEDLIST<int> list;
        for (int i = 1; i <= 3; i++)
            list.AddObject(i);
        LISTOBJECT<int> *node = list.GetHead();
        for (int i = 1; i < c.remove; i++)
            node = node->next;
        list.RemoveNode(node);
        EXPECT_EQ(list.GetNumObjects(), 2) << c.remove;
        EXPECT_EQ(Forward(list), c.left) << c.remove;
        std::vector<int> back(c.left.rbegin(), c.left.rend());
        EXPECT_EQ(Backward(list), back) << c.remove;
        EXPECT_EQ(list.GetHead()->prev, nullptr);
        EXPECT_EQ(list.tail->next, nullptr);
    }

    LINKEDLIST<int> one;
    one.AddObject(7);
    one.RemoveNode(one.GetHead());
    EXPECT_EQ(one.GetHead(), nullptr);
    EXPECT_EQ(one.tail, nullptr);
    EXPECT_EQ(one.GetNumObjects(), 0);
    one.RemoveNode(nullptr);
    EXPECT_EQ(one.GetNumObjects(), 0);
}

TEST(LinkedList, DiscardedNodeSurvivesAlone)
{
    int destroyed = 0;
    LISTOBJECT<Tracked> *kept;
    {
        LINKEDLIST<Tracked> list;
        for (int i = 0; i < 3; i++)
            list.AddObject(Tracked{i, nullptr});
        for (LISTOBJECT<Tracked> *n = list.GetHead(); n; n = n->next)
            n->data.destroyed = &destroyed;
        kept = list.GetHead()->next;
        list.DiscardNode(kept);
        EXPECT_EQ(kept->prev, nullptr);
        EXPECT_EQ(kept->next, nullptr);
        EXPECT_EQ(list.GetNumObjects(), 2);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(kept->data.id, 1);
    delete kept;
    EXPECT_EQ(destroyed, 3);
}

TEST(LinkedList, DestroyingDestroysEveryNodeOnce)
{
    int destroyed = 0;
    {
        LINKEDLIST<Tracked> list;
        for (int i = 0; i < 5; i++)
            list.AddObject(Tracked{i, nullptr});
        for (LISTOBJECT<Tracked> *n = list.GetHead(); n; n = n->next)
            n->data.destroyed = &destroyed;
    }
    EXPECT_EQ(destroyed, 5);

    // A bare chain goes with its first node, however long it is.
    destroyed = 0;
    LISTOBJECT<Tracked> *first = new LISTOBJECT<Tracked>(Tracked{0, &destroyed});
    LISTOBJECT<Tracked> *last = first;
    const int length = 200000;
    for (int i = 1; i < length; i++) {
        last->next = new LISTOBJECT<Tracked>(Tracked{i, &destroyed});
        last->next->prev = last;
        last = last->next;
    }
    destroyed = 0; // the temporaries copied into the nodes counted too
    delete first;
    EXPECT_EQ(destroyed, length);
}
