#pragma once

#include <cstdint>
#include <new>

#include "system/root.h"

// A container that counts its elements.
class ADST : public MYOBJECT
{
public:
    int GetNumObjects() { return numObjects; }

protected:
    int32_t numObjects = 0;
};

// Something a container can hold.
class DATAOBJECT : public MYOBJECT
{
};

// A node of a LINKEDLIST, holding its element by value. Destroying a node destroys the
// rest of the chain after it; the list unlinks a node before it destroys it.
template <class T> class LISTOBJECT : public DATAOBJECT
{
public:
    LISTOBJECT *prev = nullptr;
    LISTOBJECT *next = nullptr;
    T data;

    explicit LISTOBJECT(const T &element) : data(element) {}
    ~LISTOBJECT() override
    {
        // One node at a time, so that a long chain does not recurse as deep as it is long.
        LISTOBJECT *node = next;
        next = nullptr;
        while (node) {
            LISTOBJECT *after = node->next;
            node->next = nullptr;
            delete node;
            node = after;
        }
    }

private:
    LISTOBJECT(const LISTOBJECT &) = delete;
    LISTOBJECT &operator=(const LISTOBJECT &) = delete;
};

// Doubly linked list owning its nodes.
template <class T> class LINKEDLIST : public ADST
{
public:
    LISTOBJECT<T> *head = nullptr;
    LISTOBJECT<T> *tail = nullptr;

    LINKEDLIST() = default;
    ~LINKEDLIST() override
    {
        while (head)
            RemoveNode(head);
        head = tail = nullptr;
    }

    // Appends a copy of element; 0 (list unchanged) when no node can be allocated.
    int AddObject(T element)
    {
        LISTOBJECT<T> *node = new (std::nothrow) LISTOBJECT<T>(element);
        if (!node)
            return 0;
        if (!head) {
            head = tail = node;
            numObjects = 1;
        } else {
            tail->next = node;
            node->prev = tail;
            tail = node;
            numObjects++;
        }
        return 1;
    }

    LISTOBJECT<T> *GetHead() { return head; }

    // Unlinks node without destroying it.
    void DiscardNode(LISTOBJECT<T> *node)
    {
        if (!node)
            return;
        if (node->prev) {
            node->prev->next = node->next;
            if (node->next)
                node->next->prev = node->prev;
            else
                tail = node->prev;
        } else {
            head = node->next;
            if (head)
                head->prev = nullptr;
            else
                tail = nullptr;
        }
        node->prev = node->next = nullptr;
        numObjects--;
    }

    void RemoveNode(LISTOBJECT<T> *node)
    {
        if (!node)
            return;
        DiscardNode(node);
        delete node;
    }

private:
    LINKEDLIST(const LINKEDLIST &) = delete;
    LINKEDLIST &operator=(const LINKEDLIST &) = delete;
};
