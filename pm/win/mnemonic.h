// mnemonic.h - the tilde in the texts of menu items, buttons and labels, one rule for
// the menus, the dialogs and the drawing alike.
//
// "~x" makes x the item's mnemonic: the key that chooses it, drawn underlined. A doubled
// tilde "~~" shows one tilde and marks nothing. Only the first mark counts; the tildes of
// later ones are still left out. A tilde at the very end shows as itself.
#ifndef PM_WIN_MNEMONIC_H
#define PM_WIN_MNEMONIC_H

#include <string>
#include <string_view>

namespace pm {

// The marked character, lower-case; 0 when the text has none.
char MnemonicOf(std::string_view text);

// The text as it is shown, into shown; returns the index in shown of the marked
// character, or -1.
int ShownText(std::string_view text, std::string& shown);

}  // namespace pm

#endif  // PM_WIN_MNEMONIC_H
