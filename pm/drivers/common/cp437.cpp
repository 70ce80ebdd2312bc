#include "pm/drivers/common/cp437.h"

#include <array>

namespace pm {
namespace {

// The upper half of IBM code page 437. The lower half is ASCII, with the C0 controls
// kept as controls: the layer's texts never use them as pictures.
constexpr std::array<char16_t, 128> kUpper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t Cp437ToUnicode(uint8_t ch) {
    return ch < 0x80 ? ch : kUpper[ch - 0x80];
}

uint8_t UnicodeToCp437(char32_t cp) {
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    for (size_t i = 0; i < kUpper.size(); ++i)
        if (kUpper[i] == cp) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

namespace {
// Printable ASCII, which code page 437, Latin-1 and UTF-8 write alike (a monitor's figure
// is nothing else).
bool PlainAscii(const char* text, int len) {
    for (int i = 0; i < len; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) return false;
    return true;
}
}  // namespace

[[gnu::hot]] std::string Cp437ToUtf8(const char* text, int len) {
    if (len > 0 && PlainAscii(text, len)) return std::string(text, static_cast<size_t>(len));
    std::string out;
    out.reserve(static_cast<size_t>(len > 0 ? len : 0));
    for (int i = 0; i < len; ++i) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(text[i])));
    return out;
}

[[gnu::hot]] std::string Cp437ToLatin1(const char* text, int len) {
    if (len > 0 && PlainAscii(text, len)) return std::string(text, static_cast<size_t>(len));
    std::string out;
    for (int i = 0; i < len; ++i) {
        const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(text[i]));
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    }
    return out;
}

}  // namespace pm
