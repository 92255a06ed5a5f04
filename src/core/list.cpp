/*
 * Links nodes through pointers stored in the nodes themselves, so linking allocates nothing and a
 * node sits in one list at a time. The owner pointer records membership: insertion sets it,
 * removal and clearing null it, and a node's destructor follows it to unlink itself. Inserting a
 * node that is already linked first takes it out of its old list. The hash list threads its nodes
 * twice, on a chain in insertion order and on a bucket chain picked by the low bits of the key.
 */
#include "core/list.h"

ListNode::~ListNode() {
    if (owner) owner->remove(this);
}

List::~List() { clear(); }

void List::clear() {
    ListNode *node = firstNode;
    while (node) {
        ListNode *following = node->next;
        // A null owner keeps the node's later destructor from calling into a list that may be
        // gone.
        node->owner = nullptr;
        node->prev = node->next = nullptr;
        node = following;
    }
    firstNode = lastNode = nullptr;
    count = 0;
    backwardCursor = forwardCursor = nullptr;
}

int List::remove(ListNode *node) {
    // The owner test makes a second removal, or one through the wrong list, return 0 with nothing
    // changed.
    if (!node || node->owner != this) return 0;
    if (node->prev) node->prev->next = node->next;
    else firstNode = node->next;
    if (node->next) node->next->prev = node->prev;
    else lastNode = node->prev;
    node->owner = nullptr;
    node->prev = node->next = nullptr;
    --count;
    return 1;
}

void List::insertSorted(ListNode *node) {
    if (!node) return;
    if (node->owner) node->owner->remove(node);
    i32 k = node->sortKey;
    if (!firstNode) {
        firstNode = lastNode = node;
    } else if (k >= lastNode->sortKey) {
        node->prev = lastNode;
        lastNode->next = node;
        lastNode = node;
    } else if (k < firstNode->sortKey) {
        node->next = firstNode;
        firstNode->prev = node;
        firstNode = node;
    } else {
        // Here first key <= k < last key, so the scan passes the head and ends at the tail at the
        // latest, which makes after->prev non-null. With keys 1, 3, 3, 5, a new 3 stops at 5 and
        // lands behind both equals.
        ListNode *after = firstNode;
        while (after->sortKey <= k) after = after->next;  // stops before the tail
        node->prev = after->prev;
        node->next = after;
        after->prev->next = node;
        after->prev = node;
    }
    node->owner = this;
    ++count;
}

ListNode *List::at(u32 index) const {
    ListNode *node = firstNode;
    while (node && index--) node = node->next;
    return node;
}

ListNode *List::first() {
    backwardCursor = nullptr;
    // The successor is fetched now, so the walk goes on even if the caller unlinks the returned
    // node.
    forwardCursor = firstNode ? firstNode->next : nullptr;
    return firstNode;
}

ListNode *List::next() {
    ListNode *node = forwardCursor;
    forwardCursor = node ? node->next : nullptr;
    return node;
}

ListNode *List::last() {
    forwardCursor = nullptr;
    backwardCursor = lastNode ? lastNode->prev : nullptr;
    return lastNode;
}

ListNode *List::prev() {
    ListNode *node = backwardCursor;
    backwardCursor = node ? node->prev : nullptr;
    return node;
}

HashNode::~HashNode() {
    if (owner) owner->remove(this);
}

HashList::~HashList() { clear(); }

void HashList::clear() {
    HashNode *node = firstNode;
    while (node) {
        HashNode *following = node->next;
        node->owner = nullptr;
        node->prev = node->next = nullptr;
        node->bucketChain = nullptr;
        node = following;
    }
    firstNode = lastNode = nullptr;
    count = 0;
    backwardCursor = forwardCursor = bucketCursor = nullptr;
    for (HashNode *&head : bucket) head = nullptr;
}

void HashList::unlink(HashNode *node) {
    if (node->prev) node->prev->next = node->next;
    else firstNode = node->next;
    if (node->next) node->next->prev = node->prev;
    else lastNode = node->prev;
    // link addresses the pointer that leads to the node, so a bucket head and a later entry are
    // removed by the same write.
    HashNode **link = &bucket[node->key & (kBuckets - 1)];
    while (*link && *link != node) link = &(*link)->bucketChain;
    // A key changed while linked leaves the node in another bucket.
    for (u32 b = 0; !*link && b < kBuckets; ++b) {
        link = &bucket[b];
        while (*link && *link != node) link = &(*link)->bucketChain;
    }
    if (*link) *link = node->bucketChain;
    // bucketNext reads the current node's chain, so unlinking that node ends the bucket walk.
    if (bucketCursor == node) bucketCursor = nullptr;
    node->owner = nullptr;
    node->prev = node->next = nullptr;
    node->bucketChain = nullptr;
    --count;
}

int HashList::add(HashNode *node) {
    if (!node) return 0;
    if (node->owner) node->owner->remove(node);
    node->prev = lastNode;
    node->next = nullptr;
    if (lastNode) lastNode->next = node;
    else firstNode = node;
    lastNode = node;
    ++count;
    node->owner = this;
    HashNode *&head = bucket[node->key & (kBuckets - 1)];
    node->bucketChain = head;
    head = node;
    return 1;
}

int HashList::remove(HashNode *node) {
    if (!node || node->owner != this) return 0;
    unlink(node);
    return 1;
}

void HashList::deleteAll() {
    while (firstNode) {
        HashNode *node = firstNode;
        // Unlinking first nulls the owner, so the destructor does not remove the node again.
        unlink(node);
        delete node;
    }
}

HashNode *HashList::at(u32 index) const {
    HashNode *node = firstNode;
    while (node && index--) node = node->next;
    return node;
}

HashNode *HashList::first() {
    backwardCursor = nullptr;
    forwardCursor = firstNode ? firstNode->next : nullptr;
    return firstNode;
}

HashNode *HashList::next() {
    HashNode *node = forwardCursor;
    forwardCursor = node ? node->next : nullptr;
    return node;
}

// Different keys can share a bucket (6 and 70 both give 6), so the caller has to compare keys.
HashNode *HashList::bucketFirst(u32 key) {
    bucketCursor = bucket[key & (kBuckets - 1)];
    return bucketCursor;
}

HashNode *HashList::bucketNext() {
    if (bucketCursor) bucketCursor = bucketCursor->bucketChain;
    return bucketCursor;
}
