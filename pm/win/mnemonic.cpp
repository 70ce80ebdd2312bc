/*
 * Two scans read tildes by the same rule: one builds the shown text, the other finds only the key.
 */
#include "pm/win/mnemonic.h"

#include <cctype>

namespace pm {

int ShownText(std::string_view text, std::string& shown) {
    shown.clear();
    int marked = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 1 < text.size()) {
            ++i;
            // Taken before the push, so it is the character's own index: "a~~b~c" shows as "a~bc"
            // and returns 3.
            if (text[i] != '~' && marked < 0) marked = static_cast<int>(shown.size());
        }
        shown.push_back(text[i]);
    }
    return marked;
}

char MnemonicOf(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '~') continue;
        ++i;  // the character after the tilde: a second tilde is only shown
        if (text[i] != '~')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return 0;
}

}  // namespace pm
