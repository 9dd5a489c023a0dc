// --main on small pages written for each rule: the page is read as --main
// reads it, the main content chosen and laid out, and the text compared
// whole.
#include "web/main_content.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/web_layout.h"
#include "markup/web_reader.h"
#include "streams/appender.h"
#include "streams/test_support.h"

namespace {

// The page's main content as --main lays it out (no width), and the link
// file's lines when `links` is given.
std::string main_text(const std::string& page, std::string* links = nullptr) {
  // Filled inside the pass and copied to the caller afterwards, since the lambda may run without
  // anyone asking for links.
  std::string link_lines;
  // The lambda is one whole run of --main: the page comes in on `in`, and what the layout writes
  // to `out` becomes `text`. Each step works on what the one before it left in `doc` and `parts`,
  // so their order is fixed.
  std::string text = run_pass_in_memory(page, [&](Stream* in, Stream* out) {
    Document doc;
    // The page's bytes are read as UTF-8 and its text is meant for code page 437. The reader is
    // told to gather links only when the caller passed a string for them.
    bool ok = read_web_document(in, TextForm{437, Encoding::kUtf8, false}, links != nullptr, &doc, true);
    GrowArray<Part> parts;
    GrowArray<unsigned char> kept;
    // The && chain stops at the first failure: nothing is chosen from a document that was not
    // read, and no links are picked without a complete `parts`, which main_content_links needs to
    // find the element around each tag.
    ok = ok && choose_main_content(doc, &parts) && main_content_links(doc, parts, &kept);
    // The layout is handed `parts.data` without a size, so there must be exactly one value per
    // element. An EXPECT, not an ASSERT, lets the run go on to the releases below.
    EXPECT_EQ(parts.size, doc.elements.size);
    Appender a;
    appender_open(&a, out);
    // The call stands left of the &&, so the layout runs even after an earlier failure, and that
    // failure still counts in `ok`.
    ok = lay_out_web(&doc, &a, 0, false, parts.data) && ok;
    appender_close(&a);
    // Must come before kept.release(): the bytes are copied by length into a string that outlives
    // the lambda.
    link_lines.assign(reinterpret_cast<const char*>(kept.data), kept.size);
    // Released by hand. The lambda has no early return, so a failed step reaches these lines too.
    document_release(&doc);
    parts.release();
    kept.release();
    // The lambda returns nothing, so a failure in any step is handed on as an error of the output
    // stream.
    if (!ok) stream_set_error(out);
  });
  if (links) *links = link_lines;
  return text;
}

// A paragraph of plain prose, long enough to score as one.
std::string prose(const std::string& word) {
  // Each call gets its own word, so that a search for "The alpha goes on" tells which block a
  // paragraph came from. The six sentences hold two commas each: by the scoring told in
  // main_content.h a paragraph gets 1 point, 12 for its commas and up to 3 for its length, which
  // with "alpha" is 354 characters.
  std::string p = "<p>";
  for (int i = 0; i < 6; ++i) p += "The " + word + " goes on, sentence after sentence, as stories do. ";
  return p + "</p>";
}

// Whether `text` holds `part`.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One page and the fragments that tell whether the right parts of it were chosen. They are looked
// up as plain substrings, with case, so a dropped fragment must not also occur inside text that
// stays.
struct Case {
  const char* what;
  std::string page;
  std::vector<std::string> kept;     // each must be in the text
  std::vector<std::string> dropped;  // none may be
};

// Runs each page on its own through main_text. The checks are EXPECTs, so one wrong page does not
// hide the rest, and a failure prints the rule, the fragment and the whole text.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string text = main_text(c.page);
    for (const std::string& k : c.kept) EXPECT_TRUE(has(text, k)) << c.what << ": lost " << k << "\n" << text;
    for (const std::string& d : c.dropped) EXPECT_FALSE(has(text, d)) << c.what << ": kept " << d << "\n" << text;
  }
}

// Pages whose landmarks, roles or named article body decide. Where the gallery stands before the
// named body, the body has four of the six prose paragraphs, far above the tenth it needs, so it
// is taken whole and only its share bar goes. A share word on the body itself must not drop it.
TEST(MainContent, LandmarksAndTheSiteAroundThem) {
  // The li elements have no end tags, as HTML allows: the next li or the end of the list closes
  // them.
  const std::string menu = "<nav><ul><li><a href=/>Home</a><li><a href=/news>News</a></ul></nav>";
  // The case of a named body inside main has an empty dropped list: it checks only that no section
  // of the body is lost, and says nothing of the teasers beside it.
  check({
      {"main holds the content; nav, header and footer are the site's",
       "<header><a href=/>Sitename</a></header>" + menu + "<main><h1>Title</h1>" + prose("alpha") +
           prose("beta") + "</main><footer>Copyright notice</footer>",
       {"Title", "The alpha goes on", "The beta goes on"},
       {"Sitename", "Home", "News", "Copyright"}},
      {"role=main and the roles of the site count as the elements do",
       "<div role=banner>Sitename</div><div role=navigation><a href=/>Home</a></div><div role=main>" +
           prose("gamma") + "</div><div role=contentinfo>Copyright notice</div>",
       {"The gamma goes on"},
       {"Sitename", "Home", "Copyright"}},
      {"the body a page names its article's is taken whole, though figures part its sections",
       "<div class=gallery>" + prose("related") + prose("teaser") + "</div><article itemprop=articleBody>"
       "<div class=part><div><div>" + prose("first") + prose("second") + prose("third") + "</div></div></div>"
       "<figure><figcaption>A picture</figcaption></figure><div class=part><div><div>" + prose("fourth") +
           "</div></div></div><div id=share-bar><a href=/f>Facebook</a></div></article>",
       {"The first goes on", "The fourth goes on", "A picture"},
       {"The related goes on", "The teaser goes on", "Facebook"}},
      {"a named body inside main is the article, though main holds more",
       "<main><div class=teasers>" + prose("teaser") + "</div><div>" + prose("more") + "</div><article itemprop=articleBody><div><div>" +
           prose("first") + prose("second") + "</div></div><figure>A figure</figure><div><div>" + prose("third") +
           "</div></div></article></main>",
       {"The first goes on", "The third goes on", "A figure"},
       {}},
      {"what noscript holds is no part of the article",
       "<article>" + prose("rho") + "<noscript><p>Please turn on scripts to read this, and more.</p>"
       "<img src=pixel.gif alt=tracker></noscript>" + prose("sigma") + "</article>",
       {"The rho goes on", "The sigma goes on"},
       {"Please turn on", "tracker"}},
      {"a named body whose class reads like the site's is still the body",
       "<div class=sidebar>" + prose("aside") + "</div><div itemprop=\"articleBody\" id=share-container>" +
           prose("sigma") + prose("tau") + "</div>",
       {"The sigma goes on", "The tau goes on"},
       {"The aside goes on"}},
      {"a wrapper whose class names the layout is no part of the site",
       "<div role=navigation><a href=/>Home</a></div><div role=main><div class=layout-two-col-sidebar>" +
           prose("upsilon") + prose("phi") + "<div class=sidebar-links><a href=/x>Elsewhere</a></div></div></div>",
       {"The upsilon goes on", "The phi goes on"},
       {"Home", "Elsewhere"}},
      {"an aside inside the article goes, its header stays",
       "<article><header><h1>Headline</h1></header>" + prose("delta") +
           "<aside>Read also: other things</aside>" + prose("epsilon") + "</article>",
       {"Headline", "The delta goes on", "The epsilon goes on"},
       {"Read also"}},
  });
}

// No page here has a main or an article element, so the scores of the blocks must find the story.
// The sidebars hold full prose paragraphs, so their text alone would score as well as the story's;
// their class has to tell them apart.
TEST(MainContent, APageWithoutLandmarksIsScoredByItsBlocks) {
  // A paragraph scores for its parent and half for its grandparent. Of three divs side by side
  // each has 1 paragraph's score and the div around them 3 halves, 1.5. In the steps page the
  // paragraphs lie a level deeper, so the block around all steps gets nothing that way and is
  // found as the one that holds the winner and three near it. With five paragraphs in the body and
  // two in a box, the body has 5 + 1 = 6 against 2, before weighing.
  check({
      {"the block of paragraphs wins over menus and sidebars",
       "<div class=menu><a href=/a>One</a> <a href=/b>Two</a> <a href=/c>Three</a></div><div class=sidebar>" +
           prose("sidebar") + "</div><div id=content>" + prose("zeta") + prose("eta") + prose("theta") + "</div>",
       {"The zeta goes on", "The eta goes on", "The theta goes on"},
       {"One", "The sidebar goes on"}},
      {"an article's paragraphs in plain divs side by side are kept together",
       "<div><div>" + prose("iota") + "</div><div>" + prose("kappa") + "</div><div>" + prose("lambda") +
           "</div></div><div class=footer>Footer text here</div>",
       {"The iota goes on", "The kappa goes on", "The lambda goes on"},
       {"Footer text"}},
      {"an article in steps, a paragraph each, keeps every step",
       "<div class=steps><div><div>" + prose("one") + "</div></div><div><div>" + prose("two") +
           "</div></div><div><div>" + prose("three") + "</div></div><div><div>" + prose("four") +
           "</div></div></div><div class=sidebar>" + prose("aside") + "</div>",
       {"The one goes on", "The two goes on", "The three goes on", "The four goes on"},
       {"The aside goes on"}},
      {"a table that wins brings the sections around it",
       [] {
         // Built by a lambda called on the spot, because the rows need a loop inside the list of
         // cases.
         std::string rows;
         // The rows are numbered 0 to 29, so finding "Film 29" shows that the table was kept to
         // its last row.
         for (int i = 0; i < 30; ++i)
           rows += "<tr><td>Film " + std::to_string(i) + "</td><td>A film, with a plot, that loops a day again.</td>";
         // The introduction and the list share a div with the table and are too short to win
         // alone: they stay only if the choice reaches beyond the table itself. The sidebar's
         // prose is the rival that must not come along.
         return "<div class=sidebar>" + prose("aside") + "</div><div><p>Short introduction, with a comma.</p><table>" +
                rows + "</table><h2>See also</h2><ul><li>Time loops in fiction, a list</ul></div>";
       }(),
       {"Short introduction", "Film 29", "See also", "Time loops in fiction"},
       {"The aside goes on"}},
      {"paragraphs right in the body are the article, not the one box of them in a block",
       "<nav><a href=/>Home</a> <a href=/a>About</a></nav><div class=box>" + prose("boxed") + prose("boxed") +
           "</div>" + prose("one") + prose("two") + prose("three") + prose("four") + prose("five") +
           "<div class=footer>Footer text here</div>",
       {"The boxed goes on", "The one goes on", "The five goes on"},
       {"Home", "Footer text"}},
      {"a story whose every block reads like the site's is scored again without the words",
       "<div class=\"page modal-open\"><div class=links><a href=/1>Other story one</a> <a href=/2>Other story "
       "two</a></div><div class=\"modal-window\"><h1>Headline</h1>" + prose("upsilon") + prose("phi") + prose("chi") +
           "</div></div>",
       {"Headline", "The upsilon goes on", "The phi goes on"},
       {"Other story"}},
      {"the block around the best one wins where it scores higher: its lead comes with the story",
       "<div class=sidebar>" + prose("aside") + "</div><div>" + prose("lead") + prose("standfirst") +
           "<div><a href=/more>Read more</a><div>" + prose("psi") + prose("omega") + prose("digamma") +
           "</div></div></div>",
       {"The lead goes on", "The standfirst goes on", "The psi goes on", "The digamma goes on"},
       {"The aside goes on"}},
      {"a document of sections keeps them all, a heading first in each or after its bar of links",
       "<div class=sidebar>" + prose("aside") + "</div><div class=book><div class=sect><h2>One</h2><div class=body>" +
           prose("first") + prose("second") + prose("third") + prose("fourth") +
           "</div></div><div class=sect><div class=nav><a href=#1>Up</a> <a href=#3>Next</a></div><h2>Two</h2>"
           "<div class=body>" + prose("fifth") + "</div></div></div>",
       {"One", "The first goes on", "Two", "The fifth goes on"},
       {"The aside goes on"}},
      {"and in the same way sections whose text is a list of terms",
       "<div class=sidebar>" + prose("aside") + "</div><div class=book><div class=sect><h2>One</h2><div class=body>" +
           prose("first") + prose("second") + prose("third") + prose("fourth") +
           "</div></div><div class=sect><h2>Three</h2><dl><dt>term<dd>" + prose("sixth") + "</dl></div></div>",
       {"One", "The first goes on", "Three", "term", "The sixth goes on"},
       {"The aside goes on"}},
      {"the page's h1 before the content is its title",
       "<div class=top><h1>The Title</h1><a href=/>Home</a></div><div class=story>" + prose("mu") + prose("nu") +
           "</div>",
       {"The Title", "The mu goes on"},
       {"Home"}},
  });
}

// Here article elements are no sure sign, since teasers and comments use them too, and blocks
// inside the winner must still be dropped.
TEST(MainContent, TeasersCommentsAndBarsInsideTheArticle) {
  // Four articles that are nothing but a linked heading. They follow the story in the first case,
  // where an article element must not win by its name.
  std::string teasers;
  for (int i = 0; i < 4; ++i)
    teasers += "<article class=teaser><h3><a href=/t" + std::to_string(i) + ">Teaser " + std::to_string(i) +
               "</a></h3></article>";
  // In the page of sections the first holds three paragraphs of the article's four, so the article
  // has less than twice the winner's text and is taken whole. In the page with a comment list the
  // list outweighs the story by three paragraphs to two: a wrapper with most of the text would be
  // spared for that, but a list is not.
  check({
      {"the story wins over teaser articles and a comment thread",
       "<article class=story><h1>Story</h1>" + prose("xi") + prose("omicron") + "</article><section class=comments>" +
           "<article><p>First comment, I think, is mine.</p></article></section>" + teasers,
       {"Story", "The xi goes on", "The omicron goes on"},
       {"Teaser", "First comment"}},
      {"an article in sections of their own is kept whole",
       "<div class=sidebar>" + prose("aside") + "</div><article><div><section>" + prose("big") + prose("big") +
           prose("big") + "</section></div><div><section><h2>Part two</h2>" + prose("small") +
           "</section></div></article>",
       {"The big goes on", "Part two", "The small goes on"},
       {"The aside goes on"}},
      {"a list whose class reads like the site's goes even when it outweighs the story",
       "<div class=story><h1>Story</h1>" + prose("tau") + prose("tau") + "<ol class=comment-list><li>" +
           prose("reader") + "<li>" + prose("reader") + "<li>" + prose("reader") + "</ol></div>",
       {"Story", "The tau goes on"},
       {"The reader goes on"}},
      {"share bars, link lists and forms inside the winner go",
       "<div class=post>" + prose("pi") + "<div class=share><a href=/f>Facebook</a> <a href=/t>Twitter</a></div>" +
           "<ul><li><a href=/1>Related one</a><li><a href=/2>Related two</a></ul>" + prose("rho") +
           "<form><p>Subscribe to our newsletter</p></form></div>",
       {"The pi goes on", "The rho goes on"},
       {"Facebook", "Related one", "Subscribe"}},
  });
}

// Pages where no block is an article. The index loses only its navigation and footer, and the page
// of bare links must come out whole, because dropping its links would leave no text. In the last
// page there is no tag at all to hang a choice on.
TEST(MainContent, APageWithoutAnArticleKeepsAllButTheSite) {
  check({
      {"an index keeps its lists but not its navigation",
       "<nav><a href=/>Home</a></nav><h2>Archive</h2><ul><li><a href=/1>First post</a><li><a href=/2>Second "
       "post</a></ul><footer>Footer</footer>",
       {"Archive", "First post", "Second post"},
       {"Home", "Footer"}},
      {"a page that is all links is never empty", "<a href=/1>one</a> <a href=/2>two</a> <a href=/3>three</a>",
       {"one", "two", "three"},
       {}},
      {"a page with no elements keeps its text", "just words, and more words.", {"just words"}, {}},
  });
}

// The one test that passes `links` to main_text, and so the one that looks at main_content_links'
// output.
TEST(MainContent, TheLinkFileHoldsOnlyTheMainContentsLinks) {
  std::string links;
  // One link lies in the nav and one in main, so a list that ignored `parts` would hold both.
  std::string text = main_text("<nav><a href=/menu>Menu</a></nav><main>" + prose("sigma") +
                                   "<p>See <a href=/inside>this</a>, and more, words here to read.</p></main>",
                               &links);
  // Checked first, so that a wrong link list can be told from a page whose content was lost.
  EXPECT_TRUE(has(text, "The sigma goes on")) << text;
  // Compared whole, which shows that /menu is absent. At this stage a line holds the URL alone and
  // ends in a bare LF.
  EXPECT_EQ(links, "/inside\n");
}

// The word rules by themselves, without a page. The whole returned value is compared each time, so
// a hint too many fails as surely as a missing one.
TEST(MainContent, ClassAndRoleWords) {
  // The functions take bytes and a length, not a C string, hence the cast and strlen; the two
  // lambdas further down do the same.
  auto hints = [](const char* v) { return class_hints(reinterpret_cast<const unsigned char*>(v), std::strlen(v)); };
  EXPECT_EQ(hints("article-body main-text"), kContentWords);
  // Words are parted by hyphens, underscores and spaces, and capitals do not matter.
  EXPECT_EQ(hints("site-footer Social_Share"), kBoilerplateWords);
  // Both words have "ad" inside them, he-ad-er and sh-ad-ow. The value 0 also shows that "header"
  // as a class gives no hint of its own.
  EXPECT_EQ(hints("header shadow"), 0) << "\"ad\" counts only as a word of its own";
  EXPECT_EQ(hints("ad-slot"), kBoilerplateWords);
  // Words reader modes take for unlikely blocks, and words that only hold them.
  for (const char* v : {"gallery legends", "disqus_thread", "comment-replies", "community-box", "extra-links",
                        "supplemental-links", "skyscraper-ad", "gdpr-consent", "agegate", "rss"})
    EXPECT_EQ(hints(v), kBoilerplateWords) << v;
  // Words that hold them are no such words: an id made from a heading
  // ("hkdf_extract", "remarkable-results").
  for (const char* v : {"progress", "legend", "x---extract", "index-hkdf_005fextract", "remarkable"})
    EXPECT_EQ(hints(v), 0) << v;
  // Near twins of the words above that must still count: "extras" beside "extract", "remarks"
  // beside "remarkable".
  for (const char* v : {"extras", "author-remarks"}) EXPECT_EQ(hints(v), kBoilerplateWords) << v;
  auto role = [](const char* v) { return role_hints(reinterpret_cast<const unsigned char*>(v), std::strlen(v)); };
  EXPECT_EQ(role("main"), kMainLandmark);
  // Spaces around the role and capitals in it are ignored.
  EXPECT_EQ(role(" Navigation "), kNavigation);
  EXPECT_EQ(role("presentation navigation"), 0) << "the first role counts";
  // Unlike a role value, where only the first word counts, an itemprop value is searched through
  // all its names.
  auto itemprop = [](const char* v) { return itemprop_hints(reinterpret_cast<const unsigned char*>(v), std::strlen(v)); };
  EXPECT_EQ(itemprop("articleBody"), kArticleBody);
  EXPECT_EQ(itemprop("text articlebody"), kArticleBody) << "any of the names, in any case";
  EXPECT_EQ(itemprop("articleBodyText"), 0) << "a whole name only";
  EXPECT_EQ(itemprop("headline"), 0);
}

// Bad pages give a complete text in linear time.
TEST(MainContent, BadPagesInLinearTime) {
  // Times the whole of main_text, so a slow step in reading, choosing or layout shows alike. The
  // steady clock does not jump when the system time is set.
  auto seconds = [](const std::string& page) {
    auto start = std::chrono::steady_clock::now();
    std::string text = main_text(page);
    // Speed alone is not enough: a page this odd must still give text.
    EXPECT_FALSE(text.empty());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // No div is ever closed, so they nest n deep, each with a little text and a class that reads
  // like the site's. Walking up from every element to the root would take about n * n / 2 steps,
  // 800 million for 40000 divs.
  auto nested = [](int n) {
    std::string p;
    for (int i = 0; i < n; ++i) p += "<div class=comment>x, y. ";
    return p;
  };
  // The opposite shape: n small articles side by side, each a possible winner. Comparing each with
  // all its siblings would grow with the square of n.
  auto articles = [](int n) {
    std::string p;
    for (int i = 0; i < n; ++i) p += "<article><h2>T</h2><p>Some text, with a comma, and more words.</p></article>";
    return p;
  };
  // The unary plus turns each lambda, which captures nothing, into a plain function pointer. Two
  // lambdas have two different types, and the braced list needs one.
  for (auto make : {+nested, +articles}) {
    double small = seconds(make(10000)), large = seconds(make(40000));
    // The page grows fourfold, so linear work takes about 4 times as long and quadratic work 16
    // times; the factor 8 lies between. The 0.05 s absorbs timer noise on short runs: with 0.02 s
    // for the small page the limit is 0.21 s, where quadratic work would take about 0.32 s.
    EXPECT_LT(large, 8 * small + 0.05);
  }
}

}  // namespace
