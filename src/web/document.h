// The page under --web as one document: its tokens in page order on one
// tape, its elements over them, its text in one block and the links of its
// tags. The reader writes it once, through the builder below; the layout and
// the link file read it.
//
// The tape is the page's element tree written out in order: an element's
// start token, then everything inside it, then its end token. Each start
// and end token names its element, and the element knows both tokens and
// its parent, so any step can take an element's whole content (the tokens
// between its two) or skip it (jump to its end) without reading it.
//
// Which start and end tags open and close which elements follows the HTML
// parser for the elements of the table in web/elements.h (a p ends at the
// next block, an li at the next li of its list, cells and rows at the next
// cell or row of their table; an end tag closes the elements opened after
// its own), so a page's unclosed elements end where a browser ends them.
// Elements still open at the end of the page end there.
#ifndef ZEB_WEB_DOCUMENT_H_
#define ZEB_WEB_DOCUMENT_H_

#include <cstddef>
#include <cstdint>

#include "bytes/grow_array.h"
#include "web/elements.h"

enum class TokenKind : uint8_t {
  kStart,          // an element begins
  kEnd,            // the element ends
  kText,           // `size` bytes of text
  kNoBreakSpace,   // a no-break space: `size` bytes of text that show it
  kSoftHyphen,     // where a word may break, showing '-'
  kZeroWidthSpace, // where a word may break, showing nothing
  kGlueSpace,      // a space where no line breaks (inside a form control); no text
  kLinkEnd,        // --refs: where a link's text ends; `size`: its href, among doc.refs
  // An image without alt text that is all a link or a table cell holds:
  // "[" its file name "]", shown as text. `size`: where the name lies in
  // the document's names (image_name); `tag`: 0.
  kImageName,
  // The same for an image whose link or cell holds other text: it shows
  // nothing.
  kUnshownName,
};

// One token of the tape. The text tokens' bytes follow each other in the
// document's `text`, so a token keeps only their number; an element keeps
// where its text begins.
struct Token {
  TokenKind kind;
  Tag tag;        // kStart, kEnd: the element's tag
  uint32_t size;  // kText, kNoBreakSpace: bytes of text; kStart, kEnd: the element
};
static_assert(sizeof(Token) == 8);

constexpr uint32_t kNoElement = UINT32_MAX;

struct Element {
  // Bytes of the document's text before its start token and before its
  // end token: its content's text is [text_at, text_end).
  uint64_t text_at, text_end;
  uint32_t start, end;   // its start and end tokens
  uint32_t parent;       // kNoElement at the top
  // td, th, tr and caption: the table they belong to; li: its list (ul,
  // ol, menu, dir); kNoElement when there is none.
  uint32_t context;
  // ol: its first item's number (as given, or counted for a reversed list);
  // li: its number, or for a bullet how many lists its list is inside.
  int64_t number;
  uint32_t count;        // ol: its items; table: its place among the page's tables
  uint16_t colspan, rowspan;  // td, th: as given, held to what browsers hold them to
  Tag tag;
  // li: its list's numbering ('1', 'a', 'A', 'i', 'I'), 0 for a bullet;
  // ol: its type.
  char marker;
  uint8_t flags;
  // Read only for --main: what its role, class and id say of it (kMain ...).
  uint8_t hints;
};

// Element::flags.
constexpr uint8_t kReversed = 1;   // ol: counts down
constexpr uint8_t kHasNumber = 2;  // ol: a start attribute; li: a value attribute
// Not shown, as browsers show nothing of it: the hidden attribute,
// aria-hidden="true", an inline style of display: none or visibility:
// hidden; a dialog without open; what a closed details holds but its
// summary.
constexpr uint8_t kHidden = 4;
constexpr uint8_t kClosed = 8;     // details without open: only its summary shows
// p, div, h1-h6, caption: an align attribute of left, center or right.
constexpr uint8_t kAlignGiven = 16;
constexpr uint8_t kAlignCenter = 32;
constexpr uint8_t kAlignRight = 64;


// Element::hints: its role (or its tag) makes it a landmark of the page, and
// its class and id read like the page's main content or like the site
// around it.
constexpr uint8_t kMainLandmark = 1;      // main, role=main
constexpr uint8_t kNavigation = 2;        // nav, role=navigation
constexpr uint8_t kBanner = 4;            // header, role=banner
constexpr uint8_t kContentInfo = 8;       // footer, role=contentinfo
constexpr uint8_t kComplementary = 16;    // aside, role=complementary
constexpr uint8_t kContentWords = 32;     // class or id: article, content, post ...
constexpr uint8_t kBoilerplateWords = 64; // class or id: comment, menu, share ...
constexpr uint8_t kArticleBody = 128;     // itemprop=articleBody

// Text tokens: Token::tag holds kLinkText for text inside a link (read only
// for --main; text of a link and text around it are then tokens apart).
constexpr Tag kLinkText = 1;

// A cell's colspan and rowspan are held to these, as browsers hold them.
constexpr uint16_t kWidestSpan = 1000;
constexpr uint16_t kTallestSpan = 65534;

// Text longer than this is kept in several tokens.
constexpr uint32_t kLongestToken = UINT32_MAX;

struct Document {
  GrowArray<Token> tape;
  GrowArray<Element> elements;  // in the order of their start tokens
  // The text of every kText and kNoBreakSpace token, in tape order, in the
  // form the layout writes it (bytes of the code page, or UTF-8), with
  // kReadSlack zero bytes readable after it.
  GrowArray<unsigned char> text;
  // The link file's lines: the first href of every start tag that has one,
  // each line ending in '\n'.
  GrowArray<unsigned char> links;
  // For --main: for each line of `links`, the number of tokens before it.
  GrowArray<uint32_t> link_tokens;
  // For --refs: the hrefs of the links (a and area), each once, as a line
  // of the link file holds it, each line ending in '\n' (an empty href: an
  // empty line); where href k's line begins in `refs` is ref_starts[k]. The first href
  // of a base element, as a line of `refs` too, is link base_ref
  // (kNoElement: none).
  GrowArray<unsigned char> refs;
  GrowArray<size_t> ref_starts;
  uint32_t base_ref = kNoElement;
  uint64_t link_ends = 0;  // kLinkEnd tokens
  // The names of kImageName and kUnshownName tokens, each its length (4
  // bytes, in the machine's order) then its bytes, in the form of `text`,
  // with kReadSlack zero bytes readable after the last.
  GrowArray<unsigned char> names;
  uint32_t tables = 0;  // table elements
  bool failed = false;  // memory ran out: the document is incomplete
  // Bytes at the start of `text`, `tape` and `elements` whose memory went
  // back (document_passed).
  size_t text_passed = 0, tape_passed = 0, elements_passed = 0;
};

// Gives back the document's memory.
void document_release(Document* d);

// The name of a kImageName or kUnshownName token.
struct ImageName {
  const unsigned char* bytes;  // with kReadSlack bytes readable after them
  uint32_t size;
};
inline ImageName image_name(const Document& d, const Token& t) {
  ImageName n;
  __builtin_memcpy(&n.size, d.names.data + t.size, sizeof n.size);
  n.bytes = d.names.data + t.size + sizeof n.size;
  return n;
}


// Tells that nothing before byte `text` of the text, token `token` and
// element `element` will be read again: their memory goes back to the
// system in steps of a few MiB, and reads as zero afterwards. A reader that
// goes through the document once holds no more of it than it has ahead.
// Cheap enough for every token.
void document_passed_slow(Document* d, uint64_t text, uint32_t token, uint32_t element);
constexpr size_t kPassedStep = 4 << 20;
inline void document_passed(Document* d, uint64_t text, uint32_t token, uint32_t element) {
  if (text >= d->text_passed + kPassedStep || uint64_t{token} * sizeof(Token) >= d->tape_passed + kPassedStep ||
      uint64_t{element} * sizeof(Element) >= d->elements_passed + kPassedStep)
    document_passed_slow(d, text, token, element);
}

// What a start tag tells besides its tag.
struct StartTag {
  Tag tag;
  uint8_t hints = 0;
  bool hidden = false;      // an attribute hides it
  bool open = false;        // details, dialog: open
  uint8_t align = 0;        // p, div, h1-h6, caption: 0, or kAlignGiven and how
  bool has_number = false;  // ol: start; li: value
  int64_t number = 0;
  bool reversed = false;    // ol
  char type = '1';          // ol
  uint16_t colspan = 1;     // td, th
  uint16_t rowspan = 1;
};

// An open element while the page is read. Besides its element, each keeps
// the nearest open elements below it (itself included) that the parser's
// rules look for, as places on the stack, so that every rule is answered
// without walking the stack.
struct OpenElement {
  uint32_t element;
  Tag tag;
  Role role;
  int32_t same_tag;    // the next open element of its tag below it
  int32_t scope;       // table, td, th or caption: where end tags stop looking
  int32_t item_scope;  // the same, or ul or ol: where </li> stops looking
  int32_t stop;        // the nearest that is not div, p or address: where li, dd and dt look for one to end
  int32_t list;        // ul, ol, menu or dir
  int32_t table;
  uint32_t lists;      // open ul, ol, menu and dir, itself included
};

// Builds a document token by token, as the HTML parser builds its tree.
struct DocumentBuilder {
  Document* doc;
  GrowArray<OpenElement> open;
  // The innermost open element of each tag, for the rules that look for one.
  uint32_t top_of_tag[kWebElementCount];
  // A line break right after the start tag of pre, listing or textarea is
  // no text: kDropBreak until anything else comes.
  uint8_t first_break = 0;
  // kLinkText while the text read is inside a link (for --main).
  Tag link = 0;
  // The image names (builder_image_name) whose link or cell has not ended
  // yet, as their tokens: those in the open link, and those in the open
  // cells, in page order (the innermost cell's last). While a name waits,
  // its token's tag tells for which (kWaitsForLink, kWaitsForCell).
  GrowArray<uint32_t> link_names, cell_names;
  // The link open (builder_open_link): the text before it, and the cell,
  // caption or table it began in (a place on `open`, -1 for none), which
  // ends it too.
  bool in_link = false;
  uint64_t link_text = 0;
  int32_t link_scope = -1;
  uint32_t link_ref = kNoElement;  // --refs: its href, among doc.refs
  // The text is looked at for bytes that show only as far as a link or a
  // cell with a name in it needs: up to byte `seen_text` (from token
  // `seen_token` back); `shown_end` is the end of the last byte found that
  // shows.
  uint64_t seen_text = 0;
  uint32_t seen_token = 0;
  uint64_t shown_end = 0;
};
constexpr uint8_t kDropBreak = 1;

void builder_open(DocumentBuilder* b, Document* doc);
// A start tag of the element table; its element opens unless it is void
// (br, hr), and the elements it ends first end.
void builder_start_tag(DocumentBuilder* b, const StartTag& tag);
// An end tag of the element table: closes what it closes, if anything.
void builder_end_tag(DocumentBuilder* b, Tag tag);
// Text, `n` bytes of the page's text in the document's form.
void builder_text(DocumentBuilder* b, const unsigned char* bytes, size_t n);
// Adds a token to the tape; false when memory ran out (doc->failed).
bool push_token_slow(Document* d, Token t);
inline bool push_token(Document* d, Token t) {
  // Tokens are counted in 32 bits, kNoElement among them.
  if (d->tape.size < d->tape.capacity && d->tape.size < kNoElement - 1) {
    d->tape.data[d->tape.size++] = t;
    return true;
  }
  return push_token_slow(d, t);
}

// The same as builder_text for `n` bytes with kShortText readable at
// `bytes` (a run of the page, which has slack after it): most runs between
// two tags are short, and are then one fixed-size copy and one token.
constexpr size_t kShortText = 32;
inline void builder_page_text(DocumentBuilder* b, const unsigned char* bytes, size_t n) {
  Document& d = *b->doc;
  static_assert(kShortText <= kReadSlack);
  if (n == 0) return;
  if (n <= kShortText && b->first_break == 0 && d.text.capacity - d.text.size >= kShortText + kReadSlack) {
    Token* last = d.tape.size != 0 ? &d.tape.data[d.tape.size - 1] : nullptr;
    if (last && last->kind == TokenKind::kText && last->tag == b->link && last->size <= kLongestToken - kShortText) {
      last->size += static_cast<uint32_t>(n);
    } else if (!push_token(&d, Token{TokenKind::kText, b->link, static_cast<uint32_t>(n)})) {
      return;
    }
    __builtin_memcpy(d.text.data + d.text.size, bytes, kShortText);
    d.text.size += n;
    return;
  }
  builder_text(b, bytes, n);
}
// Room for a page of `n` bytes: its text, tokens and elements grow once
// for most pages.
// With `links_apart`, the links' text is kept apart from the text around
// it (--main's link text, --refs' kLinkEnd tokens): a token more every few
// hundred bytes of a real page.
void builder_reserve(DocumentBuilder* b, size_t n, bool links_apart = false);
// A no-break space shown as `n` bytes; a soft hyphen; a zero-width space.
void builder_no_break_space(DocumentBuilder* b, const unsigned char* shown, size_t n);
void builder_mark(DocumentBuilder* b, TokenKind kind);
// Text from now on is, or is not, inside a link.
inline void builder_link(DocumentBuilder* b, bool in_link) { b->link = in_link ? kLinkText : 0; }
// The text of link `ref` (of doc.refs) ends here: a kLinkEnd token (an
// area's, which has no text; an a's comes from builder_close_link).
void builder_link_end(DocumentBuilder* b, uint32_t ref);

// Images without alt text show their file name only where they are all
// that a link or a table cell holds, as text browsers show them: the name
// "[logo]" of a logo that stands for the link to the home page, of an icon
// in a table's cell. Which it is shows only once the link or cell ends.
//
// A link (an a with an href) begins; the one open ends first, as links do
// not nest. A link ends at builder_close_link, or with the cell, caption
// or table that was open innermost when it began. With `ref` (--refs: its
// href, among doc.refs; else kNoElement) its text ends in a kLinkEnd
// token there.
void builder_open_link(DocumentBuilder* b, uint32_t ref = kNoElement);
void builder_close_link(DocumentBuilder* b);
// Whether an image read now may be shown by its name: a link or a td or th
// is open.
bool builder_names_images(const DocumentBuilder* b);
// The name of an image without alt text, `n` bytes in the form of the
// text ("[logo]"): a kImageName token that stays one when the open link or
// the innermost open td or th holds, once it ends, no other text that
// shows (a byte other than white space outside the hidden elements;
// no-break spaces and names are none), and else becomes a kUnshownName
// token. Nothing when builder_names_images is false or `n` is 0.
void builder_image_name(DocumentBuilder* b, const unsigned char* name, size_t n);
// Ends the page: the open link and every element still open end, and the
// numbers of list items are worked out. Gives back the builder's own memory. False when
// memory ran out anywhere (doc->failed).
bool builder_close(DocumentBuilder* b);

#endif  // ZEB_WEB_DOCUMENT_H_
