// For the tests of the document and its reader: a page read into a
// document in memory, the document's tape written out as a string, and a
// check of what every document must be, whatever its page.
//
// The tape is written out as
//   - the bytes of a text token as they are;
//   - "{nbsp:" + the bytes that show it + "}", "{shy}", "{zwsp}";
//   - "{name:" + an image's name + "}" for a kImageName token,
//     "{unshown:" + the name + "}" for a kUnshownName one;
//   - "[TAG ...]" for a start token, with the attributes the element keeps
//     when they are not the default: an ol's " start=N" (kHasNumber; from
//     its number, which is its first item's), " reversed" and " type=X"
//     (not '1'); an li's " value=N"; a cell's " colspan=N", " rowspan=N";
//   - "[/TAG]" for an end token, but that br and hr, whose end token comes
//     right after their start token, show only the start.
// Tests built with the tests only; the product never includes this header.
#ifndef ZEB_WEB_DOCUMENT_TESTING_H_
#define ZEB_WEB_DOCUMENT_TESTING_H_

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "markup/web_reader.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"
#include "streams/work_store.h"
#include "web/document.h"
#include "web/elements.h"

inline const char* tag_name(Tag tag) { return tag < kWebElementCount ? kWebElements[tag].text : "?"; }

inline bool is_void_tag(Tag tag) {
  Role role = kWebElements[tag].role;
  return role == Role::kBreak || role == Role::kRule;
}

// The tape written out as the comment above says.
inline std::string shown_tape(const Document& d) {
  std::string s;
  uint64_t text = 0;
  for (size_t i = 0; i < d.tape.size; ++i) {
    const Token& t = d.tape[i];
    switch (t.kind) {
      case TokenKind::kText:
        s.append(reinterpret_cast<const char*>(d.text.data + text), t.size);
        text += t.size;
        break;
      case TokenKind::kNoBreakSpace:
        s += "{nbsp:";
        s.append(reinterpret_cast<const char*>(d.text.data + text), t.size);
        s += "}";
        text += t.size;
        break;
      case TokenKind::kSoftHyphen:
        s += "{shy}";
        break;
      case TokenKind::kZeroWidthSpace:
        s += "{zwsp}";
        break;
      case TokenKind::kGlueSpace:
        s += "{glue}";
        break;
      case TokenKind::kLinkEnd:
        s += "{/" + std::to_string(t.size) + "}";
        break;
      case TokenKind::kImageName:
      case TokenKind::kUnshownName: {
        ImageName name = image_name(d, t);
        s += t.kind == TokenKind::kImageName ? "{name:" : "{unshown:";
        s.append(reinterpret_cast<const char*>(name.bytes), name.size);
        s += "}";
        break;
      }
      case TokenKind::kStart: {
        const Element& e = d.elements[t.size];
        s += "[";
        s += tag_name(t.tag);
        const std::string name = tag_name(t.tag);
        if (name == "OL") {
          if (e.flags & kHasNumber) s += " start=" + std::to_string(e.number);
          if (e.flags & kReversed) s += " reversed";
          if (e.marker != '1') s += std::string(" type=") + e.marker;
        } else if (name == "LI") {
          if (e.flags & kHasNumber) s += " value=" + std::to_string(e.number);
        } else if (name == "TD" || name == "TH") {
          if (e.colspan != 1) s += " colspan=" + std::to_string(e.colspan);
          if (e.rowspan != 1) s += " rowspan=" + std::to_string(e.rowspan);
        }
        s += "]";
        break;
      }
      case TokenKind::kEnd:
        if (is_void_tag(t.tag) && i > 0 && d.tape[i - 1].kind == TokenKind::kStart && d.tape[i - 1].size == t.size)
          break;
        s += "[/";
        s += tag_name(t.tag);
        s += "]";
        break;
    }
  }
  return s;
}

inline bool is_list_tag(Tag tag) { return kWebElements[tag].role == Role::kList; }

// What every document is, checked by walking its tape once with the stack
// of the elements whose start has been read and whose end has not:
//   - each start token names the next element, in order, and that element
//     names it back as its start; its parent is the element on top of the
//     stack (kNoElement at the top), so its parent's range holds its own and
//     every token between its start and end belongs to it or to an element
//     inside it;
//   - each end token names the element on top of the stack, which names it
//     as its end, after its start; no element is left open;
//   - an element's text_at and text_end count the bytes of text before its
//     tokens; the text tokens' bytes are all of the text, with kReadSlack
//     zero bytes after it; no text token is empty, and text follows text only
//     when the first is as long as a token holds;
//   - the name tokens' names are all of the document's names, one after
//     another in tape order, none empty, with kReadSlack zero bytes after
//     them; no name token waits any more (its tag is 0);
//   - a cell, row or caption names its nearest enclosing table, an li its
//     nearest enclosing list, as their context; every other element none;
//   - each table's count is its place among the page's tables, and
//     doc.tables is their number; each ol's count is the number of li whose
//     list it is;
//   - an li of an ol has its list's marker, and an li of any other list or
//     of none has marker 0 and, as its number, how many lists its list is
//     inside (0 when it has no list); br and hr hold nothing.
inline void expect_well_formed(const Document& d, const std::string& what) {
  // An open element, with what the elements inside it look for: the
  // nearest enclosing table (an element) and list (a place on the stack),
  // and how many lists enclose it, itself included.
  struct Open {
    uint32_t element;
    uint32_t table;
    size_t list;
    uint32_t lists;
  };
  constexpr size_t kNoList = SIZE_MAX;
  std::vector<Open> stack;
  uint64_t text = 0;
  uint64_t names = 0;
  size_t next_element = 0;
  uint32_t tables = 0;
  std::vector<uint32_t> items(d.elements.size, 0);
  for (size_t i = 0; i < d.tape.size; ++i) {
    const Token& t = d.tape[i];
    if (t.kind == TokenKind::kStart) {
      ASSERT_EQ(t.size, next_element) << what << ": token " << i;
      ASSERT_LT(t.size, d.elements.size) << what;
      const Element& e = d.elements[t.size];
      ++next_element;
      EXPECT_EQ(e.start, i) << what << ": element " << t.size;
      EXPECT_EQ(e.tag, t.tag) << what << ": element " << t.size;
      EXPECT_EQ(e.parent, stack.empty() ? kNoElement : stack.back().element) << what << ": element " << t.size;
      EXPECT_EQ(e.text_at, text) << what << ": element " << t.size;
      const std::string name = tag_name(e.tag);
      const Role role = kWebElements[e.tag].role;
      const Open outer = stack.empty() ? Open{kNoElement, kNoElement, kNoList, 0} : stack.back();
      uint32_t context = kNoElement;
      if (role == Role::kCell || role == Role::kRow || role == Role::kCaption) context = outer.table;
      if (role == Role::kItem && outer.list != kNoList) context = stack[outer.list].element;
      EXPECT_EQ(e.context, context) << what << ": context of element " << t.size << " " << name;
      if (name == "TABLE") {
        EXPECT_EQ(e.count, tables++) << what << ": element " << t.size;
      }
      if (role == Role::kItem) {
        if (context != kNoElement && std::strcmp(tag_name(d.elements[context].tag), "OL") == 0) {
          ++items[context];
          EXPECT_EQ(e.marker, d.elements[context].marker) << what << ": element " << t.size;
        } else {
          EXPECT_EQ(e.marker, 0) << what << ": element " << t.size;
          uint32_t depth = context == kNoElement ? 0 : stack[outer.list].lists - 1;
          EXPECT_EQ(e.number, depth) << what << ": depth of element " << t.size;
        }
      }
      const bool list = is_list_tag(e.tag);
      stack.push_back(Open{t.size, name == "TABLE" ? t.size : outer.table, list ? stack.size() : outer.list,
                           outer.lists + (list ? 1u : 0u)});
    } else if (t.kind == TokenKind::kEnd) {
      ASSERT_FALSE(stack.empty()) << what << ": token " << i;
      ASSERT_EQ(t.size, stack.back().element) << what << ": token " << i;
      const Element& e = d.elements[t.size];
      EXPECT_EQ(e.end, i) << what << ": element " << t.size;
      EXPECT_LT(e.start, e.end) << what << ": element " << t.size;
      EXPECT_EQ(e.tag, t.tag) << what << ": element " << t.size;
      EXPECT_EQ(e.text_end, text) << what << ": element " << t.size;
      if (is_void_tag(e.tag)) {
        EXPECT_EQ(e.start + 1, e.end) << what << ": " << tag_name(e.tag) << " holds nothing";
      }
      stack.pop_back();
    } else if (t.kind == TokenKind::kImageName || t.kind == TokenKind::kUnshownName) {
      ASSERT_EQ(t.size, names) << what << ": token " << i << " is not the next name";
      ASSERT_LE(uint64_t{t.size} + 4, d.names.size) << what << ": token " << i;
      const ImageName name = image_name(d, t);
      EXPECT_GT(name.size, 0u) << what << ": token " << i;
      EXPECT_EQ(t.tag, 0) << what << ": name token " << i << " still waits";
      names += 4 + name.size;
      ASSERT_LE(names, d.names.size) << what << ": token " << i;
    } else if (t.kind == TokenKind::kText || t.kind == TokenKind::kNoBreakSpace) {
      EXPECT_GT(t.size, 0u) << what << ": token " << i;
      if (t.kind == TokenKind::kText && i > 0 && d.tape[i - 1].kind == TokenKind::kText) {
        EXPECT_EQ(d.tape[i - 1].size, kLongestToken) << what << ": text right after text, token " << i;
      }
      text += t.size;
    }
  }
  EXPECT_TRUE(stack.empty()) << what << ": elements left open";
  EXPECT_EQ(next_element, d.elements.size) << what << ": elements without a start token";
  EXPECT_EQ(text, d.text.size) << what << ": text tokens against the text";
  EXPECT_EQ(tables, d.tables) << what;
  for (size_t k = 0; k < d.elements.size; ++k) {
    if (std::strcmp(tag_name(d.elements[k].tag), "OL") == 0) {
      EXPECT_EQ(d.elements[k].count, items[k]) << what << ": ol " << k;
    }
  }
  EXPECT_EQ(names, d.names.size) << what << ": name tokens against the names";
  if (d.names.size != 0) {
    ASSERT_GE(d.names.capacity, d.names.size + kReadSlack) << what << ": no slack after the names";
    for (size_t k = 0; k < kReadSlack; ++k) EXPECT_EQ(d.names.data[d.names.size + k], 0) << what << ": slack byte " << k;
  }
  ASSERT_GE(d.text.capacity, d.text.size + kReadSlack) << what << ": no slack after the text";
  for (size_t k = 0; k < kReadSlack; ++k) EXPECT_EQ(d.text.data[d.text.size + k], 0) << what << ": slack byte " << k;
}

// The forms the tests read pages in.
constexpr TextForm kRaw437 = {437, Encoding::kRaw, false};

// A page read by read_web_document from a work stream. Without `after`, the
// stream's memory holds exactly the page and the slack readable after it,
// so that a sanitized build sees a read past the slack; with it, the memory
// right after the page holds `after`, which a reader that read past the end
// would take for more page. With `release`, the reader gives back the
// memory it has passed, which then reads as zero.
struct ReadPage {
  Document doc;
  bool ok = false;
  bool at_end = false;  // the input stream was at its end afterwards

  ReadPage(std::string_view page, const TextForm& form = kRaw437, bool links = false, std::string_view after = {},
           bool release = false) {
    if (after.empty()) {
      stream_set_work_memory_limit(page.size());
      put_work_stream("__test_in__", page);
      stream_set_work_memory_limit(0);
    } else {
      // Writing anew keeps the memory of the longer content written first.
      put_work_stream("__test_in__", std::string(page) + std::string(after));
      put_work_stream("__test_in__", page);
      const WorkStream* w = work_find("__test_in__");
      EXPECT_EQ(after, std::string_view(reinterpret_cast<const char*>(w->data) + w->size, after.size()));
    }
    Stream* in = stream_open("__test_in__", "rb type=memory");
    if (release) stream_release_behind(in);
    ok = read_web_document(in, form, links, &doc);
    at_end = stream_at_end(in);
    stream_close(in);
    stream_remove("__test_in__");
  }
  ~ReadPage() { document_release(&doc); }
  ReadPage(const ReadPage&) = delete;
  ReadPage& operator=(const ReadPage&) = delete;

  std::string shown() const { return shown_tape(doc); }
  std::string links() const { return std::string(reinterpret_cast<const char*>(doc.links.data), doc.links.size); }
};

// Long pages would drown a message; their ends tell the story.
inline std::string shown_short(std::string_view bytes) {
  std::string s = show_bytes(bytes);
  if (s.size() > 160) s = s.substr(0, 60) + "..." + s.substr(s.size() - 60);
  return s;
}

#endif  // ZEB_WEB_DOCUMENT_TESTING_H_
