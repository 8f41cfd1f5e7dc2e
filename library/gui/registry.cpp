// The window registry: which object owns which platform window. A registered object belongs
// to the registry; when its window is destroyed it moves to the removed list and is deleted
// once the message that destroyed it has been dispatched, so it stays valid while its own
// handlers are still running.

#include "gui/window.h"

#include <new>

namespace
{

constexpr int BUCKETS = 256;

WINDOWNODE *Buckets[BUCKETS];
WINDOWNODE *RemovedList;

WINDOWNODE *&Bucket(HWND handle)
{
    return Buckets[reinterpret_cast<uintptr_t>(handle) & 0xFF];
}

// The link that points at the first node of the chain that holds handle, or null.
WINDOWNODE **FindLink(HWND handle)
{
    for (WINDOWNODE **link = &Bucket(handle); *link; link = &(*link)->next)
        if ((*link)->window && (*link)->handle == handle)
            return link;
    return nullptr;
}

void Append(WINDOWNODE *&chain, WINDOWNODE *node)
{
    WINDOWNODE **link = &chain;
    while (*link)
        link = &(*link)->next;
    *link = node;
}

} // namespace

WINDOWNODE::~WINDOWNODE()
{
    delete window;
    window = nullptr;
    // The rest of the chain goes node by node, so a long chain does not recurse deeply.
    while (WINDOWNODE *node = next) {
        next = node->next;
        node->next = nullptr;
        delete node;
    }
}

void InitWinHashTable()
{
    for (WINDOWNODE *&bucket : Buckets)
        bucket = nullptr;
    RemovedList = nullptr;
}

void AddWindow(GUIWINDOW *window, HWND handle)
{
    WINDOWNODE *node = new (std::nothrow) WINDOWNODE;
    if (!node)
        return;
    node->window = window;
    node->handle = handle;
    Append(Bucket(handle), node);
}

GUIWINDOW *FindWindow(HWND handle)
{
    WINDOWNODE **link = FindLink(handle);
    return link ? (*link)->window : nullptr;
}

void DiscardWindow(HWND handle)
{
    WINDOWNODE **link = FindLink(handle);
    if (!link)
        return;
    WINDOWNODE *node = *link;
    *link = node->next;
    node->next = nullptr;
    Append(RemovedList, node);
}

void ClearRemovedList()
{
    // Deleting a window object may run code that discards further windows: take the list
    // off first.
    while (WINDOWNODE *list = RemovedList) {
        RemovedList = nullptr;
        delete list;
    }
}

void DeInitWinHashTable()
{
    for (WINDOWNODE *&bucket : Buckets) {
        WINDOWNODE *chain = bucket;
        bucket = nullptr;
        delete chain;
    }
    ClearRemovedList();
}
