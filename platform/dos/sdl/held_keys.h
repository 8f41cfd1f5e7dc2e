// Host key presses and releases on their way to the keyboard. A program polls its key table
// once a frame, so a key is held down until a whole frame has ended after its press: its
// release waits for the second frame end after the handler had the press (the key scripts'
// one-frame rule). Bytes keep the host's order, so whatever follows a held release waits
// behind it, and a press that waited is held down as long in its turn.

#pragma once

#include "platform/dos/pc.h"

#include <deque>
#include <functional>
#include <map>

namespace pc::detail
{

class HeldKeys
{
public:
    struct Bytes {
        const Key *key;
        bool down;
    };
    // Sends one key's bytes; for a press, gives the frame count once the handler has it.
    using Sender = std::function<int(const Bytes &)>;

    void Push(const Key &key, bool down) { queue_.push_back({&key, down}); }
    // Sends, in order, whatever is due at this frame count; everything when idle (a program
    // that ends no frames has nothing to miss).
    void SendDue(int frames, bool idle, const Sender &send);
    bool Empty() const { return queue_.empty(); }

private:
    std::deque<Bytes> queue_;
    std::map<const Key *, int> pressFrame_; // keys down, by the frame count of their press
};

} // namespace pc::detail
