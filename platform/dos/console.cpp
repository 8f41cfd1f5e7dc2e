// The keyboard BIOS, the default handler of interrupt 9: it turns scan codes into characters
// in a 15-key buffer, which the console read (Getch) takes first. With the buffer empty the
// console read takes the terminal's next key, or the next byte of standard input.

#include "platform/dos/machine.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace pc::detail
{
namespace
{

constexpr size_t BUFFER_KEYS = 15;

// Characters of the main keys by make code, without and with Shift; 0: no character.
constexpr char PLAIN[0x3B] = "\0\x1b"
                             "1234567890-=\b\t"
                             "qwertyuiop[]\r\0"
                             "asdfghjkl;'`\0\\"
                             "zxcvbnm,./\0*\0 ";
constexpr char SHIFTED[0x3B] = "\0\x1b"
                               "!@#$%^&*()_+\b\t"
                               "QWERTYUIOP{}\r\0"
                               "ASDFGHJKL:\"~\0|"
                               "ZXCVBNM<>?\0*\0 ";

struct Bios {
    std::mutex mutex;
    std::deque<uint16_t> keys; // scan code << 8 | character
    bool shift[2] = {}, ctrl = false, alt = false, caps = false;
    bool extended = false;
    int skip = 0;         // bytes left of a Pause sequence
    int pendingScan = -1; // the second byte Getch owes for an extended key
    bool inputEnded = false;

    void Take(uint8_t byte)
    {
        if (skip > 0) {
            --skip;
            return;
        }
        if (byte == 0xE0) {
            extended = true;
            return;
        }
        if (byte == 0xE1) {
            skip = 2;
            return;
        }
        bool grey = extended;
        extended = false;
        bool down = !(byte & 0x80);
        uint8_t code = byte & 0x7F;
        if ((code == 0x2A || code == 0x36) && !grey) {
            shift[code == 0x36] = down;
            return;
        }
        if (code == 0x2A || code == 0x36)
            return; // the fake Shift around grey keys
        if (code == 0x1D) {
            ctrl = down;
            return;
        }
        if (code == 0x38) {
            alt = down;
            return;
        }
        if (!down)
            return;
        if (code == 0x3A) {
            caps = !caps;
            return;
        }
        uint8_t c = 0;
        if (grey) {
            c = code == 0x1C ? '\r' : code == 0x35 ? '/' : 0;
        } else if (code == 0x4A || code == 0x4E) {
            c = code == 0x4A ? '-' : '+';
        } else if (code == 0x56) {
            c = shift[0] || shift[1] ? '|' : '\\';
        } else if (code < sizeof PLAIN - 1) {
            bool shifted = shift[0] || shift[1];
            c = uint8_t(shifted ? SHIFTED[code] : PLAIN[code]);
            if (caps && c < 0x80 && std::isalpha(c))
                c = uint8_t(shifted ? std::tolower(c) : std::toupper(c));
            if (ctrl && std::isalpha(c))
                c = uint8_t(c & 0x1F);
        }
        if (alt)
            c = 0;
        if (keys.size() < BUFFER_KEYS)
            keys.push_back(uint16_t(code << 8 | c));
    }

    // The next character of the buffer, or -1.
    int Next()
    {
        if (pendingScan >= 0) {
            int scan = pendingScan;
            pendingScan = -1;
            return scan;
        }
        if (keys.empty())
            return -1;
        uint16_t key = keys.front();
        keys.pop_front();
        if ((key & 0xFF) == 0)
            pendingScan = key >> 8;
        return key & 0xFF;
    }
};

Bios &TheBios()
{
    static Bios *bios = new Bios;
    return *bios;
}

// Raw mode (no echo, no line editing) for the terminal on standard input, from the first
// console read to the end of the program, so keys typed between two reads are not echoed
// over the program's output. The terminal is put back at exit and on the signals that end
// the program from the terminal (Ctrl+C, Ctrl+\, a hang-up), which then end it as before.
std::mutex terminalMutex;
bool terminalRaw = false, terminalTried = false;
termios savedTerminal;
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction savedActions[std::size(ENDING_SIGNALS)];

void RestoreTerminal()
{
    if (!terminalRaw)
        return;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalRaw = false;
}

void RestoreAndRaise(int signal)
{
    RestoreTerminal();
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
        sigaction(ENDING_SIGNALS[i], &savedActions[i], nullptr);
    raise(signal);
}

void MakeTerminalRaw()
{
    std::lock_guard lock(terminalMutex);
    if (terminalTried)
        return;
    terminalTried = true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return;
    termios raw = savedTerminal;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return;
    terminalRaw = true;
    std::atexit(RestoreTerminal);
    struct sigaction restore = {};
    restore.sa_handler = RestoreAndRaise;
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
        sigaction(ENDING_SIGNALS[i], &restore, &savedActions[i]);
        // A signal the program was started to ignore stays ignored.
        if (savedActions[i].sa_handler == SIG_IGN)
            sigaction(ENDING_SIGNALS[i], &savedActions[i], nullptr);
    }
}

// Standard input after waiting up to ms: 1 readable, 0 not yet, -1 at its end.
int InputState(int ms)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int n = poll(&p, 1, ms);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    if (n == 0)
        return 0;
    return (p.revents & POLLNVAL) ? -1 : 1;
}

} // namespace

void BiosKeyboardHandler()
{
    uint8_t byte = In(0x60);
    {
        Bios &b = TheBios();
        std::lock_guard lock(b.mutex);
        b.Take(byte);
    }
    uint8_t control = In(0x61);
    Out(0x61, control | 0x80);
    Out(0x61, control);
    Out(0x20, 0x20);
}

void ResetConsole()
{
    Bios &b = TheBios();
    std::lock_guard lock(b.mutex);
    b.keys.clear();
    b.shift[0] = b.shift[1] = b.ctrl = b.alt = b.caps = b.extended = false;
    b.skip = 0;
    b.pendingScan = -1;
}

} // namespace pc::detail

namespace pc
{

int Getch()
{
    detail::EnsureBooted();
    detail::Bios &b = detail::TheBios();
    for (;;) {
        {
            std::lock_guard lock(b.mutex);
            int c = b.Next();
            if (c >= 0)
                return c;
            if (b.inputEnded)
                return -1;
        }
        detail::OfferPicture();
        detail::MakeTerminalRaw();
        int state = detail::InputState(20);
        if (state == 0)
            continue;
        unsigned char c;
        ssize_t n = state > 0 ? read(STDIN_FILENO, &c, 1) : 0;
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR)
            continue;
        std::lock_guard lock(b.mutex);
        b.inputEnded = true;
    }
}

int Kbhit()
{
    detail::EnsureBooted();
    detail::Bios &b = detail::TheBios();
    {
        std::lock_guard lock(b.mutex);
        if (b.pendingScan >= 0 || !b.keys.empty() || b.inputEnded)
            return 1;
    }
    detail::MakeTerminalRaw(); // a key typed at the terminal counts before its line is ended
    return detail::InputState(0) != 0;
}

} // namespace pc
