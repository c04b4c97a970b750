#pragma once

#include <QChar>

/// The letter that one of the bytes 01 to 1F stands for in a WordPerfect 6 document.
QChar WordPerfectShorthand(uint8_t byte);

/// A character of one of WordPerfect's character sets; U+FFFD when it is not known here.
QChar WordPerfectCharacter(uint8_t set, uint8_t number);
