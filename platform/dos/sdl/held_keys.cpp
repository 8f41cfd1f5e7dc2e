#include "platform/dos/sdl/held_keys.h"

namespace pc::detail
{

void HeldKeys::SendDue(int frames, bool idle, const Sender &send)
{
    while (!queue_.empty()) {
        const Bytes b = queue_.front();
        // Counted from when the press went, not from when the release came: a press that
        // waited in the queue must still be seen.
        auto pressed = pressFrame_.find(b.key);
        if (!idle && !b.down && pressed != pressFrame_.end() && frames < pressed->second + 2)
            return;
        queue_.pop_front();
        int had = send(b);
        if (b.down)
            pressFrame_[b.key] = had;
        else
            pressFrame_.erase(b.key);
    }
}

} // namespace pc::detail
