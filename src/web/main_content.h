// --main: the part of a page that a reader came for, the article, told
// apart from the site around it (menus, banners, sidebars, teasers,
// comments, share bars, footers) by looking at the whole document before
// anything is laid out.
//
// What decides, in the order it is used:
//   - landmarks: main (or role=main) holds the main content when it holds a
//     good part of the page's text, and the element a page names its
//     article's body (itemprop=articleBody) is the main content, whole,
//     when it holds a tenth of it; nav, aside, and header and footer
//     outside an article (and their roles) are the site's;
//   - the blocks' own counts, over their subtrees in one walk: letters of
//     text, letters of link text, commas and sentence ends (in any script's
//     own signs); each paragraph is scored as reader modes score it (a
//     point, a point a comma, up to three for its length), the score given
//     to its parent and, half of it, to its grandparent, each weighed by how
//     little of it is link text and by what its class and id say
//     (kContentWords, kBoilerplateWords);
//   - the best block wins (the page itself, where its own paragraphs stand
//     right in the body and outscore every block; a block around it that
//     scores higher, found walking up as reader modes do; the article element
//     around it, when that holds at most twice its text; in a document of
//     sections, each a heading and its text, the block that holds the
//     sections beside it, level by level), or the nearest
//     block that holds it and three of
//     the blocks that score near it (an article cut into sections of a
//     paragraph or two), with those of its siblings that score near it or
//     are paragraphs of plain text, and the page's h1 before it when it has
//     none of its own; inside it, the site's landmarks, forms, and link
//     lists and bars (blocks of little text that is mostly links, or whose
//     class or id reads like the site's, unless they are a wrapper that
//     holds most of the winner's text, which a list never is) go;
//   - a page where no block wins and there is no landmark is scored again
//     with the class and id words dropping no block (a story in a "modal"
//     view), as reader modes retry;
//   - a page with no such block (a home page, an index, a form) keeps its
//     text but its navigation, banners, footers and sidebars; and a choice
//     that leaves no text keeps the whole page.
#ifndef ZEB_WEB_MAIN_CONTENT_H_
#define ZEB_WEB_MAIN_CONTENT_H_

#include <cstddef>
#include <cstdint>

#include "bytes/grow_array.h"
#include "web/document.h"

// What becomes of an element under --main.
enum class Part : uint8_t {
  kOut,     // nothing of it is laid out
  kAround,  // it holds main content, but its own text is none of it
  kIn,      // it is main content, all of it
};

// The hints (web/document.h) that the words of a class or id value give.
uint8_t class_hints(const unsigned char* value, size_t n);
// The hints that a role value gives.
uint8_t role_hints(const unsigned char* value, size_t n);
// The hints that an itemprop value gives: "articleBody", the microdata
// name news and blog pages give the body of their article (kArticleBody).
uint8_t itemprop_hints(const unsigned char* value, size_t n);

// Decides, for each element of `doc`, what of it is main content: `parts`
// gets one value per element. Text outside every element is main content
// only when every element is. False when memory ran out.
bool choose_main_content(const Document& doc, GrowArray<Part>* parts);

// The lines of the link file whose tags lie in main content (their
// innermost element is kIn), in their order, to `out`. False when memory ran
// out.
bool main_content_links(const Document& doc, const GrowArray<Part>& parts, GrowArray<unsigned char>* out);

#endif  // ZEB_WEB_MAIN_CONTENT_H_
