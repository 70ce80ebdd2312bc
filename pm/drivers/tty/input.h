// input.h - the bytes a terminal sends, turned into keys and mouse reports: a table for
// the named keys (xterm's CSI and SS3 forms, tmux's, the Linux console's), SGR (1006)
// and X10 mouse reports, UTF-8 characters, and the lone Esc, told from the start of a
// sequence only by the time that passes after it.
#ifndef PM_DRIVERS_TTY_INPUT_H
#define PM_DRIVERS_TTY_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pm::tty {

struct InputEvent {
    enum Kind : uint8_t {
        Key,         // vk, ch, kc
        Press,       // button at col, row
        Release,     // button at col, row
        ReleaseAll,  // X10's release, which names no button
        Motion,      // button: the one held (0 for none: a 1003 report)
        Wheel,       // dx, dy: a notch right or up (-1: left or down), at col, row
        Redraw,      // Ctrl+L
        Interrupt,   // Ctrl+C
        Suspend,     // Ctrl+Z
    };
    Kind kind = Key;
    uint16_t vk = 0;       // VK_* or 0
    uint16_t ch = 0;       // code page 437 character or 0
    uint32_t kc = 0;       // KC_SHIFT, KC_CTRL, KC_ALT
    int col = 0, row = 0;  // mouse: the cell, from the top-left corner, from 0
    int button = 0;        // platform numbering: 1 left, 2 right, 3 middle
    int dx = 0, dy = 0;    // Wheel
};

// A key as the terminal's terminfo entry says it is sent.
struct KeySequence {
    std::string bytes;
    uint16_t vk = 0, ch = 0;
    uint32_t kc = 0;
};

class InputParser {
  public:
    // utf8: bytes above 0x7F are UTF-8, else Latin-1. escDelayMs: how long a lone Esc
    // waits for the rest of a sequence.
    InputParser(bool utf8, int escDelayMs) : utf8_(utf8), escDelayMs_(escDelayMs) {}
    // The entry's own key sequences, read before the forms every terminal is known by.
    void setKeys(std::vector<KeySequence> keys) { keys_ = std::move(keys); }

    // Bytes read at nowMs.
    void feed(const char* bytes, size_t n, int64_t nowMs);
    // The next complete event by nowMs, in the order the bytes came; false when there
    // is none (yet). Call it until it returns false once deadline() has passed, before
    // feeding what was read after that: a lone Esc is one only if nothing followed it.
    bool next(InputEvent& e, int64_t nowMs);
    // When held-back bytes (a lone Esc, a cut-off sequence) are due, or -1 for never.
    int64_t deadline() const;
    bool empty() const { return pending_.empty(); }

  private:
    std::vector<KeySequence> keys_;
    std::string pending_;
    int64_t since_ = 0;  // when the bytes now at the front arrived
    bool utf8_;
    int escDelayMs_;
};

// ESCDELAY from the environment in milliseconds, or the default of 50.
int EscDelayFromEnv();

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_INPUT_H
