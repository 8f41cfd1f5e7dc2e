#include "platform/dos/sdl/held_keys.h"

#include <set>

namespace pc::detail
{

void HeldKeys::SendDue(int frames, bool idle, const Sender &send)
{
    std::set<const Key *> waiting; // keys with an earlier byte still held
    bool pressWaiting = false;
    for (auto it = queue_.begin(); it != queue_.end();) {
        const Bytes b = *it;
        bool due = idle || !waiting.count(b.key);
        if (due && b.down) {
            due = idle || !pressWaiting;
        } else if (due) {
            auto pressed = pressFrame_.find(b.key);
            due = idle || pressed == pressFrame_.end() || frames >= pressed->second + 2;
        }
        if (!due) {
            waiting.insert(b.key);
            pressWaiting = pressWaiting || b.down;
            ++it;
            continue;
        }
        it = queue_.erase(it);
        int had = send(b);
        if (b.down)
            pressFrame_[b.key] = had;
        else
            pressFrame_.erase(b.key);
    }
}

} // namespace pc::detail
