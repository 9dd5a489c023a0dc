// How the --web passes tell the layout step what the markup meant. Pass 1
// turns every NUL of the page into a space and no reference gives one, so a
// NUL in the text can only start one of these commands. Every byte of a
// command is ASCII and none is '&', so the reference pass copies commands
// as they stand, and a reference never reaches across one.
//
//   NUL '<' row        a start tag of the element kElements[row - kRowBase]
//   NUL '>' row        its end tag
//   NUL 'n' [-]digits ';'   right after an ol or li start tag: its start or
//                      value attribute, as a number
//   NUL 'c' digits ';' right after a td or th start tag: its colspan
//   NUL 's' digits ';' right after a td or th start tag: its rowspan
//   NUL 'r'            right after an ol start tag: reversed
//   NUL 't' c          right after an ol start tag: type="c" (1 a A i I)
//   NUL '|'            a tag that leaves nothing: text on both sides of it
//                      is read apart (a reference is not joined across it)
//   NUL '-'            a soft hyphen
//   NUL '_'            a zero-width space
//   NUL '~' byte       a no-break space, shown as `byte`: white space that
//                      neither collapses nor lets the line break
#ifndef ZEB_LAYOUT_WEB_COMMANDS_H_
#define ZEB_LAYOUT_WEB_COMMANDS_H_

constexpr unsigned char kCommand = 0;
constexpr unsigned char kStartTag = '<';
constexpr unsigned char kEndTag = '>';
constexpr unsigned char kNumberAttribute = 'n';
constexpr unsigned char kReversedAttribute = 'r';
constexpr unsigned char kColspanAttribute = 'c';
constexpr unsigned char kRowspanAttribute = 's';
constexpr unsigned char kTypeAttribute = 't';
constexpr unsigned char kCut = '|';
constexpr unsigned char kSoftHyphen = '-';
constexpr unsigned char kZeroWidthSpace = '_';
constexpr unsigned char kNoBreakSpace = '~';

// Row numbers are written from '0' up, which keeps them ASCII and apart from
// '&' for the element table's size.
constexpr unsigned char kRowBase = '0';

#endif  // ZEB_LAYOUT_WEB_COMMANDS_H_
