// Intrusive lists that never own their nodes: the z-ordered child lists of
// the GUI and the 64-bucket hash lists of the file tree.
#pragma once
#include "core/memory.h"
#include "core/types.h"

class List;

class ListNode : public HostObject {
public:
    List *owner = nullptr;
    ListNode *prev = nullptr;
    ListNode *next = nullptr;
    i32 key = 0;  // the node class's own value; the list never reads it
    i32 sortKey = 0;

    ListNode() = default;
    ListNode(const ListNode &) = delete;
    ListNode &operator=(const ListNode &) = delete;
    virtual ~ListNode();
};

class List : public HostObject {
public:
    ListNode *firstNode = nullptr;
    ListNode *lastNode = nullptr;
    u32 count = 0;
    ListNode *backwardCursor = nullptr;
    ListNode *forwardCursor = nullptr;

    List() = default;
    List(const List &) = delete;
    List &operator=(const List &) = delete;
    virtual ~List();

    void clear();
    int remove(ListNode *node);
    // After every node with an equal sort key; moves a linked node.
    void insertSorted(ListNode *node);
    ListNode *at(u32 index) const;
    // Cursor iteration, safe against unlinking the node just returned.
    ListNode *first();
    ListNode *next();
    ListNode *last();
    ListNode *prev();
};

class HashList;

class HashNode : public HostObject {
public:
    HashList *owner = nullptr;
    HashNode *prev = nullptr;
    HashNode *next = nullptr;
    u32 key = 0;
    HashNode *bucketChain = nullptr;

    HashNode() = default;
    HashNode(const HashNode &) = delete;
    HashNode &operator=(const HashNode &) = delete;
    virtual ~HashNode();
};

class HashList : public HostObject {
public:
    static constexpr u32 kBuckets = 64;

    HashNode *firstNode = nullptr;
    HashNode *lastNode = nullptr;
    u32 count = 0;
    HashNode *backwardCursor = nullptr;
    HashNode *forwardCursor = nullptr;
    HashNode *bucketCursor = nullptr;
    HashNode *bucket[kBuckets] = {};

    HashList() = default;
    HashList(const HashList &) = delete;
    HashList &operator=(const HashList &) = delete;
    virtual ~HashList();

    void clear();
    int add(HashNode *node);
    int remove(HashNode *node);
    // Unlinks and deletes (deleting destructor) every node.
    void deleteAll();
    HashNode *at(u32 index) const;
    HashNode *first();
    HashNode *next();
    HashNode *bucketFirst(u32 key);
    HashNode *bucketNext();

private:
    void unlink(HashNode *node);
};
