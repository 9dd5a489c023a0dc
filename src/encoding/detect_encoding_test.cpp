/*
 * Checks, with tables of inputs and expected results, how an encoding is chosen from a label and
 * from the bytes of a page. Labels go straight to encoding_for_label; pages go through detect,
 * which pads them and calls detect_encoding. Many rows set a declaration against the bytes: C3 A9
 * is valid UTF-8, so kWindows1252 must then come from a declaration, while a lone E9 is not, so
 * kUtf8 must then come from a mark or a declaration. The tests share no changing state and can run
 * in any order.
 */
#include "encoding/detect_encoding.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/padded_copy.h"

#include "encoding/encoding_labels.h"

namespace {

// kRaw and kUnknown must stay apart: a label such as iso-8859-2, known but not decoded, settles
// the encoding of a page, while one that names nothing, such as utf-8x, lets the search go on.
// White space is dropped at the ends only, so "utf 8" names nothing.
TEST(EncodingLabels, GetAnEncoding) {
  struct Case {
    const char* label;
    Encoding encoding;
  } const cases[] = {
      {"utf-8", Encoding::kUtf8},
      {"UTF8", Encoding::kUtf8},
      {"unicode-1-1-utf-8", Encoding::kUtf8},
      {" \t\n\f\rUtf-8 \r\n", Encoding::kUtf8},
      {"latin1", Encoding::kWindows1252},
      {"ISO-8859-1", Encoding::kWindows1252},
      {"us-ascii", Encoding::kWindows1252},
      {"l1", Encoding::kWindows1252},
      {"cp1252", Encoding::kWindows1252},
      {"windows-1252", Encoding::kWindows1252},
      {"utf-16", Encoding::kUtf16},
      {"utf-16be", Encoding::kUtf16},
      {"x-user-defined", Encoding::kXUserDefined},
      {"iso-8859-2", Encoding::kRaw},
      {"Shift_JIS", Encoding::kRaw},
      {"iso-8859-15", Encoding::kRaw},
      {"iso-2022-kr", Encoding::kRaw},
      {"", Encoding::kUnknown},
      {"utf-8x", Encoding::kUnknown},
      {"utf 8", Encoding::kUnknown},
      {"\vutf-8", Encoding::kUnknown},  // vertical tab is no ASCII white space here
      {"utf-32", Encoding::kUnknown},
      {"latin-1", Encoding::kUnknown},
  };
  // EXPECT_EQ lets the loop go on after a failure, so one run reports every wrong row; the quotes
  // make an empty label visible.
  for (const auto& c : cases)
    EXPECT_EQ(c.encoding, encoding_for_label(c.label, std::strlen(c.label))) << '"' << c.label << '"';
}

// 0xFF cannot occur in UTF-8, so if the validity check counted the filler behind the page, plain
// ASCII would come out as kWindows1252. The padded copy is a temporary that lives until the end of
// the full expression, which covers the call.
Encoding detect(const std::string& page) {
  return detect_encoding(PaddedCopy(page, 0xFF).view());
}

// kUnknown needs no short name: a page gets an answer from its validity as UTF-8 when nothing in
// it tells.
constexpr Encoding kRaw = Encoding::kRaw;
constexpr Encoding kUtf8 = Encoding::kUtf8;
constexpr Encoding kW1252 = Encoding::kWindows1252;

// A mark wins over a meta, and a meta over the validity of the bytes. Validity is judged on the
// whole page, not on the prescan's part: with C3 A9 E9 behind the 1100 spaces, the E9 at offset
// 1102 is enough to give kWindows1252.
TEST(DetectEncoding, Auto) {
  // The latin1 meta is 21 bytes long. Behind 990 spaces it ends at 1011, within the prescan's 1024
  // bytes; behind 1010 only its first 14 bytes, up to the '=', are inside, so it declares nothing
  // and validity decides. All 1100 spaces put a meta wholly outside.
  const std::string padding(1100, ' ');
  struct Case {
    const char* what;
    std::string page;
    Encoding encoding;
  } const cases[] = {
      {"empty", "", kUtf8},
      {"ASCII", "<p>plain", kUtf8},
      {"valid UTF-8", "<p>Caf\xC3\xA9", kUtf8},
      {"not UTF-8", "<p>Caf\xE9", kW1252},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF<p>Caf\xE9", kUtf8},
      {"UTF-16LE byte order mark", "\xFF\xFE<", kRaw},
      {"UTF-16BE byte order mark", "\xFE\xFF", kRaw},
      {"byte order mark over meta", "\xEF\xBB\xBF<meta charset=latin1>", kUtf8},
      {"meta charset", "<meta charset=utf-8><p>Caf\xE9", kUtf8},
      {"meta charset, quoted, upper case", "<META CHARSET=\"ISO-8859-1\">\xC3\xA9", kW1252},
      {"meta charset, after a slash", "<meta/charset='latin1'>\xC3\xA9", kW1252},
      {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\xC3\xA9", kW1252},
      {"http-equiv after content", "<meta content='text/html;charset=\"latin1\"' http-equiv=content-type>\xC3\xA9",
       kW1252},
      {"content without http-equiv", "<meta content=\"text/html; charset=latin1\">\xC3\xA9", kUtf8},
      {"content: charset without '=' first", "<meta http-equiv=content-type content=\"charsetx; charset=latin1\">\xC3\xA9",
       kW1252},
      {"the first charset attribute counts", "<meta charset=latin1 charset=utf-8>\xC3\xA9", kW1252},
      {"charset over content", "<meta http-equiv=content-type content='charset=utf-8' charset=latin1>\xC3\xA9", kW1252},
      {"an unknown label is passed over", "<meta charset=bogus><meta charset=latin1>\xC3\xA9", kW1252},
      {"an encoding zeb does not decode", "<meta charset=iso-8859-2>\xC3\xA9", kRaw},
      {"Shift_JIS by http-equiv", "<meta http-equiv=content-type content='text/html; charset=Shift_JIS'>", kRaw},
      {"a UTF-16 label means UTF-8", "<meta charset=utf-16>\xE9", kUtf8},
      {"x-user-defined means windows-1252", "<meta charset=x-user-defined>\xC3\xA9", kW1252},
      {"meta in a comment", "<!-- <meta charset=latin1> -->\xC3\xA9", kUtf8},
      {"meta after a comment of the shortest kind", "<!--><meta charset=latin1>\xC3\xA9", kW1252},
      {"meta in an attribute value", "<a title='<meta charset=latin1>'>\xC3\xA9", kUtf8},
      {"meta after a processing instruction", "<?xml version='1.0'?><meta charset=latin1>\xC3\xA9", kW1252},
      {"meta within 1024 bytes", padding.substr(0, 990) + "<meta charset=latin1>\xC3\xA9", kW1252},
      {"meta cut by the 1024th byte", padding.substr(0, 1010) + "<meta charset=latin1>\xC3\xA9", kUtf8},
      {"meta after 1024 bytes", padding + "<meta charset=latin1>\xC3\xA9", kUtf8},
      {"meta after 1024 bytes, not UTF-8", padding + "<meta charset=utf-8>\xE9", kW1252},
      {"UTF-8 only after 1024 bytes", padding + "\xC3\xA9", kUtf8},
      {"not UTF-8 only after 1024 bytes", padding + "\xC3\xA9\xE9", kW1252},
      {"the replacement encoding by its own name", "<meta charset=replacement>\xC3\xA9", kRaw},
      {"a made-up label is passed over", "<meta charset=reverse><p>\xE9", kW1252},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encoding, detect(c.page)) << c.what;
}

// A UTF-16 byte order mark is both of its bytes: 0xFE or 0xFF alone, or
// with any other byte after it, opens no UTF-16 page, whose bytes zeb would
// leave as they are. The page is then read as any other. (The test's pages
// have 0xFF bytes after their end, where a check that read past a page of
// one byte would find a partner.)
TEST(DetectEncoding, OneByteOfAUtf16MarkIsNoMark) {
  struct Case {
    const char* what;
    // 0xFE and 0xFF occur nowhere in valid UTF-8, so these pages fall to kWindows1252 unless a
    // meta tells. The row with a meta shows that a stray 0xFF in front does not stop the prescan.
    std::string page;
    Encoding encoding;
  } const cases[] = {
      {"0xFE alone", "\xFE", kW1252},
      {"0xFF alone", "\xFF", kW1252},
      {"0xFE before text", "\xFE<p>text", kW1252},
      {"0xFF before text", "\xFF<p>text", kW1252},
      {"0xFE twice", "\xFE\xFE<p>", kW1252},
      {"0xFF twice", "\xFF\xFF<p>", kW1252},
      {"then a meta tells", "\xFF<meta charset=utf-8><p>Caf\xC3\xA9", kUtf8},
      {"the mark after the first byte", " \xFF\xFE<p>", kW1252},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encoding, detect(c.page)) << c.what;
}

// The prescan reads past a tag's name to its first white space or '>': a
// meta right after a tag without attributes, or an end tag, is seen.
TEST(DetectEncoding, MetaRightAfterATagWithoutAttributes) {
  struct Case {
    const char* what;
    // Each page is valid UTF-8, so a meta that is missed shows up as kUtf8. The last row expects
    // just that, as its meta is only text inside a quoted value.
    std::string page;
    Encoding encoding;
  } const cases[] = {
      {"after a start tag", "<p><meta charset=\"windows-1252\"><p>Caf\xC3\xA9", kW1252},
      {"after an end tag", "</b><meta charset=latin1>Caf\xC3\xA9", kW1252},
      {"after a tag that ends with '/'", "<br/><meta charset=latin1>Caf\xC3\xA9", kW1252},
      {"after several", "<html><head><title>t</title><meta charset=latin1>\xC3\xA9", kW1252},
      {"a meta inside a tag's attribute value is none", "<p title=\"<meta charset=latin1>\">\xC3\xA9", kUtf8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encoding, detect(c.page)) << c.what;
}

// When no <meta> tells, an XML declaration that opens the page may; and an
// XML declaration in UTF-16 tells before anything else.
TEST(DetectEncoding, XmlDeclaration) {
  // The declaration put before this padding is 25 bytes long, so the meta behind it starts at
  // offset 1025, just past the prescan, and the declaration decides.
  const std::string padding(1000, ' ');
  struct Case {
    const char* what;
    // The UTF-16 rows give their length, since a string made from a bare literal would end at its
    // first zero byte; 27 is 6 bytes of declaration and 21 of meta. Zero bytes are valid UTF-8, so
    // the row with a capital X ends as kUtf8.
    std::string page;
    Encoding encoding;
  } const cases[] = {
      {"an encoding zeb does not decode", "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><p>\xC3\xA9", kRaw},
      {"windows-1252 by a label in capitals", "<?xml version='1.0' encoding='ISO-8859-1'?><p>\xC3\xA9", kW1252},
      {"white space around '='", "<?xml version='1.0' encoding \n=\t 'latin1'?>\xC3\xA9", kW1252},
      {"control bytes around '='", "<?xml encoding\x01=\x1F'latin1'?>\xC3\xA9", kW1252},
      {"a UTF-16 label means UTF-8", "<?xml version='1.0' encoding='utf-16'?><p>\xE9", kUtf8},
      {"x-user-defined is not decoded", "<?xml encoding='x-user-defined'?>\xC3\xA9", kRaw},
      {"an unknown label", "<?xml version='1.0' encoding='bogus'?><p>\xE9", kW1252},
      {"a meta declares first", "<?xml version='1.0' encoding='latin1'?><meta charset=utf-8><p>\xE9", kUtf8},
      {"a meta whose label is unknown", "<?xml encoding='latin1'?><meta charset=bogus>\xC3\xA9", kW1252},
      {"a meta past the prescan's bytes", "<?xml encoding='latin1'?>" + padding + "<meta charset=utf-8>\xC3\xA9",
       kW1252},
      {"not at the very start", " <?xml version='1.0' encoding='latin1'?>\xC3\xA9", kUtf8},
      {"<?XML in capitals", "<?XML version='1.0' encoding='latin1'?>\xC3\xA9", kUtf8},
      {"ENCODING in capitals", "<?xml version='1.0' ENCODING='latin1'?>\xC3\xA9", kUtf8},
      {"encoding past the declaration's '>'", "<?xml version='1.0'?><p encoding='latin1'>\xC3\xA9", kUtf8},
      {"no '>' at all", "<?xml version='1.0' encoding='latin1' \xC3\xA9", kUtf8},
      {"no '=' after encoding", "<?xml encoding 'latin1'?>\xC3\xA9", kUtf8},
      {"an unquoted label", "<?xml version='1.0' encoding=latin1?>\xC3\xA9", kUtf8},
      {"no closing quote", "<?xml encoding='latin1?>\xC3\xA9", kUtf8},
      {"white space inside the quotes", "<?xml encoding=' latin1'?>\xC3\xA9", kUtf8},
      {"UTF-16LE declaration", std::string("<\0?\0x\0m\0l\0", 10), kRaw},
      {"UTF-16BE declaration", std::string("\0<\0?\0x\0m\0l", 10), kRaw},
      {"UTF-16LE declaration over a meta", std::string("<\0?\0x\0<meta charset=latin1>", 27), kRaw},
      {"UTF-16 '<?X' is no declaration", std::string("<\0?\0X\0m\0l\0", 10), kUtf8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encoding, detect(c.page)) << c.what;
}

}  // namespace
