// The headless back end: no windows on a screen. A script (WIN_SCRIPT, WIN_SCRIPT_FILE or
// SetScript) plays the person in front of the program; time is virtual and passes only when
// the script lets it, so the same script gives the same run.
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/win32/core.h"
#include "platform/win32/host.h"

namespace w32
{

namespace
{

struct Command {
    int line = 0;
    std::vector<std::string> words;
};

std::vector<Command> Parse(const std::string &text, int &errors)
{
    std::vector<Command> out;
    Command cur;
    int line = 1;
    std::string word;
    bool inWord = false, quoted = false, comment = false;
    auto endWord = [&]() {
        if (inWord)
            cur.words.push_back(word);
        word.clear();
        inWord = false;
    };
    auto endCommand = [&]() {
        endWord();
        if (!cur.words.empty()) {
            cur.line = line;
            out.push_back(cur);
        }
        cur = Command{};
    };
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : '\n';
        if (comment) {
            if (c == '\n') {
                comment = false;
                endCommand();
                line++;
            }
            continue;
        }
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word += text[++i];
            else if (c == '\n') {
                fprintf(stderr, "win32 script: line %d: unterminated quote\n", line);
                errors++;
                quoted = false;
                endCommand();
                line++;
            } else
                word += c;
            continue;
        }
        if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == '#' && !inWord) {
            comment = true;
        } else if (c == '\n' || c == ';') {
            endCommand();
            if (c == '\n')
                line++;
        } else if (isspace((unsigned char)c)) {
            endWord();
        } else {
            word += c;
            inWord = true;
        }
    }
    return out;
}

bool ParseInt(const std::string &s, long *v)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    *v = strtol(s.c_str(), &end, 10);
    return end && *end == 0;
}

std::string LowerCopy(std::string s)
{
    for (char &c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

int KeyByName(const std::string &name)
{
    std::string n = LowerCopy(name);
    if (n.size() == 1) {
        char c = (char)toupper((unsigned char)n[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
        switch (c) {
        case ' ':
            return VK_SPACE;
        case '-':
            return VK_OEM_MINUS;
        case '=':
            return VK_OEM_PLUS;
        case ',':
            return VK_OEM_COMMA;
        case '.':
            return VK_OEM_PERIOD;
        case '/':
            return VK_OEM_2;
        case ';':
            return VK_OEM_1;
        case '\'':
            return VK_OEM_7;
        case '[':
            return VK_OEM_4;
        case ']':
            return VK_OEM_6;
        case '\\':
            return VK_OEM_5;
        case '`':
            return VK_OEM_3;
        }
    }
    static const struct {
        const char *name;
        int vk;
    } names[] = {{"enter", VK_RETURN},      {"return", VK_RETURN},
                 {"esc", VK_ESCAPE},        {"escape", VK_ESCAPE},
                 {"tab", VK_TAB},           {"space", VK_SPACE},
                 {"backspace", VK_BACK},    {"left", VK_LEFT},
                 {"right", VK_RIGHT},       {"up", VK_UP},
                 {"down", VK_DOWN},         {"home", VK_HOME},
                 {"end", VK_END},           {"pageup", VK_PRIOR},
                 {"pagedown", VK_NEXT},     {"insert", VK_INSERT},
                 {"delete", VK_DELETE},     {"shift", VK_SHIFT},
                 {"ctrl", VK_CONTROL},      {"control", VK_CONTROL},
                 {"alt", VK_MENU},          {"capslock", VK_CAPITAL},
                 {"pause", VK_PAUSE},       {"add", VK_ADD},
                 {"subtract", VK_SUBTRACT}, {"multiply", VK_MULTIPLY},
                 {"divide", VK_DIVIDE}};
    for (auto &e : names)
        if (n == e.name)
            return e.vk;
    if (n.size() >= 2 && n[0] == 'f') {
        long f;
        if (ParseInt(n.substr(1), &f) && f >= 1 && f <= 12)
            return VK_F1 + (int)f - 1;
    }
    if (n.rfind("numpad", 0) == 0 && n.size() == 7 && isdigit((unsigned char)n[6]))
        return VK_NUMPAD0 + (n[6] - '0');
    return 0;
}

// The key and shift state that type a character on the keyboard layout the layer assumes.
bool KeyForChar(char c, int *vk, bool *shift)
{
    *shift = false;
    if (c >= 'a' && c <= 'z') {
        *vk = c - 32;
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *vk = c;
        *shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        *vk = c;
        return true;
    }
    const char *shifted = ")!@#$%^&*(";
    if (const char *p = strchr(shifted, c); p && c) {
        *vk = '0' + (int)(p - shifted);
        *shift = true;
        return true;
    }
    static const struct {
        char plain, upper;
        int vk;
    } keys[] = {{' ', 0, VK_SPACE},       {'-', '_', VK_OEM_MINUS},  {'=', '+', VK_OEM_PLUS},
                {',', '<', VK_OEM_COMMA}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                {';', ':', VK_OEM_1},     {'\'', '"', VK_OEM_7},     {'[', '{', VK_OEM_4},
                {']', '}', VK_OEM_6},     {'\\', '|', VK_OEM_5},     {'`', '~', VK_OEM_3},
                {'\n', 0, VK_RETURN},     {'\t', 0, VK_TAB}};
    for (auto &k : keys) {
        if (c == k.plain) {
            *vk = k.vk;
            return true;
        }
        if (k.upper && c == k.upper) {
            *vk = k.vk;
            *shift = true;
            return true;
        }
    }
    return false;
}

class Headless : public Backend
{
public:
    Headless()
    {
        if (const char *f = getenv("WIN_SCRIPT_FILE"); f && *f) {
            std::ifstream in(f);
            if (!in) {
                fprintf(stderr, "win32 script: cannot read %s\n", f);
                errors_++;
            } else {
                std::stringstream ss;
                ss << in.rdbuf();
                Load(ss.str());
            }
        } else if (const char *s = getenv("WIN_SCRIPT")) {
            Load(s);
        }
        if (const char *snap = getenv("WIN_SNAPSHOT"))
            snapshotAtExit_ = snap;
        long limit = EnvNumber("WIN_TIME_LIMIT", 120);
        if (limit > 0) {
            // A run that stops answering still ends: a watchdog ends the process.
            std::thread([limit] {
                std::this_thread::sleep_for(std::chrono::seconds(limit));
                fprintf(stderr, "win32: time limit of %ld s reached\n", limit);
                fflush(stderr);
                _Exit(3);
            }).detach();
        }
        virtualLimit_ = (DWORD)EnvNumber("WIN_VIRTUAL_LIMIT", 3600000);
    }

    const char *Name() const override { return "headless"; }
    DWORD Now() override { return now_; }
    void Advance(DWORD ms) { now_ += ms; }
    void Sleep(DWORD ms) override { now_ += ms; } // sleeping lets virtual time pass

    void Load(const std::string &text)
    {
        commands_ = Parse(text, errors_);
        next_ = 0;
        ticksLeft_ = 0;
        waiting_ = false;
    }
    int Errors() const { return errors_; }

    void Wake() override
    {
        std::lock_guard<std::mutex> lock(wakeLock_);
        woken_ = true;
        wakeCv_.notify_all();
    }

    bool Idle(bool haveTimer, DWORD nextTimer) override
    {
        if (now_ - start_ > virtualLimit_) {
            fprintf(stderr, "win32: virtual time limit of %u ms reached\n", (unsigned)virtualLimit_);
            win32sub::Shutdown();
            fflush(stderr);
            _Exit(3);
        }
        if (waiting_) {
            if (haveTimer && (int32_t)(nextTimer - waitUntil_) <= 0) {
                if ((int32_t)(nextTimer - now_) > 0)
                    now_ = nextTimer;
                return true;
            }
            now_ = waitUntil_;
            waiting_ = false;
            return true;
        }
        if (ticksLeft_ > 0) {
            ticksLeft_--;
            if (haveTimer) {
                if ((int32_t)(nextTimer - now_) > 0)
                    now_ = nextTimer;
            } else {
                now_ += USER_TIMER_MINIMUM;
            }
            return true;
        }
        if (next_ < commands_.size()) {
            Command c = commands_[next_++];
            Run(c);
            return true;
        }
        // The script is over. Sound that will still report back is waited for, then the run ends.
        if (SoundPending()) {
            WaitForSound(200);
            return true;
        }
        return false;
    }

    bool FileDialog(OPENFILENAMEA *ofn, bool save, std::string &chosen, int &filterIndex) override
    {
        (void)filterIndex;
        const char *what = save ? "save" : "open";
        for (;;) {
            if (next_ >= commands_.size()) {
                fprintf(stderr, "win32: %s dialog: the script gives no answer; cancelled\n", what);
                return false;
            }
            Command &c = commands_[next_];
            const std::string &v = c.words[0];
            if (v == "snapshot" || v == "echo") {
                next_++;
                Run(c);
                continue;
            }
            if (v == "cancel") {
                next_++;
                fprintf(stderr, "win32: %s dialog: cancelled\n", what);
                return false;
            }
            if (v != "file") {
                fprintf(stderr, "win32: %s dialog: the script goes on with \"%s\"; cancelled\n", what,
                        v.c_str());
                return false;
            }
            next_++;
            if (c.words.size() != 2) {
                Error(c, "file takes one path");
                return false;
            }
            std::string path = c.words[1];
            if (path.empty() || path[0] != '/') {
                std::string base = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : ".";
                char cwd[4096];
                if (base == "." && getcwd(cwd, sizeof cwd))
                    base = cwd;
                path = base + "/" + path;
            }
            path = Normalise(path);
            struct stat st;
            std::string dir = path.substr(0, path.find_last_of('/') == 0 ? 1 : path.find_last_of('/'));
            if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && stat(dir.c_str(), &st) != 0) {
                fprintf(stderr, "win32: %s dialog: folder %s does not exist; cancelled\n", what, dir.c_str());
                return false;
            }
            if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && stat(path.c_str(), &st) != 0) {
                bool withExt = false;
                if (ofn->lpstrDefExt && *ofn->lpstrDefExt && !strpbrk(ofn->lpstrDefExt, "*?.")) {
                    std::string p2 = path + "." + ofn->lpstrDefExt;
                    withExt = stat(p2.c_str(), &st) == 0;
                }
                if (!withExt) {
                    fprintf(stderr, "win32: %s dialog: %s does not exist; cancelled\n", what, path.c_str());
                    return false;
                }
            }
            fprintf(stderr, "win32: %s dialog: %s\n", what, path.c_str());
            chosen = path;
            return true;
        }
    }

    int MessageBox(Window *owner, const std::string &text, const std::string &caption, UINT type) override
    {
        (void)owner;
        static const std::vector<std::pair<const char *, int>> sets[] = {
            {{"OK", IDOK}},
            {{"OK", IDOK}, {"Cancel", IDCANCEL}},
            {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}},
            {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}},
            {{"Yes", IDYES}, {"No", IDNO}},
            {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}}};
        const auto &buttons = sets[type & MB_TYPEMASK];
        size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
        int answer = buttons[def].second;
        const char *label = buttons[def].first;
        bool scripted = false;
        while (next_ < commands_.size()) {
            Command &c = commands_[next_];
            if (c.words[0] == "snapshot" || c.words[0] == "echo") {
                next_++;
                Run(c);
                continue;
            }
            if (c.words[0] != "answer")
                break;
            next_++;
            if (c.words.size() != 2) {
                Error(c, "answer takes one button");
                break;
            }
            bool found = false;
            for (auto &b : buttons)
                if (LowerCopy(b.first) == LowerCopy(c.words[1])) {
                    answer = b.second;
                    label = b.first;
                    found = true;
                }
            if (!found)
                Error(c, "the message box has no button \"" + c.words[1] + "\"");
            scripted = found;
            break;
        }
        fprintf(stderr, "win32: message box \"%s\": %s -> %s%s\n", caption.c_str(), text.c_str(), label,
                scripted ? "" : " (default)");
        return answer;
    }

    void TopLevelCreated(Window *w) override
    {
        if (!mainWindow_)
            mainWindow_ = w->handle;
    }

    void TopLevelDestroyed(Window *w) override
    {
        if (w->handle == mainWindow_ && !snapshotAtExit_.empty() && !snapshotTaken_) {
            snapshotTaken_ = true;
            if (!SnapshotWindow(w, snapshotAtExit_.c_str()))
                fprintf(stderr, "win32: cannot write %s\n", snapshotAtExit_.c_str());
        }
    }

    void Shutdown() override
    {
        if (!snapshotAtExit_.empty() && !snapshotTaken_) {
            if (Window *w = Get<Window>((HWND)mainWindow_, Kind::Window)) {
                snapshotTaken_ = true;
                if (!SnapshotWindow(w, snapshotAtExit_.c_str()))
                    fprintf(stderr, "win32: cannot write %s\n", snapshotAtExit_.c_str());
            }
        }
    }

private:
    static std::string Normalise(const std::string &path)
    {
        std::vector<std::string> parts;
        std::stringstream ss(path);
        std::string p;
        while (std::getline(ss, p, '/')) {
            if (p.empty() || p == ".")
                continue;
            if (p == "..") {
                if (!parts.empty())
                    parts.pop_back();
                continue;
            }
            parts.push_back(p);
        }
        std::string r;
        for (auto &x : parts)
            r += "/" + x;
        return r.empty() ? "/" : r;
    }

    void Error(const Command &c, const std::string &what)
    {
        fprintf(stderr, "win32 script: line %d: %s\n", c.line, what.c_str());
        errors_++;
    }

    Window *Active()
    {
        Window *w = Get<Window>((HWND)ActiveWindowHandle(), Kind::Window);
        if (w && ReallyVisible(w))
            return w;
        for (auto it = TopLevels().rbegin(); it != TopLevels().rend(); ++it)
            if (ReallyVisible(*it) && !((*it)->style & WS_DISABLED))
                return *it;
        return nullptr;
    }

    bool Ints(const Command &c, size_t from, size_t count, long *out)
    {
        if (c.words.size() < from + count) {
            Error(c, c.words[0] + " needs " + std::to_string(count) + " numbers");
            return false;
        }
        for (size_t i = 0; i < count; i++)
            if (!ParseInt(c.words[from + i], &out[i])) {
                Error(c, "\"" + c.words[from + i] + "\" is not a number");
                return false;
            }
        return true;
    }

    void Mouse(Window *top, UINT kind, int x, int y)
    {
        Input in;
        in.hwnd = top->handle;
        in.kind = kind;
        in.x = x;
        in.y = y;
        PostInput(in);
    }

    void Key(Window *top, int vk, bool down)
    {
        Input in;
        in.hwnd = top->handle;
        in.kind = down ? WM_KEYDOWN : WM_KEYUP;
        in.vk = vk;
        in.down = down;
        PostInput(in);
    }

    static bool ButtonMessages(const std::string &name, UINT *down, UINT *up)
    {
        std::string n = LowerCopy(name);
        if (n == "left" || n.empty())
            *down = WM_LBUTTONDOWN, *up = WM_LBUTTONUP;
        else if (n == "right")
            *down = WM_RBUTTONDOWN, *up = WM_RBUTTONUP;
        else if (n == "middle")
            *down = WM_MBUTTONDOWN, *up = WM_MBUTTONUP;
        else
            return false;
        return true;
    }

    Window *FindButton(Window *w, const std::string &label)
    {
        for (Window *c : w->children) {
            if (c->cls->name == "BUTTON" && (c->style & WS_VISIBLE) &&
                LowerCopy(MenuLabel(c->text)) == LowerCopy(label))
                return c;
            if (Window *r = FindButton(c, label))
                return r;
        }
        return nullptr;
    }

    void Run(const Command &c)
    {
        const std::string &v = c.words[0];
        long n[4];
        if (v == "wait") {
            if (!Ints(c, 1, 1, n) || n[0] < 0)
                return;
            waiting_ = true;
            waitUntil_ = now_ + (DWORD)n[0];
            return;
        }
        if (v == "ticks") {
            if (!Ints(c, 1, 1, n) || n[0] < 0)
                return;
            ticksLeft_ = n[0];
            return;
        }
        if (v == "echo") {
            std::string t;
            for (size_t i = 1; i < c.words.size(); i++)
                t += (i > 1 ? " " : "") + c.words[i];
            fprintf(stderr, "%s\n", t.c_str());
            return;
        }
        if (v == "sound") {
            WaitForSound(10000);
            return;
        }
        if (v == "quit") {
            next_ = commands_.size();
            PostQuitMessage(0);
            return;
        }
        if (v == "file" || v == "cancel" || v == "answer") {
            Error(c, v + ": no dialog is open");
            return;
        }
        Window *top = Active();
        if (!top) {
            Error(c, v + ": no window is shown");
            return;
        }
        if (v == "snapshot") {
            if (c.words.size() != 2)
                return Error(c, "snapshot takes one file name");
            if (!SnapshotWindow(top, c.words[1].c_str()))
                Error(c, "cannot write " + c.words[1]);
            return;
        }
        if (v == "click" || v == "dblclick" || v == "press" || v == "release") {
            if (!Ints(c, 1, 2, n))
                return;
            UINT down, up;
            if (!ButtonMessages(c.words.size() > 3 ? c.words[3] : "", &down, &up))
                return Error(c, "unknown button");
            int x = (int)n[0], y = (int)n[1];
            if (v != "release")
                Mouse(top, down, x, y);
            if (v == "click" || v == "dblclick")
                Mouse(top, up, x, y);
            if (v == "dblclick") {
                Mouse(top, down, x, y);
                Mouse(top, up, x, y);
            }
            if (v == "release")
                Mouse(top, up, x, y);
            return;
        }
        if (v == "move") {
            if (!Ints(c, 1, 2, n))
                return;
            Mouse(top, WM_MOUSEMOVE, (int)n[0], (int)n[1]);
            return;
        }
        if (v == "wheel") {
            if (!Ints(c, 1, 3, n))
                return;
            // N notches away from the user (negative: towards), with the pointer at X Y.
            Input in;
            in.hwnd = top->handle;
            in.kind = WM_MOUSEWHEEL;
            in.x = (int)n[0];
            in.y = (int)n[1];
            in.wheel = (int)(n[2] * WHEEL_DELTA);
            PostInput(in);
            return;
        }
        if (v == "drag") {
            if (!Ints(c, 1, 4, n))
                return;
            UINT down, up;
            if (!ButtonMessages(c.words.size() > 5 ? c.words[5] : "", &down, &up))
                return Error(c, "unknown button");
            Mouse(top, down, (int)n[0], (int)n[1]);
            for (int i = 1; i <= 4; i++)
                Mouse(top, WM_MOUSEMOVE, (int)(n[0] + (n[2] - n[0]) * i / 4),
                      (int)(n[1] + (n[3] - n[1]) * i / 4));
            Mouse(top, up, (int)n[2], (int)n[3]);
            return;
        }
        if (v == "key" || v == "keydown" || v == "keyup") {
            if (c.words.size() != 2)
                return Error(c, v + " takes one key");
            std::vector<int> mods;
            std::string name = c.words[1];
            for (;;) {
                size_t plus = name.find('+');
                if (plus == std::string::npos || plus + 1 == name.size())
                    break;
                int m = KeyByName(name.substr(0, plus));
                if (m != VK_SHIFT && m != VK_CONTROL && m != VK_MENU)
                    return Error(c, "unknown modifier in " + c.words[1]);
                mods.push_back(m);
                name = name.substr(plus + 1);
            }
            int vk = KeyByName(name);
            if (!vk)
                return Error(c, "unknown key \"" + name + "\"");
            for (int m : mods)
                Key(top, m, true);
            if (v != "keyup")
                Key(top, vk, true);
            if (v != "keydown")
                Key(top, vk, false);
            for (auto it = mods.rbegin(); it != mods.rend(); ++it)
                Key(top, *it, false);
            return;
        }
        if (v == "type") {
            if (c.words.size() != 2)
                return Error(c, "type takes one text");
            for (char ch : c.words[1]) {
                int vk;
                bool shift;
                if (!KeyForChar(ch, &vk, &shift)) {
                    Error(c, std::string("cannot type '") + ch + "'");
                    continue;
                }
                if (shift)
                    Key(top, VK_SHIFT, true);
                Key(top, vk, true);
                Key(top, vk, false);
                if (shift)
                    Key(top, VK_SHIFT, false);
            }
            return;
        }
        if (v == "menu") {
            if (c.words.size() != 2)
                return Error(c, "menu takes one path, e.g. File/Open");
            UINT_PTR id;
            std::string why;
            if (top->style & WS_DISABLED)
                return Error(c, "the window is disabled");
            if (!FindMenuPath(top->menu, c.words[1], &id, &why))
                return Error(c, why);
            HWND h = top->Handle();
            SendMessageA(h, WM_INITMENU, (WPARAM)top->menu, 0);
            PostMessageA(h, WM_COMMAND, MAKEWPARAM((WORD)id, 0), 0);
            return;
        }
        if (v == "button") {
            if (c.words.size() != 2)
                return Error(c, "button takes one label");
            Window *b = FindButton(top, c.words[1]);
            if (!b)
                return Error(c, "no button \"" + c.words[1] + "\"");
            POINT o = ClientOriginOnSurface(b);
            RECT r;
            GetClientRect(b->Handle(), &r);
            Mouse(top, WM_LBUTTONDOWN, o.x + r.right / 2, o.y + r.bottom / 2);
            Mouse(top, WM_LBUTTONUP, o.x + r.right / 2, o.y + r.bottom / 2);
            return;
        }
        if (v == "resize") {
            if (!Ints(c, 1, 2, n) || n[0] < 0 || n[1] < 0)
                return;
            SetWindowPos(top->Handle(), nullptr, 0, 0, (int)n[0], (int)n[1],
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        if (v == "place") {
            if (!Ints(c, 1, 2, n))
                return;
            SetWindowPos(top->Handle(), nullptr, (int)n[0], (int)n[1], 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        if (v == "close") {
            PostMessageA(top->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        Error(c, "unknown command \"" + v + "\"");
    }

    std::vector<Command> commands_;
    size_t next_ = 0;
    long ticksLeft_ = 0;
    bool waiting_ = false;
    DWORD waitUntil_ = 0;
    int errors_ = 0;
    static constexpr DWORD start_ = 0x10000;
    DWORD now_ = start_;
    DWORD virtualLimit_ = 0;
    std::string snapshotAtExit_;
    bool snapshotTaken_ = false;
    uintptr_t mainWindow_ = 0;
    std::mutex wakeLock_;
    std::condition_variable wakeCv_;
    bool woken_ = false;
};

Headless *g_headless = nullptr;

} // namespace

Backend *MakeHeadless()
{
    g_headless = new Headless;
    return g_headless;
}

} // namespace w32

namespace win32sub
{

static w32::Headless *HeadlessOrNull()
{
    w32::Host();
    return w32::g_headless;
}

void SetScript(const std::string &script)
{
    if (w32::Headless *h = HeadlessOrNull())
        h->Load(script);
}

int ScriptErrors()
{
    w32::Headless *h = HeadlessOrNull();
    return h ? h->Errors() : 0;
}

void AdvanceTime(uint32_t ms)
{
    if (w32::Headless *h = HeadlessOrNull())
        h->Advance(ms);
}

} // namespace win32sub
