// The key script of PC_KEYS: whitespace-separated steps, each starting when the one before
// it ends, timed in frames.
//   KEY        press the key, release it one frame later
//   KEY*N      hold it for N frames
//   A+B*N      press several in order, hold them N frames, release them in reverse order
//   ~N         let N frames pass
// The bytes due at a frame are sent when the frame ends; the frame's end waits until the
// handler has taken them, so the same script meets the same frames on every run.

#include "platform/dos/machine.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace pc::detail
{
namespace
{

struct Event {
    int frame;
    std::vector<uint8_t> bytes;
};

struct Script {
    std::mutex mutex;
    std::vector<Event> events;
    size_t next = 0;
};

Script &TheScript()
{
    static Script *script = new Script;
    return *script;
}

bool Count(const std::string &text, int low, int &out)
{
    if (text.empty() || text.size() > 6)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    out = std::stoi(text);
    return out >= low;
}

} // namespace

bool LoadScript(const std::string &text, std::string &error)
{
    std::vector<Event> events;
    std::istringstream steps(text);
    std::string step;
    int frame = 0;
    while (steps >> step) {
        if (step[0] == '~') {
            int n;
            if (!Count(step.substr(1), 0, n)) {
                error = "bad frame count in '" + step + "'";
                return false;
            }
            frame += n;
            continue;
        }
        std::string names = step;
        int hold = 1;
        if (size_t star = step.find('*'); star != std::string::npos) {
            names = step.substr(0, star);
            if (!Count(step.substr(star + 1), 1, hold)) {
                error = "bad frame count in '" + step + "'";
                return false;
            }
        }
        std::vector<const Key *> keys;
        std::istringstream parts(names);
        std::string name;
        while (std::getline(parts, name, '+')) {
            const Key *key = FindKey(name);
            if (!key) {
                error = "no key '" + name + "' in '" + step + "'";
                return false;
            }
            keys.push_back(key);
        }
        if (keys.empty() || names.back() == '+') {
            error = "no key in '" + step + "'";
            return false;
        }
        Event press{frame, {}}, release{frame + hold, {}};
        for (const Key *k : keys)
            press.bytes.insert(press.bytes.end(), k->make, k->make + k->makeLength);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            release.bytes.insert(release.bytes.end(), (*k)->brk, (*k)->brk + (*k)->breakLength);
        events.push_back(std::move(press));
        events.push_back(std::move(release));
        frame += hold;
    }
    Script &s = TheScript();
    std::lock_guard lock(s.mutex);
    s.events = std::move(events);
    s.next = 0;
    return true;
}

void PlayScript(int frame)
{
    Script &s = TheScript();
    bool sent = false;
    {
        std::lock_guard lock(s.mutex);
        for (; s.next < s.events.size() && s.events[s.next].frame <= frame; ++s.next) {
            if (!s.events[s.next].bytes.empty())
                SendScanCodes(s.events[s.next].bytes);
            sent = true;
        }
    }
    if (sent)
        WaitKeyboard();
}

} // namespace pc::detail
