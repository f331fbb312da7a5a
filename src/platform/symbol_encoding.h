// The symbol font encoding of the mark-up's Greek letters and signs, and the
// check mark of the pictograph font, as Unicode characters: the program draws
// them from fonts that have the characters, not from the old symbol fonts.
#pragma once

// The character of a byte of the symbol encoding; 0 where it has none.
char32_t symbolToUnicode(unsigned char byte);

// The character of a byte of the pictograph font (Wingdings); only the signs
// the program uses are known, 0 for the rest.
char32_t wingdingsToUnicode(unsigned char byte);
