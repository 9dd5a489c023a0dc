// The elements that --web does something with: how the reader reads their
// content, and what they are in the layout. Every other element is inline
// and leaves nothing but its text. The roles follow the default styles
// browsers give these elements: which are blocks, which have an empty line's
// margin above and below, which are indented, which keep their white space.
//
// An element is named in the code by its tag: its index in kWebElements.
#ifndef ZEB_WEB_ELEMENTS_H_
#define ZEB_WEB_ELEMENTS_H_

#include <cstddef>
#include <cstdint>

#include "bytes/text_index.h"

// How the reader reads what follows a start tag.
enum class Content : uint8_t {
  kMarkup,     // the page goes on as before
  kDropped,    // nothing up to the matching end tag is shown
  kText,       // text up to the matching end tag, '<' included, references read
  kRawText,    // the same, references not read either
  kPlainText,  // everything to the end of the page is raw text
};

// What an element is in the layout.
enum class Role : uint8_t {
  kInline,      // nothing (img, whose alt text the reader takes as text)
  kBreak,       // br: ends the line, or makes an empty one
  kRule,        // hr: a line of the horizontal line sign, with margins
  kBlock,       // starts and ends lines
  kParagraph,   // a block with an empty line before and after
  kHeading,     // h1-h6: a paragraph that ends an open heading
  kQuote,       // a paragraph whose content is four columns further in
  kPre,         // a paragraph whose text keeps its white space
  kTextArea,    // a block whose text keeps its white space
  kList,        // ul, ol, menu, dir: a paragraph unless inside a list
  kItem,        // li
  kTermList,    // dl: a paragraph unless inside a list
  kTerm,        // dt
  kDescription, // dd: four columns further in
  kTable,       // a paragraph; closes what is open in it when it ends
  kCaption,
  kRow,         // tr: one line for its cells
  kCell,        // td, th: two spaces from the cell before it in the row
};

struct WebElement {
  const char* text;  // the name in upper case
  Role role;
  Content content;
  bool closes_p;            // its start tag ends an open p
  bool drops_first_newline; // a line break right after its start tag is not text
};

constexpr Content kM = Content::kMarkup;

inline constexpr WebElement kWebElements[] = {
    {"ADDRESS", Role::kBlock, kM, true, false},
    {"ARTICLE", Role::kBlock, kM, true, false},
    {"ASIDE", Role::kBlock, kM, true, false},
    {"BLOCKQUOTE", Role::kQuote, kM, true, false},
    {"BR", Role::kBreak, kM, false, false},
    {"CAPTION", Role::kCaption, kM, false, false},
    {"CENTER", Role::kBlock, kM, true, false},
    {"DD", Role::kDescription, kM, true, false},
    {"DETAILS", Role::kBlock, kM, true, false},
    {"DIALOG", Role::kBlock, kM, true, false},
    {"DIR", Role::kList, kM, true, false},
    {"DIV", Role::kBlock, kM, true, false},
    {"DL", Role::kTermList, kM, true, false},
    {"DT", Role::kTerm, kM, true, false},
    {"FIELDSET", Role::kBlock, kM, true, false},
    {"FIGCAPTION", Role::kBlock, kM, true, false},
    {"FIGURE", Role::kParagraph, kM, true, false},
    {"FOOTER", Role::kBlock, kM, true, false},
    {"FORM", Role::kBlock, kM, true, false},
    {"H1", Role::kHeading, kM, true, false},
    {"H2", Role::kHeading, kM, true, false},
    {"H3", Role::kHeading, kM, true, false},
    {"H4", Role::kHeading, kM, true, false},
    {"H5", Role::kHeading, kM, true, false},
    {"H6", Role::kHeading, kM, true, false},
    {"HEADER", Role::kBlock, kM, true, false},
    {"HGROUP", Role::kBlock, kM, true, false},
    {"HR", Role::kRule, kM, true, false},
    {"IMG", Role::kInline, kM, false, false},
    {"LEGEND", Role::kBlock, kM, false, false},
    {"LH", Role::kBlock, kM, false, false},
    {"LI", Role::kItem, kM, true, false},
    {"LISTING", Role::kPre, kM, true, true},
    {"MAIN", Role::kBlock, kM, true, false},
    {"MENU", Role::kList, kM, true, false},
    {"NAV", Role::kBlock, kM, true, false},
    {"OL", Role::kList, kM, true, false},
    {"P", Role::kParagraph, kM, true, false},
    {"PLAINTEXT", Role::kPre, Content::kPlainText, true, false},
    {"PRE", Role::kPre, kM, true, true},
    {"SEARCH", Role::kBlock, kM, true, false},
    {"SECTION", Role::kBlock, kM, true, false},
    {"SUMMARY", Role::kBlock, kM, true, false},
    {"TABLE", Role::kTable, kM, true, false},
    {"TD", Role::kCell, kM, false, false},
    {"TH", Role::kCell, kM, false, false},
    {"TR", Role::kRow, kM, false, false},
    {"UL", Role::kList, kM, true, false},
    {"XMP", Role::kPre, Content::kRawText, true, false},
    {"SCRIPT", Role::kInline, Content::kDropped, false, false},
    {"STYLE", Role::kInline, Content::kDropped, false, false},
    {"TEMPLATE", Role::kInline, Content::kDropped, false, false},
    {"TITLE", Role::kInline, Content::kDropped, false, false},
    {"TEXTAREA", Role::kTextArea, Content::kText, false, true},
};
inline constexpr size_t kWebElementCount = sizeof kWebElements / sizeof kWebElements[0];
static_assert(kWebElementCount < 0xFF, "a tag is one byte");

// A tag: an index into kWebElements.
using Tag = uint8_t;

inline constexpr auto kWebElementIndex = make_text_index<kWebElementCount, 128>(kWebElements, kWebElementCount);

// Most tags of a page name no element of the table, and most of those are
// refused by their first letter and length, before their name is hashed.
inline constexpr NameShapes kWebElementShapes = make_name_shapes(kWebElements, kWebElementCount);

// The tag of `name` (its first byte a letter, any case), or -1.
inline int find_web_element(PaddedBytes name) {
  if (!kWebElementShapes.may_be(false, name.begin()[0], name.size())) return -1;
  return kWebElementIndex.find_upper(name);
}

// The tag of `name`, an upper-case name of the table (for code that names
// the elements it treats apart); -1 when the table lacks it.
constexpr int web_tag(const char* name) {
  for (size_t i = 0; i < kWebElementCount; ++i) {
    const char* a = kWebElements[i].text;
    const char* b = name;
    while (*a && *a == *b) ++a, ++b;
    if (*a == *b) return static_cast<int>(i);
  }
  return -1;
}

#endif  // ZEB_WEB_ELEMENTS_H_
