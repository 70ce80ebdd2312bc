/*
 * icon.h - turns a 32 by 32 picture kept in source as rows of palette letters into the
 * colour image and the AND and XOR masks of an ICONTEMPLATE, at compile time.
 *
 * Each row is 32 letters; a letter's place in the legend is its palette index, and '.'
 * is transparent (AND 1, XOR 0). A letter not in the legend, or a row of another length,
 * stops the compilation.
 */
#ifndef SHELL_ICON_H
#define SHELL_ICON_H

#include "pm/pm.h"

#define CXICONPICTURE 32
#define CYICONPICTURE 32

/* The sixteen colours both icons are drawn in; each legend letter stands at the index
 * of its colour: blacK, navy, green, teal, maroon, purple, olive, silver, dark grey,
 * Blue, Green, Cyan, Red, Magenta, Yellow, White. */
static constexpr ULONG aulIconPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
static constexpr char szIconLegend[] = "KngtmposdBGCRMYW";

typedef struct _ICONPICTURE {
    UCHAR abColor[CYICONPICTURE * CXICONPICTURE / 2];
    UCHAR abAndMask[CYICONPICTURE * CXICONPICTURE / 8];
    UCHAR abXorMask[CYICONPICTURE * CXICONPICTURE / 8];
} ICONPICTURE;

/* Not constexpr: reaching it during constant evaluation is the compile error. */
void IconPictureHasABadRow();
void IconPictureHasAnUnknownLetter();

constexpr int IconLetterIndex(const char* pszLegend, char ch) {
    for (int i = 0; i < 16 && pszLegend[i]; i++)
        if (pszLegend[i] == ch) return i;
    IconPictureHasAnUnknownLetter();
    return 0;
}

constexpr ICONPICTURE IconFromRows(const char* const (&apszRows)[CYICONPICTURE],
                                   const char* pszLegend) {
    ICONPICTURE pic{};
    for (int y = 0; y < CYICONPICTURE; y++) {
        const char* pszRow = apszRows[y];
        for (int x = 0; x < CXICONPICTURE; x++) {
            if (!pszRow[x]) IconPictureHasABadRow();
            const int iBit = y * CXICONPICTURE + x;
            const UCHAR bMask = (UCHAR)(0x80u >> (x % 8));
            if (pszRow[x] == '.') {
                pic.abAndMask[iBit / 8] = (UCHAR)(pic.abAndMask[iBit / 8] | bMask);
                continue;
            }
            const int iColour = IconLetterIndex(pszLegend, pszRow[x]);
            const int iByte = iBit / 2;
            pic.abColor[iByte] = (UCHAR)(pic.abColor[iByte] | (x % 2 ? iColour : iColour << 4));
        }
        if (pszRow[CXICONPICTURE]) IconPictureHasABadRow();
    }
    return pic;
}

#endif /* SHELL_ICON_H */
