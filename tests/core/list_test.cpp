// Intrusive list and hash list.
#include <gtest/gtest.h>

#include <vector>

#include "core/list.h"
#include "support/fake_host.h"

namespace {

class ListTest : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override { host.install(); }
    void TearDown() override { EXPECT_EQ(host.liveBlocks, 0); }
};

// Only the forward links are followed here; expectConsistent checks the backward ones.
std::vector<int> sortKeys(List &list) {
    std::vector<int> keys;
    for (ListNode *n = list.firstNode; n; n = n->next) keys.push_back(n->sortKey);
    return keys;
}

// Links agree in both directions and with the count.
void expectConsistent(const List &list) {
    u32 n = 0;
    const ListNode *prev = nullptr;
    for (const ListNode *node = list.firstNode; node; node = node->next, ++n) {
        EXPECT_EQ(node->prev, prev);
        EXPECT_EQ(node->owner, &list);
        prev = node;
    }
    // An empty list passes through the same checks: prev is still null, so lastNode must be null
    // and the count 0.
    EXPECT_EQ(list.lastNode, prev);
    EXPECT_EQ(list.count, n);
}

TEST_F(ListTest, InsertSortedKeepsInsertionOrderAmongEqualKeys) {
    ListNode nodes[5];
    int keys[] = {5, 3, 5, 9, 5};
    List list;
    for (int i = 0; i < 5; ++i) {
        nodes[i].sortKey = keys[i];
        // The key holds the index, which tells the three nodes with sort key 5 apart.
        nodes[i].key = i;
        list.insertSorted(&nodes[i]);
    }
    EXPECT_EQ(sortKeys(list), (std::vector<int>{3, 5, 5, 5, 9}));
    std::vector<int> fives;
    for (ListNode *n = list.firstNode; n; n = n->next)
        if (n->sortKey == 5) fives.push_back(n->key);
    EXPECT_EQ(fives, (std::vector<int>{0, 2, 4}));
    expectConsistent(list);

    // Changing the sort key does not move a linked node by itself. The new insert takes the node
    // out of its place after the fives and puts it between 3 and 5.
    nodes[3].sortKey = 4;  // re-insert moves it, the count stays
    list.insertSorted(&nodes[3]);
    EXPECT_EQ(sortKeys(list), (std::vector<int>{3, 4, 5, 5, 5}));
    EXPECT_EQ(list.count, 5u);
    expectConsistent(list);
    EXPECT_EQ(list.at(1), &nodes[3]);
    EXPECT_EQ(list.at(5), nullptr);
}

TEST_F(ListTest, InsertMovesNodeFromAnotherList) {
    ListNode a, b;
    // The lists are declared after the nodes, so they are destroyed first and unlink nodes that
    // still exist.
    List one, two;
    one.insertSorted(&a);
    one.insertSorted(&b);
    two.insertSorted(&a);
    EXPECT_EQ(one.count, 1u);
    EXPECT_EQ(two.count, 1u);
    EXPECT_EQ(a.owner, &two);
    // remove checks the node's owner, so a wrong list neither unlinks it nor changes a count.
    EXPECT_EQ(one.remove(&a), 0);  // belongs to the other list
    EXPECT_EQ(two.count, 1u);
    EXPECT_EQ(one.remove(nullptr), 0);
    expectConsistent(one);
    expectConsistent(two);
}

TEST_F(ListTest, CursorIterationSurvivesUnlinkingTheReturnedNode) {
    ListNode nodes[4];
    List list;
    for (ListNode &n : nodes) list.insertSorted(&n);
    int visited = 0;
    // The loop removes each node before asking for the next, so the list's cursor must not depend
    // on the links of the node it returned.
    for (ListNode *n = list.first(); n; n = list.next()) {
        list.remove(n);
        ++visited;
    }
    EXPECT_EQ(visited, 4);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.firstNode, nullptr);
    for (ListNode &n : nodes) list.insertSorted(&n);
    visited = 0;
    for (ListNode *n = list.last(); n; n = list.prev()) {
        // All sort keys are equal, so the list is in insertion order and the backward walk meets
        // nodes 3, 2, 1, 0.
        EXPECT_EQ(n, &nodes[3 - visited]);
        ++visited;
    }
    EXPECT_EQ(visited, 4);
}

TEST_F(ListTest, DestroyingLinkedNodesKeepsListConsistent) {
    List list;
    ListNode *nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i] = new ListNode();
        ASSERT_NE(nodes[i], nullptr);
        nodes[i]->sortKey = i;
        list.insertSorted(nodes[i]);
    }
    // A node unlinks itself when it is destroyed. Taking the middle, the tail and the only node
    // left covers the different link repairs.
    delete nodes[1];  // middle
    expectConsistent(list);
    EXPECT_EQ(nodes[0]->next, nodes[2]);
    delete nodes[2];  // tail
    expectConsistent(list);
    EXPECT_EQ(list.lastNode, nodes[0]);
    delete nodes[0];
    expectConsistent(list);
    EXPECT_EQ(list.firstNode, nullptr);
}

TEST_F(ListTest, ClearUnlinksWithoutDeleting) {
    ListNode a, b;
    {
        // The inner block ends the list while both nodes are still alive, so their cleared links
        // can be read.
        List list;
        list.insertSorted(&a);
        list.insertSorted(&b);
    }  // the list's destructor unlinks
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(b.prev, nullptr);
}

TEST_F(ListTest, HashBucketsChainNewestFirst) {
    HashNode one, sixtyFive, two;
    one.key = 1;
    // 1 and 65 differ by 64 and share a bucket, while 2 falls into another.
    sixtyFive.key = 65;
    two.key = 2;
    HashList list;
    list.add(&one);
    list.add(&two);
    list.add(&sixtyFive);
    EXPECT_EQ(list.count, 3u);
    // Asking for key 1 returns the node with key 65: the bucket is found by the key but its nodes
    // are not compared with it, so the caller has to check each one.
    EXPECT_EQ(list.bucketFirst(1), &sixtyFive);
    EXPECT_EQ(list.bucketNext(), &one);
    EXPECT_EQ(list.bucketNext(), nullptr);
    EXPECT_EQ(list.at(1), &two);  // list order is insertion order

    EXPECT_EQ(list.remove(&sixtyFive), 1);
    EXPECT_EQ(list.bucketFirst(65), &one);
    EXPECT_EQ(sixtyFive.owner, nullptr);
    EXPECT_EQ(list.remove(&sixtyFive), 0);
    EXPECT_EQ(list.count, 2u);
}

TEST_F(ListTest, HashNodeMovesBetweenListsAndDeleteAll) {
    HashList a, b;
    HashNode *n1 = new HashNode();
    HashNode *n2 = new HashNode();
    n1->key = 3;
    n2->key = 67;
    a.add(n1);
    a.add(n2);
    // Adding the node to b must also take it out of a's bucket chain, not only out of its count.
    // Keys 3 and 67 share a bucket, so a leftover would show up behind n2.
    b.add(n1);
    EXPECT_EQ(a.count, 1u);
    EXPECT_EQ(a.bucketFirst(3), n2);
    EXPECT_EQ(a.bucketNext(), nullptr);
    EXPECT_EQ(b.bucketFirst(3), n1);
    delete n2;  // unlinks itself
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.bucketFirst(3), nullptr);
    // This frees n1, so the test must not delete it. n2 was deleted above, and each node is freed
    // once.
    b.deleteAll();
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(b.firstNode, nullptr);
}

}  // namespace
