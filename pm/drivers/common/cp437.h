// cp437.h - code page 437, the character set of every text crossing the driver
// interface, and its conversion to and from Unicode where a driver meets its X server or
// terminal.
#ifndef PM_DRIVERS_COMMON_CP437_H
#define PM_DRIVERS_COMMON_CP437_H

#include <cstdint>
#include <string>

namespace pm {

char32_t Cp437ToUnicode(uint8_t ch);
// The code page 437 character for a Unicode code point, or 0 when it has none.
uint8_t UnicodeToCp437(char32_t cp);
std::string Cp437ToUtf8(const char* text, int len);
void AppendUtf8(std::string& out, char32_t cp);
// Latin-1 for the ICCCM's STRING properties; what Latin-1 lacks becomes '?'.
std::string Cp437ToLatin1(const char* text, int len);

}  // namespace pm

#endif  // PM_DRIVERS_COMMON_CP437_H
