#include "web/main_content.h"

#include <array>
#include <cstring>
#include <iterator>
#include <string>

#include "bytes/ascii.h"
#include "bytes/vec.h"

namespace {

constexpr int kP = web_tag("P");
constexpr int kDiv = web_tag("DIV");
constexpr int kSection = web_tag("SECTION");
constexpr int kArticle = web_tag("ARTICLE");
constexpr int kMain = web_tag("MAIN");
constexpr int kNav = web_tag("NAV");
constexpr int kAside = web_tag("ASIDE");
constexpr int kHeader = web_tag("HEADER");
constexpr int kFooter = web_tag("FOOTER");
constexpr int kForm = web_tag("FORM");
constexpr int kH1 = web_tag("H1");
constexpr int kPre = web_tag("PRE");
constexpr int kTd = web_tag("TD");
constexpr int kBlockquote = web_tag("BLOCKQUOTE");
constexpr int kUl = web_tag("UL");
constexpr int kOl = web_tag("OL");
constexpr int kDl = web_tag("DL");
constexpr int kTable = web_tag("TABLE");
static_assert(kP >= 0 && kDiv >= 0 && kSection >= 0 && kArticle >= 0 && kMain >= 0 && kNav >= 0 && kAside >= 0 &&
              kHeader >= 0 && kFooter >= 0 && kForm >= 0 && kH1 >= 0 && kPre >= 0 && kTd >= 0 && kBlockquote >= 0 &&
              kUl >= 0 && kOl >= 0 && kDl >= 0 && kTable >= 0);

// --- Words of a class or id ---------------------------------------------

struct Word {
  const char* text;
  bool whole;  // only as a word of its own (short words are parts of others)
  uint8_t hint;
};

// Words that published extractors read in a block's class and id: of the
// main content, and of the site around it (among them those reader modes
// take for unlikely candidates: comment threads and replies, community
// boxes, gallery legends, extras and supplements, consent and age gates,
// tall ad slots).
constexpr Word kWords[] = {
    {"article", false, kContentWords},    {"content", false, kContentWords},   {"entry", false, kContentWords},
    {"post", false, kContentWords},       {"story", false, kContentWords},     {"body", false, kContentWords},
    {"text", false, kContentWords},       {"main", false, kContentWords},      {"blog", false, kContentWords},
    {"prose", false, kContentWords},      {"comment", false, kBoilerplateWords}, {"menu", false, kBoilerplateWords},
    {"nav", false, kBoilerplateWords},    {"footer", false, kBoilerplateWords}, {"sidebar", false, kBoilerplateWords},
    {"share", false, kBoilerplateWords},  {"social", false, kBoilerplateWords}, {"related", false, kBoilerplateWords},
    {"promo", false, kBoilerplateWords},  {"cookie", false, kBoilerplateWords}, {"newsletter", false, kBoilerplateWords},
    {"subscri", false, kBoilerplateWords}, {"breadcrumb", false, kBoilerplateWords},
    {"banner", false, kBoilerplateWords}, {"sponsor", false, kBoilerplateWords}, {"widget", false, kBoilerplateWords},
    {"masthead", false, kBoilerplateWords}, {"popup", false, kBoilerplateWords}, {"modal", false, kBoilerplateWords},
    {"pagination", false, kBoilerplateWords}, {"pager", false, kBoilerplateWords}, {"advert", false, kBoilerplateWords},
    {"shoutbox", false, kBoilerplateWords}, {"footnote", false, kBoilerplateWords},
    {"ad", true, kBoilerplateWords},      {"ads", true, kBoilerplateWords},    {"tags", true, kBoilerplateWords},
    {"toolbar", false, kBoilerplateWords}, {"recommend", false, kBoilerplateWords},
    {"legends", false, kBoilerplateWords}, {"community", false, kBoilerplateWords},
    {"disqus", false, kBoilerplateWords}, {"remark", true, kBoilerplateWords},
    {"remarks", true, kBoilerplateWords}, {"replies", false, kBoilerplateWords},
    {"extra", true, kBoilerplateWords},   {"extras", true, kBoilerplateWords},
    {"supplemental", false, kBoilerplateWords}, {"skyscraper", false, kBoilerplateWords},
    {"agegate", false, kBoilerplateWords}, {"gdpr", false, kBoilerplateWords},
    {"combx", false, kBoilerplateWords}, {"rss", true, kBoilerplateWords},
};

// The lengths of the words, worked out once.
constexpr auto kWordLengths = [] {
  std::array<uint8_t, std::size(kWords)> lengths{};
  for (size_t i = 0; i < lengths.size(); ++i) lengths[i] = static_cast<uint8_t>(std::char_traits<char>::length(kWords[i].text));
  return lengths;
}();

// The words by their first two letters: bit k of kByPair[26 * (c0 - 'a') +
// (c1 - 'a')] for word k. Every word has two letters or more.
static_assert(std::size(kWords) <= 64);
static_assert([] {
  for (size_t k = 0; k < std::size(kWords); ++k)
    if (kWordLengths[k] < 2) return false;
  return true;
}());
constexpr auto kByPair = [] {
  std::array<uint64_t, 26 * 26> by{};
  for (size_t k = 0; k < std::size(kWords); ++k)
    by[26 * static_cast<size_t>(kWords[k].text[0] - 'a') + static_cast<size_t>(kWords[k].text[1] - 'a')] |= uint64_t{1} << k;
  return by;
}();

// The hints of the words of kWords found in the lower-case word [w, w + n):
// each place of it is looked at for the words that begin with its two
// letters, which most places begin none with.
uint8_t word_hints(const unsigned char* w, size_t n) {
  uint8_t hints = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    for (uint64_t m = kByPair[26 * (w[i] - 'a') + (w[i + 1] - 'a')]; m != 0; m &= m - 1) {
      const size_t k = static_cast<size_t>(__builtin_ctzll(m));
      const Word& word = kWords[k];
      const size_t len = kWordLengths[k];
      if (word.whole ? i != 0 || n != len : i + len > n) continue;
      if (std::memcmp(w + i, word.text, len) == 0) hints |= word.hint;
    }
  }
  return hints;
}

}  // namespace

uint8_t class_hints(const unsigned char* value, size_t n) {
  uint8_t hints = 0;
  unsigned char word[64];
  size_t i = 0;
  while (i < n) {
    while (i < n && !is_letter(value[i])) ++i;
    size_t len = 0;
    // A word is its letters, lower-cased; only its first bytes count.
    while (i < n && is_letter(value[i])) {
      if (len < sizeof word) word[len++] = lower_ascii(value[i]);
      ++i;
    }
    if (len == 0) break;
    hints |= word_hints(word, len);
  }
  // A block that reads like both is the content's: "post-comments" aside,
  // reader modes keep what says it is content.
  return hints;
}

uint8_t role_hints(const unsigned char* value, size_t n) {
  struct Role {
    const char* text;
    uint8_t hint;
  };
  static constexpr Role kRoles[] = {{"MAIN", kMainLandmark},         {"NAVIGATION", kNavigation},
                                    {"BANNER", kBanner},             {"CONTENTINFO", kContentInfo},
                                    {"COMPLEMENTARY", kComplementary}};
  uint8_t hints = 0;
  // The first role a browser knows counts; a value may list several.
  for (size_t i = 0; i < n;) {
    while (i < n && is_ascii_space(value[i])) ++i;
    size_t start = i;
    while (i < n && !is_ascii_space(value[i])) ++i;
    for (const Role& r : kRoles) {
      size_t len = std::strlen(r.text);
      if (i - start == len && equals_upper(value + start, r.text, len)) return r.hint;
    }
    if (i > start) return hints;
  }
  return hints;
}

uint8_t itemprop_hints(const unsigned char* value, size_t n) {
  // A value lists names apart by white space; they are compared as pages
  // write them, in any case, as some pages get it wrong.
  static constexpr char kBody[] = "ARTICLEBODY";
  const size_t len = sizeof kBody - 1;
  for (size_t i = 0; i < n;) {
    while (i < n && is_ascii_space(value[i])) ++i;
    size_t start = i;
    while (i < n && !is_ascii_space(value[i])) ++i;
    if (i - start == len && equals_upper(value + start, kBody, len)) return kArticleBody;
  }
  return 0;
}

namespace {

// What a block's subtree holds, counted in one walk, and its score.
// Kept to 16 bytes, one per element, with the flags of the choice: a
// block's own letters count up to kMostOwnLetters and its sentence ends
// only as whether there is one, which is all the rules ask of them (a
// paragraph of 25 letters or more, a point a hundred letters up to three).
constexpr uint32_t kMostOwnLetters = 4095;
struct Counts {
  uint32_t letters = 0;       // characters of text that are not white space
  uint32_t link_letters = 0;  // of them, in links
  uint16_t commas = 0;
  uint16_t own_letters : 12 = 0;  // of them, not inside a block of its own
  uint16_t sentence : 1 = 0;      // a sentence end
  uint16_t flags : 3 = 0;         // 1: inside an article; 2: a candidate; 4: unlikely (or inside one)
  float score = 0;                // a candidate's, as reader modes score it
};
static_assert(sizeof(Counts) == 16);

void add_to(uint32_t* n, uint32_t k) { *n = *n > UINT32_MAX - k ? UINT32_MAX : *n + k; }
void add_to(uint16_t* n, uint32_t k) {
  *n = k > static_cast<uint32_t>(UINT16_MAX - *n) ? UINT16_MAX : static_cast<uint16_t>(*n + k);
}

// The bits set in a 16-bit mask, two bytes looked up: without a popcount
// instruction in the baseline, the most of this walk is counting.
constexpr auto kBitsOfByte = [] {
  std::array<uint8_t, 256> bits{};
  for (size_t b = 0; b < 256; ++b) bits[b] = static_cast<uint8_t>((b & 1) + bits[b >> 1]);
  return bits;
}();
inline uint32_t bits_of_16(uint32_t m) { return kBitsOfByte[m & 0xFF] + kBitsOfByte[(m >> 8) & 0xFF]; }

// Counts the text [p, p + n) into `c`. A comma and a sentence end are those
// of any script: ',' '.' '!' '?' and, in UTF-8, the ideographic comma and
// full stop, the full-width ones and the Arabic comma and question mark.
// Letters are counted 16 bytes at a time: a byte that is no white space,
// no control and no UTF-8 continuation byte begins one.
void count_text(const unsigned char* p, size_t n, bool link, Counts* c) {
  uint32_t letters = 0, commas = 0, sentences = 0;
  // The text has kReadSlack bytes readable after it: the last piece, most
  // often the only one, is looked at 16 bytes at a time too, its bits past
  // the end cleared.
  static_assert(kReadSlack >= vec::kWidth);
  for (size_t i = 0; i < n; i += vec::kWidth) {
    const uint32_t within = n - i >= vec::kWidth ? 0xFFFF : (uint32_t{1} << (n - i)) - 1;
    vec::Bytes v = vec::load(p + i);
    uint32_t none = vec::bits(vec::any(vec::in_range(v, 0, ' '), vec::in_range(v, 0x80, 0xBF))) | ~within;
    uint32_t comma = vec::bits(vec::eq(v, ',')) & within;
    uint32_t stop = vec::bits(vec::any(vec::eq(v, '.'), vec::any(vec::eq(v, '!'), vec::eq(v, '?')))) & within;
    uint32_t lead = vec::bits(vec::any(vec::eq(v, 0xD8), vec::any(vec::eq(v, 0xE3), vec::eq(v, 0xEF)))) & within;
    letters += vec::kWidth - bits_of_16(none & 0xFFFF);
    if (comma) commas += bits_of_16(comma);
    if (stop) sentences += bits_of_16(stop);
    for (; lead != 0; lead &= lead - 1) {
      size_t k = i + vec::first_bit(lead);
      if (k + 2 >= n) continue;
      unsigned char b = p[k], b1 = p[k + 1], b2 = p[k + 2];
      if (b == 0xD8) commas += b1 == 0x8C, sentences += b1 == 0x9F;          // U+060C, U+061F
      else if (b == 0xE3 && b1 == 0x80) commas += b2 == 0x81, sentences += b2 == 0x82;  // U+3001, U+3002
      else if (b == 0xEF && b1 == 0xBC) commas += b2 == 0x8C, sentences += b2 == 0x81 || b2 == 0x9F || b2 == 0x8E;
    }
  }
  add_to(&c->letters, letters);
  const uint32_t own = c->own_letters + letters;
  c->own_letters = own < kMostOwnLetters ? own : kMostOwnLetters;
  if (link) add_to(&c->link_letters, letters);
  add_to(&c->commas, commas);
  if (sentences != 0) c->sentence = 1;
}

// The counts of every element, its subtree's, and of the whole page.
bool count_all(const Document& doc, GrowArray<Counts>* counts, Counts* page) {
  counts->append_copies(Counts{}, doc.elements.size);
  if (counts->failed) return false;
  uint64_t text_at = 0;
  // The innermost open element: that of the last start token whose end is
  // not passed yet, found from the parents.
  uint32_t open = kNoElement;
  for (size_t at = 0; at < doc.tape.size; ++at) {
    const Token& t = doc.tape[at];
    switch (t.kind) {
      case TokenKind::kStart: {
        // What browsers hide counts for nothing.
        const Element& e = doc.elements[t.size];
        if (e.flags & kHidden) {
          at = e.end;
          text_at = e.text_end;
          break;
        }
        open = t.size;
        break;
      }
      case TokenKind::kEnd: {
        const Element& e = doc.elements[t.size];
        Counts& c = (*counts)[t.size];
        open = e.parent;
        Counts& into = open == kNoElement ? *page : (*counts)[open];
        add_to(&into.letters, c.letters);
        add_to(&into.link_letters, c.link_letters);
        add_to(&into.commas, c.commas);
        into.sentence |= c.sentence;
        break;
      }
      case TokenKind::kText:
        count_text(doc.text.data + text_at, t.size, t.tag == kLinkText,
                   open == kNoElement ? page : &(*counts)[open]);
        text_at += t.size;
        break;
      case TokenKind::kNoBreakSpace:
        text_at += t.size;
        break;
      default:
        break;
    }
  }
  return true;
}

bool is_landmark_out(const Element& e) {
  return e.tag == kNav || e.tag == kAside || (e.hints & (kNavigation | kComplementary)) != 0;
}
bool is_banner_or_footer(const Element& e) {
  return e.tag == kHeader || e.tag == kFooter || (e.hints & (kBanner | kContentInfo)) != 0;
}
bool reads_like_site(const Element& e) { return (e.hints & kBoilerplateWords) && !(e.hints & kContentWords); }

double link_density(const Counts& c) { return c.letters == 0 ? 0 : static_cast<double>(c.link_letters) / c.letters; }

// A block's first score, from its tag and its words.
double base_score(const Element& e) {
  double s = 0;
  if (e.tag == kDiv || e.tag == kArticle || e.tag == kMain || e.tag == kSection) s = 5;
  else if (e.tag == kPre || e.tag == kTd || e.tag == kBlockquote) s = 3;
  else if (e.tag == kUl || e.tag == kOl || e.tag == kDl || e.tag == kForm) s = -3;
  else if (kWebElements[e.tag].role == Role::kHeading) s = -5;
  if (e.hints & kContentWords) s += 25;
  if (e.hints & kBoilerplateWords) s -= 25;
  return s;
}

// Sets `part` for the subtree of element `root` (itself and the elements
// after it whose start token lies before its end token).
template <typename F>
void for_subtree(const Document& doc, uint32_t root, F f) {
  const uint32_t end = doc.elements[root].end;
  for (size_t i = root; i < doc.elements.size && doc.elements[i].start < end; ++i) f(static_cast<uint32_t>(i));
}

}  // namespace

bool choose_main_content(const Document& doc, GrowArray<Part>* parts) {
  const size_t n = doc.elements.size;
  parts->clear();
  parts->append_copies(Part::kOut, n);
  GrowArray<Counts> counts;
  Counts page;
  bool ok = !parts->failed && count_all(doc, &counts, &page);
  if (!ok) {
    counts.release();
    return false;
  }
  // The page's letters and link letters, and how many elements it names
  // its article's body (one says where the article is; several, a list of
  // teasers, say less), in one pass.
  uint64_t all_letters = page.letters, all_link_letters = page.link_letters;
  size_t bodies = 0;
  for (size_t i = 0; i < n; ++i) {
    const Element& e = doc.elements[i];
    bodies += (e.hints & kArticleBody) != 0;
    if (e.parent != kNoElement) continue;
    all_letters += counts[i].letters;
    all_link_letters += counts[i].link_letters;
  }

  // The blocks are scored twice at most. A page whose paragraphs all lie in
  // blocks whose class or id reads like the site's (a story shown in a
  // "modal" view, a layout named for its sidebar) has no block that wins
  // and no landmark; it is scored again with those words not dropping any
  // block (they still weigh on its score), as reader modes try again
  // without dropping unlikely blocks before they give up on an article.
  uint32_t main_landmark = kNoElement, best = kNoElement;
  double page_score = 0, best_score = 0;
  bool page_wins = false;
  for (bool by_words : {true, false}) {
    main_landmark = kNoElement;
    // Top down: what each block is inside.
    for (size_t i = 0; i < n; ++i) {
      const Element& e = doc.elements[i];
      uint8_t f = e.parent == kNoElement ? 0 : counts[e.parent].flags & (1 | 4);
      if (e.tag == kArticle) f |= 1;
      bool site = is_landmark_out(e) || (by_words && reads_like_site(e)) || (is_banner_or_footer(e) && !(f & 1));
      if (site && e.tag != kArticle && e.tag != kMain) f |= 4;
      counts[i].flags = f;
      // A landmark holds the main content when it holds a good part of the
      // page's text; the body a page names its article's, when it holds
      // enough to read and is the only one, or holds some of the page's text
      // (a gallery or comments may outweigh it).
      const uint64_t letters = counts[i].letters;
      bool landmark = (e.tag == kMain || (e.hints & kMainLandmark)) && letters * 4 >= all_letters && letters > 0;
      bool body = (e.hints & kArticleBody) && letters >= 500 && (bodies == 1 || letters * 10 >= all_letters);
      // The body, named, says more than a main around it.
      const bool inside = main_landmark != kNoElement && doc.elements[i].start < doc.elements[main_landmark].end &&
                          !(doc.elements[main_landmark].hints & kArticleBody);
      if ((landmark && main_landmark == kNoElement) || (body && (main_landmark == kNoElement || inside)))
        main_landmark = static_cast<uint32_t>(i);
    }

    // Bottom up: each paragraph's score goes to its parent and, half of it,
    // to its grandparent; the page itself takes it where a paragraph stands
    // right in the body, or in a block that does (an old page's text).
    page_score = 0;
    for (size_t i = 0; i < n; ++i) {
      const Element& e = doc.elements[i];
      const Counts& c = counts[i];
      if (counts[i].flags & 4) continue;
      bool paragraph = e.tag == kP || e.tag == kPre || e.tag == kTd || e.tag == kBlockquote ||
                       ((e.tag == kDiv || e.tag == kSection || e.tag == kArticle) && c.own_letters >= 25);
      if (!paragraph) continue;
      uint32_t letters = e.tag == kDiv || e.tag == kSection || e.tag == kArticle ? c.own_letters : c.letters;
      if (letters < 25) continue;
      double s = 1 + c.commas + (letters / 100 < 3 ? letters / 100 : 3);
      uint32_t parent = e.parent;
      int level = 0;
      for (; level < 2 && parent != kNoElement; ++level, parent = doc.elements[parent].parent) {
        if (counts[parent].flags & 4) break;
        if (!(counts[parent].flags & 2)) {
          counts[parent].flags |= 2;
          counts[parent].score = base_score(doc.elements[parent]);
        }
        counts[parent].score += level == 0 ? s : s / 2;
      }
      if (level < 2 && parent == kNoElement) page_score += level == 0 ? s : s / 2;
    }

    // The best block, inside the main landmark when there is one.
    best = kNoElement;
    best_score = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!(counts[i].flags & 2)) continue;
      if (main_landmark != kNoElement &&
          !(i >= main_landmark && doc.elements[i].start < doc.elements[main_landmark].end))
        continue;
      counts[i].score *= 1 - link_density(counts[i]);
      if (best == kNoElement || counts[i].score > best_score) {
        best = static_cast<uint32_t>(i);
        best_score = counts[i].score;
      }
    }
    if (best == kNoElement && main_landmark != kNoElement) {
      best = main_landmark;
      best_score = 20;
    }
    // The page itself wins where its own paragraphs outscore every block
    // (then nothing holds the article but the body).
    page_wins = false;
    if (main_landmark == kNoElement) {
      const double page_links = all_letters == 0 ? 0 : static_cast<double>(all_link_letters) / all_letters;
      const double own = page_score * (1 - page_links);
      if (own > best_score && own >= 20) {
        page_wins = true;
        best = kNoElement;
        best_score = own;
      }
    }
    if (page_wins || best_score >= 20 || main_landmark != kNoElement) break;
  }

  auto keep = [&](uint32_t root) { for_subtree(doc, root, [&](uint32_t k) { (*parts)[k] = Part::kIn; }); };
  // A page whose best block is weak has no article, unless its main
  // landmark says where the content is.
  // Blocks that score near the best one belong with it when they are
  // several: an article cut into steps or sections, each of a paragraph or
  // two, is held by their nearest common block, which wins instead.
  if (best != kNoElement) {
    uint32_t near[5];
    size_t nears = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!(counts[i].flags & 2) || i == best || counts[i].score < 0.75f * best_score) continue;
      if (nears < 5) {
        near[nears++] = static_cast<uint32_t>(i);
      } else {
        size_t low = 0;
        for (size_t k = 1; k < 5; ++k)
          if (counts[near[k]].score < counts[near[low]].score) low = k;
        if (counts[i].score > counts[near[low]].score) near[low] = static_cast<uint32_t>(i);
      }
    }
    if (nears >= 3) {
      for (uint32_t a = doc.elements[best].parent; a != kNoElement; a = doc.elements[a].parent) {
        if (counts[a].flags & 4) break;
        size_t inside = 0;
        for (size_t k = 0; k < nears; ++k)
          inside += near[k] > a && doc.elements[near[k]].start < doc.elements[a].end;
        if (inside >= 3) {
          best = a;
          break;
        }
        if (a == main_landmark) break;
      }
    }
  }
  // The block the best one lies in wins where it scores higher: its other
  // paragraphs (a lead under the picture, the story's first lines) count
  // with the best block's. The walk up goes through the blocks that score
  // (each one's score the last), and ends at one scoring under a third of
  // the best block's, as reader modes walk up from their top candidate.
  if (best != kNoElement && (counts[best].flags & 2)) {
    double last = counts[best].score;
    const double floor = last / 3;
    for (uint32_t a = doc.elements[best].parent; a != kNoElement && a != main_landmark; a = doc.elements[a].parent) {
      if (counts[a].flags & 4) break;
      if (!(counts[a].flags & 2)) continue;
      if (counts[a].score < floor) break;
      if (counts[a].score > last) {
        best = a;
        break;
      }
      last = counts[a].score;
    }
  }
  if (best_score < 20 && main_landmark != kNoElement) best = main_landmark, best_score = 20;
  // A document of sections (a manual's chapters, each a heading and its
  // text): where the best block lies in a section, the sections beside it
  // that hold text of their own come along, and the block that holds them
  // wins; and so on up, where that block is a section among others too (a
  // chapter's sections, a book's chapters).
  for (int level = 0; level < 8 && best != kNoElement && best != main_landmark && !page_wins; ++level) {
    // A section's heading is its first element (or the first of that
    // one's, a few levels down: a title page's), or its second after a bar
    // of links (a manual's "Next, Up" line).
    auto heading = [&](size_t e) { return kWebElements[doc.elements[e].tag].role == Role::kHeading; };
    auto starts_with_heading = [&](uint32_t e) {
      if (e + 1 >= n || doc.elements[e + 1].parent != e) return false;
      for (size_t d = 1; d <= 4 && e + d < n && doc.elements[e + d].parent == e + d - 1; ++d)
        if (heading(e + d)) return true;
      // The bar is short: its elements are looked at, a few dozen at most.
      const uint32_t bar_end = doc.elements[e + 1].end;
      size_t second = e + 2;
      while (second < n && second < e + 64 && doc.elements[second].start < bar_end) ++second;
      return second < n && doc.elements[second].parent == e && heading(second);
    };
    auto is_prose = [&](uint32_t e) {
      return !(counts[e].flags & 4) && counts[e].letters >= 200 && link_density(counts[e]) < 0.25;
    };
    uint32_t section = best;
    for (int up = 0; up < 3 && section != kNoElement && !starts_with_heading(section); ++up)
      section = doc.elements[section].parent;
    const uint32_t holder = section == kNoElement ? kNoElement : doc.elements[section].parent;
    if (holder != kNoElement && starts_with_heading(section) && !(counts[holder].flags & 4)) {
      size_t others = 0;
      uint64_t letters = 0;
      for (size_t i = holder + 1; i < n && doc.elements[i].start < doc.elements[holder].end; ++i) {
        if (doc.elements[i].parent != holder || doc.elements[i].tag != doc.elements[section].tag) continue;
        const uint32_t k = static_cast<uint32_t>(i);
        if (!starts_with_heading(k) || !is_prose(k)) continue;
        if (k != section) ++others;
        letters += counts[k].letters;
      }
      if (others != 0 && letters * 3 >= uint64_t{counts[holder].letters} * 2) {
        best = holder;
        continue;
      }
    }
    break;
  }
  // An article cut into sections scores in pieces: where the best block
  // lies in an article element not much larger than itself, that article
  // wins (one that holds more than twice as much, the page in one
  // article, does not).
  if (best != kNoElement && best != main_landmark && !page_wins) {
    for (uint32_t a = doc.elements[best].parent; a != kNoElement && a != main_landmark; a = doc.elements[a].parent) {
      if (counts[a].flags & 4) break;
      if (doc.elements[a].tag != kArticle) continue;
      if (uint64_t{counts[a].letters} <= 2 * uint64_t{counts[best].letters}) best = a;
      break;
    }
  }
  // A table is one block of an article, rarely all of it (a list of works,
  // with its introduction, its sections and its references around it):
  // the block that holds it wins instead, when the table is most of it.
  if (best != kNoElement && doc.elements[best].tag == kTable && best != main_landmark) {
    uint32_t up = doc.elements[best].parent;
    if (up != kNoElement && !(counts[up].flags & 4) && uint64_t{counts[best].letters} * 2 >= counts[up].letters) best = up;
  }
  // The body a page names its article's is taken whole: an article cut into
  // sections, figures and embeds between them, scores in pieces.
  if (main_landmark != kNoElement && (doc.elements[main_landmark].hints & kArticleBody)) {
    best = main_landmark;
    if (best_score < 20) best_score = 20;
  }
  if ((best != kNoElement || page_wins) && best_score >= 20) {
    // The best block and those of its siblings that belong with it; the
    // page's blocks but the site's, when the page wins.
    const uint32_t parent = page_wins ? kNoElement : doc.elements[best].parent;
    const double threshold = best_score * 0.2 > 10 ? best_score * 0.2 : 10;
    if (page_wins) {
      for (size_t i = 0; i < n; ++i)
        if (doc.elements[i].parent == kNoElement && !(counts[i].flags & 4)) keep(static_cast<uint32_t>(i));
    } else if (parent == kNoElement) {
      keep(best);
    } else {
      for (size_t i = parent + 1; i < n && doc.elements[i].start < doc.elements[parent].end; ++i) {
        if (doc.elements[i].parent != parent) continue;
        const Counts& c = counts[i];
        bool with = i == best || ((counts[i].flags & 2) && counts[i].score >= threshold && !(counts[i].flags & 4));
        if (!with && !(counts[i].flags & 4) && doc.elements[i].tag == kP) {
          double ld = link_density(c);
          with = (c.letters > 80 && ld < 0.25) || (c.letters > 0 && c.letters <= 80 && ld == 0 && c.sentence);
        }
        if (with) keep(static_cast<uint32_t>(i));
      }
    }
    // The page's title: its h1 before the content, when the content has none.
    bool has_h1 = false;
    for (size_t i = 0; i < n; ++i)
      if ((*parts)[i] == Part::kIn && doc.elements[i].tag == kH1) has_h1 = true;
    if (!has_h1 && !page_wins) {
      uint32_t first = best;
      for (size_t i = 0; i < n; ++i)
        if ((*parts)[i] == Part::kIn) {
          first = static_cast<uint32_t>(i);
          break;
        }
      for (uint32_t i = first; i-- > 0;)
        if (doc.elements[i].tag == kH1 && !(counts[i].flags & 4) && counts[i].letters > 0) {
          keep(i);
          break;
        }
    }
    // Inside it, what is the site's goes: landmarks of the site, forms, and
    // blocks of little text that is mostly links (share bars, tag and link
    // lists), or that read like the site's.
    for (size_t i = 0; i < n; ++i) {
      if ((*parts)[i] != Part::kIn) continue;
      const Element& e = doc.elements[i];
      const Counts& c = counts[i];
      // A block that holds most of the winner's text is no part of the site
      // whatever its class says: its words name the page's layout
      // ("two-col-sidebar") more often than what it is. A list names no
      // layout: one that reads like the site's (a comment thread, a
      // gallery's captions) goes however long it is.
      bool wrapper = uint64_t{c.letters} * 2 > (page_wins ? all_letters : counts[best].letters) &&
                     e.tag != kUl && e.tag != kOl && e.tag != kDl;
      bool out = is_landmark_out(e) || e.tag == kForm || e.tag == kFooter || (e.hints & kContentInfo) ||
                 (reads_like_site(e) && static_cast<uint32_t>(i) != best && !wrapper);
      bool block = e.tag == kUl || e.tag == kOl || e.tag == kDl || e.tag == kDiv || e.tag == kSection ||
                   e.tag == kTable || e.tag == kP;
      if (!out && block && c.letters < 300 && c.letters > 0 && link_density(c) > 0.5) out = true;
      if (out) for_subtree(doc, static_cast<uint32_t>(i), [&](uint32_t k) { (*parts)[k] = Part::kOut; });
    }
  } else {
    // No article: the whole page but its navigation, banners, footers and
    // sidebars.
    for (size_t i = 0; i < n; ++i) {
      const Element& e = doc.elements[i];
      if ((*parts)[i] == Part::kOut && e.parent == kNoElement) keep(static_cast<uint32_t>(i));
    }
    for (size_t i = 0; i < n; ++i) {
      const Element& e = doc.elements[i];
      if ((*parts)[i] == Part::kIn && (is_landmark_out(e) || (is_banner_or_footer(e) && !(counts[i].flags & 1))))
        for_subtree(doc, static_cast<uint32_t>(i), [&](uint32_t k) { (*parts)[k] = Part::kOut; });
    }
  }

  // What holds main content is walked for it, its own text left out.
  uint64_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if ((*parts)[i] != Part::kIn) continue;
    kept += counts[i].own_letters;
    for (uint32_t p = doc.elements[i].parent; p != kNoElement && (*parts)[p] == Part::kOut; p = doc.elements[p].parent)
      (*parts)[p] = Part::kAround;
  }
  // A choice that keeps no text keeps the whole page.
  if (kept == 0)
    for (size_t i = 0; i < n; ++i) (*parts)[i] = Part::kIn;
  counts.release();
  return true;
}

bool main_content_links(const Document& doc, const GrowArray<Part>& parts, GrowArray<unsigned char>* out) {
  bool all = true;
  for (size_t i = 0; i < parts.size && all; ++i) all = parts[i] == Part::kIn;
  size_t line = 0;     // where the next link's line begins in doc.links
  size_t link = 0;     // its number
  uint32_t open = kNoElement;
  size_t at = 0;
  while (line < doc.links.size && link < doc.link_tokens.size) {
    const size_t before = doc.link_tokens[link];
    // The innermost element open after the first `before` tokens.
    for (; at < before && at < doc.tape.size; ++at) {
      const Token& t = doc.tape[at];
      if (t.kind == TokenKind::kStart) open = t.size;
      else if (t.kind == TokenKind::kEnd) open = doc.elements[t.size].parent;
    }
    const void* lf = std::memchr(doc.links.data + line, '\n', doc.links.size - line);
    size_t end = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - doc.links.data) + 1 : doc.links.size;
    bool in = open == kNoElement ? all : parts[open] == Part::kIn;
    if (in) out->append(doc.links.data + line, end - line);
    line = end;
    ++link;
  }
  return !out->failed;
}
