// The window's hold on host keys: a program that polls its key table once a frame sees every
// key down for at least one poll, in the order they were pressed, however closely the host's
// presses and releases follow one another.

#include "platform/dos/sdl/held_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using pc::detail::HeldKeys;

namespace
{

struct Step {
    int frame; // the frame during which the host has the event
    char key;
    bool down;
};

struct Seen {
    std::string pressOrder;        // keys as their presses reached the handler
    std::map<char, int> polledDown; // polls that found the key down
    std::string downAtEnd;
};

// Plays the host's events against a program that polls at the end of each frame; the window
// looks for due bytes at each host event and between them.
Seen Play(const std::vector<Step> &steps, bool idle = false)
{
    std::map<const pc::Key *, char> names;
    std::map<char, const pc::Key *> keys;
    for (char c : std::string("SNTF")) {
        keys[c] = pc::FindKey(std::string(1, c));
        names[keys[c]] = c;
    }
    HeldKeys held;
    Seen seen;
    std::map<char, bool> down;
    int frame = 0;
    auto send = [&](const HeldKeys::Bytes &b) {
        char c = names.at(b.key);
        if (b.down && !down[c])
            seen.pressOrder += c;
        down[c] = b.down;
        return frame;
    };
    for (frame = 0; frame < 10; ++frame) {
        for (const Step &s : steps)
            if (s.frame == frame) {
                held.Push(*keys.at(s.key), s.down);
                held.SendDue(frame, idle, send);
            }
        held.SendDue(frame, idle, send);
        for (auto [c, d] : down)
            seen.polledDown[c] += d;
    }
    for (auto [c, d] : down)
        if (d)
            seen.downAtEnd += c;
    return seen;
}

TEST(HeldKeys, EveryKeyIsSeenDownInTheOrderOfItsPress)
{
    struct Case {
        const char *what;
        std::vector<Step> steps;
        const char *order;
    };
    const Case cases[] = {
        {"two taps within one frame", {{0, 'S', true}, {0, 'S', false}, {0, 'N', true}, {0, 'N', false}}, "SN"},
        {"three taps within one frame",
         {{0, 'T', true}, {0, 'T', false}, {0, 'N', true}, {0, 'N', false}, {0, 'F', true}, {0, 'F', false}},
         "TNF"},
        {"taps a frame apart", {{0, 'S', true}, {0, 'S', false}, {1, 'F', true}, {1, 'F', false}}, "SF"},
        {"overlapping presses", {{0, 'S', true}, {0, 'N', true}, {0, 'S', false}, {0, 'N', false}}, "SN"},
        {"a tap while another key is held", {{0, 'S', true}, {1, 'N', true}, {1, 'N', false}, {4, 'S', false}}, "SN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen = Play(c.steps);
        EXPECT_EQ(seen.pressOrder, c.order);
        for (char k : std::string(c.order))
            EXPECT_GE(seen.polledDown[k], 1) << k;
        EXPECT_EQ(seen.downAtEnd, "");
    }
}

TEST(HeldKeys, AKeyHeldDownIsReleasedWhenItsHostKeyIs)
{
    // Down for four frames on the host: no longer for the program.
    Seen seen = Play({{0, 'S', true}, {4, 'S', false}});
    EXPECT_EQ(seen.polledDown['S'], 4);
}

TEST(HeldKeys, AProgramThatEndsNoFramesGetsEveryByteAtOnce)
{
    Seen seen = Play({{0, 'S', true}, {0, 'S', false}, {0, 'N', true}, {0, 'N', false}}, true);
    EXPECT_EQ(seen.pressOrder, "SN");
    EXPECT_EQ(seen.downAtEnd, "");
}

} // namespace
