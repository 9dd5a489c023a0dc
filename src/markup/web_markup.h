// Pass 2 under --web: the page read as a browser of today reads it for its
// line structure.
//
// Markup is read as the HTML tokenizer reads it:
//   - a '<' opens a tag only before an ASCII letter, "/" and a letter, '!'
//     or '?'; any other '<' is text ("a < b" stays as it is);
//   - a tag's name runs up to white space, '/' or '>' and is compared
//     without regard to case; its attributes, a self-closing '/' and white
//     space change nothing, and a quoted attribute value may hold '>';
//   - a comment "<!--" ends at "-->" or "--!>" ("<!-->" and "<!--->" are
//     empty); "<!DOCTYPE ...>", any other "<!...>", "<?...>" and an end tag
//     opened by "</" and no letter end at the next '>'; "</>" is dropped;
//   - a tag, comment or declaration that the end of the input cuts off is
//     dropped, as a browser shows nothing of it; there is no length limit.
//
// The start and end tags of the elements the layout knows (layout/
// web_elements.h) are written as its commands (layout/web_commands.h), with
// the attributes it needs: an ol's start, reversed and type, an li's value.
// An img is replaced by its alt text. Every other tag, comment and
// declaration leaves nothing, but a cut where the text before it may still
// be a reference, so that the next pass reads references within one run of
// text only. The content of script, style, template and title is dropped up
// to the matching end tag, or to the end of the input when there is none;
// the content of textarea is text, '<' included, up to its end tag, and so
// is that of xmp (up to its end tag) and plaintext (to the end), whose '&'
// are written as "&amp;" as no reference is read there. Text is written as
// it stands: references are the next pass's.
#ifndef ZEB_MARKUP_WEB_MARKUP_H_
#define ZEB_MARKUP_WEB_MARKUP_H_

#include "streams/stream.h"

// Takes the whole of `in`, a work stream open for reading, and writes the
// text to `out`. `link` is the link file's Stream, or null: it gets the value
// of the first href attribute of every start tag, one per line (references
// decoded, a code point past ASCII as its UTF-8 bytes percent-encoded, bytes
// up to the space cut from both ends, TAB, LF and CR left out); an empty
// value gives no line. Opens and closes nothing, reports nothing; results of
// writes are not looked at (the Streams' error flags tell).
void strip_markup_web(Stream* in, Stream* out, Stream* link);

#endif  // ZEB_MARKUP_WEB_MARKUP_H_
