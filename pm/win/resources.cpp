/*
 * Holds a pointer to the one registered resource table and serves lookups by id from it.
 * PmRegisterResources sets it; until then both searches return nullptr. DecodeIcon stands apart:
 * it turns a template's masks and four-bit colours into ARGB pixels without touching the table.
 */
#include "pm/win/resources.h"

namespace pm {
const RESOURCETABLE*& Table() {
    static const RESOURCETABLE* table = nullptr;
    return table;
}

const RESOURCETABLE* Resources() {
    return Table();
}

const DLGTEMPLATE* FindDialog(ULONG id) {
    const RESOURCETABLE* t = Table();
    if (!t) return nullptr;
    // Empty slots are skipped, and of two templates with the same id the first is found.
    for (ULONG i = 0; i < t->cDialogs; ++i)
        if (t->ppDialogs[i] && t->ppDialogs[i]->id == id) return t->ppDialogs[i];
    return nullptr;
}

const ICONTEMPLATE* FindIcon(ULONG id) {
    const RESOURCETABLE* t = Table();
    if (!t) return nullptr;
    for (ULONG i = 0; i < t->cIcons; ++i)
        if (t->ppIcons[i] && t->ppIcons[i]->id == id) return t->ppIcons[i];
    return nullptr;
}

DecodedIcon DecodeIcon(const ICONTEMPLATE& icon) {
    DecodedIcon out;
    out.cx = icon.cx;
    out.cy = icon.cy;
    out.argb.assign(static_cast<size_t>(icon.cx) * icon.cy, 0);
    // Rows are padded to whole bytes: 20 pixels take 3 mask bytes and 10 colour bytes, 21 take 11.
    const int maskRow = (icon.cx + 7) / 8;
    const int colorRow = (icon.cx + 1) / 2;
    for (int y = 0; y < icon.cy; ++y) {
        for (int x = 0; x < icon.cx; ++x) {
            // The leftmost of eight pixels is the highest bit.
            const int bit = 7 - (x % 8);
            const bool andBit = (icon.pAndMask[y * maskRow + x / 8] >> bit) & 1;
            const bool xorBit = (icon.pXorMask[y * maskRow + x / 8] >> bit) & 1;
            uint32_t px = 0;
            if (!andBit) {
                const uint8_t pair = icon.pColor[y * colorRow + x / 2];
                // Even pixels sit in the high four bits.
                const uint8_t idx = (x % 2) ? (pair & 0x0F) : (pair >> 4);
                px = 0xFF000000u | (icon.pPalette[idx] & 0xFFFFFFu);
            } else if (xorBit) {
                px = 0xFF000000u;  // inverts below: shown as black
            }
            out.argb[static_cast<size_t>(y) * icon.cx + x] = px;
        }
    }
    return out;
}

}  // namespace pm

extern "C" BOOL APIENTRY PmRegisterResources(const RESOURCETABLE* pTable) {
    if (!pTable) return FALSE;
    pm::Table() = pTable;  // one program per process: the last registration wins
    return TRUE;
}
