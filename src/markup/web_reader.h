// The page under --web read once, as a browser of today reads it, into a
// document (web/document.h).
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
// The start and end tags of the elements of web/elements.h go to the
// document, with the attributes the layout needs: an ol's start, reversed
// and type, an li's value, a cell's colspan and rowspan. An img is replaced
// by its alt text; one without an alt attribute, and hidden in no way, by
// its name ("[" the file name of its src "]", markup/url_file_name.h),
// which the builder keeps only where the image is all that a link or a
// table cell holds. An a with an href opens a link for the builder, its
// end tag or the next a ends it. Every other tag, comment and declaration
// leaves nothing.
// The content of script, style, template and title is dropped up to the
// matching end tag, or to the end of the input when there is none; the
// content of textarea is text, '<' included, up to its end tag, and so is
// that of xmp (up to its end tag) and plaintext (to the end), where no
// reference is read.
//
// Text, and the alt text of an image, is decoded as it is read: its
// characters from the page's encoding, its references as browsers read them
// (a reference never reaches past the text it stands in: markup ends it),
// each character written in the form the layout writes (the code page's
// bytes, or UTF-8). A carriage return written as a reference is a space, as
// browsers show it. No-break spaces, soft hyphens and zero-width spaces
// become tokens of their own.
#ifndef ZEB_MARKUP_WEB_READER_H_
#define ZEB_MARKUP_WEB_READER_H_

#include <cstdint>

#include "encoding/encoding.h"
#include "streams/stream.h"
#include "web/document.h"

// How the text of the document is written.
struct TextForm {
  uint32_t code_page;  // 850 selects code page 850, any other value 437
  Encoding encoding;   // how the page's bytes from 0x80 up are read: kUtf8, kWindows1252, or as they are
  bool utf8;           // --to=utf-8: the text is UTF-8 whatever the code page
};

// Takes the whole of `in`, a work stream open for reading, and reads it into
// `doc`, an empty document. With `links`, doc->links gets the value of the
// first href attribute of every start tag, one per line (references decoded,
// a code point past ASCII as its UTF-8 bytes percent-encoded, bytes up to
// the space cut from both ends, TAB, LF and CR left out); an empty value
// gives no line. False when memory ran out (the document is incomplete).
//
// With `main` (--main), the elements also get the hints that their role,
// class and id give (web/main_content.h), the text of a link (an `a` with an
// href) is a token of its own marked kLinkText, and doc->link_tokens gets,
// for each line of doc->links, the number of tokens before its tag.
//
// With `refs` (--refs), doc->refs gets the href of every a and area that
// has one and is not hidden, and (with `links` too) of the first base,
// whose place doc->base_ref tells; the text of each such
// link ends in a kLinkEnd token: at its end tag, at the next a, at the start
// or end of a table, row, cell or caption, or at the end of the page. An
// area, which has no text, is a kLinkEnd alone.
bool read_web_document(Stream* in, const TextForm& form, bool links, Document* doc, bool main = false,
                       bool refs = false);

#endif  // ZEB_MARKUP_WEB_READER_H_
