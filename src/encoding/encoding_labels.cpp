/*
 * Maps a charset label to the encoding it names by a linear search through a constant table.
 * encoding_for_label tries the entries one by one with label_reads_as, which trims and lowers the
 * incoming label but takes the entry's text as it stands, so entries have to be in lower case and
 * without white space. Labels that are known but not decoded are in the table too, which leaves
 * kUnknown to mean that no entry matched. encoding_labels gives out the same table, so that it can
 * be checked entry by entry.
 */
#include "encoding/encoding_labels.h"

#include <cstring>

#include "bytes/ascii.h"

namespace {

constexpr Encoding U8 = Encoding::kUtf8;
constexpr Encoding W1252 = Encoding::kWindows1252;
// Rows with this value are not dead weight: they end the search with kRaw. Without its row a label
// would come out as kUnknown, and a meta that carries an unknown label is passed over instead of
// settling the page.
constexpr Encoding OTHER = Encoding::kRaw;  // not decoded

// Grouped by encoding, in the Standard's order.
constexpr EncodingLabel kLabels[] = {
    // UTF-8
    {"unicode-1-1-utf-8", U8}, {"unicode11utf8", U8}, {"unicode20utf8", U8}, {"utf-8", U8}, {"utf8", U8},
    {"x-unicode20utf8", U8},
    // IBM866
    {"866", OTHER}, {"cp866", OTHER}, {"csibm866", OTHER}, {"ibm866", OTHER},
    // ISO-8859-2
    {"csisolatin2", OTHER}, {"iso-8859-2", OTHER}, {"iso-ir-101", OTHER}, {"iso8859-2", OTHER},
    {"iso88592", OTHER}, {"iso_8859-2", OTHER}, {"iso_8859-2:1987", OTHER}, {"l2", OTHER}, {"latin2", OTHER},
    // ISO-8859-3
    {"csisolatin3", OTHER}, {"iso-8859-3", OTHER}, {"iso-ir-109", OTHER}, {"iso8859-3", OTHER},
    {"iso88593", OTHER}, {"iso_8859-3", OTHER}, {"iso_8859-3:1988", OTHER}, {"l3", OTHER}, {"latin3", OTHER},
    // ISO-8859-4
    {"csisolatin4", OTHER}, {"iso-8859-4", OTHER}, {"iso-ir-110", OTHER}, {"iso8859-4", OTHER},
    {"iso88594", OTHER}, {"iso_8859-4", OTHER}, {"iso_8859-4:1988", OTHER}, {"l4", OTHER}, {"latin4", OTHER},
    // ISO-8859-5
    {"csisolatincyrillic", OTHER}, {"cyrillic", OTHER}, {"iso-8859-5", OTHER}, {"iso-ir-144", OTHER},
    {"iso8859-5", OTHER}, {"iso88595", OTHER}, {"iso_8859-5", OTHER}, {"iso_8859-5:1988", OTHER},
    // ISO-8859-6
    {"arabic", OTHER}, {"asmo-708", OTHER}, {"csiso88596e", OTHER}, {"csiso88596i", OTHER},
    {"csisolatinarabic", OTHER}, {"ecma-114", OTHER}, {"iso-8859-6", OTHER}, {"iso-8859-6-e", OTHER},
    {"iso-8859-6-i", OTHER}, {"iso-ir-127", OTHER}, {"iso8859-6", OTHER}, {"iso88596", OTHER},
    {"iso_8859-6", OTHER}, {"iso_8859-6:1987", OTHER},
    // ISO-8859-7
    {"csisolatingreek", OTHER}, {"ecma-118", OTHER}, {"elot_928", OTHER}, {"greek", OTHER}, {"greek8", OTHER},
    {"iso-8859-7", OTHER}, {"iso-ir-126", OTHER}, {"iso8859-7", OTHER}, {"iso88597", OTHER},
    {"iso_8859-7", OTHER}, {"iso_8859-7:1987", OTHER}, {"sun_eu_greek", OTHER},
    // ISO-8859-8
    {"csiso88598e", OTHER}, {"csisolatinhebrew", OTHER}, {"hebrew", OTHER}, {"iso-8859-8", OTHER},
    {"iso-8859-8-e", OTHER}, {"iso-ir-138", OTHER}, {"iso8859-8", OTHER}, {"iso88598", OTHER},
    {"iso_8859-8", OTHER}, {"iso_8859-8:1988", OTHER}, {"visual", OTHER},
    // ISO-8859-8-I
    {"csiso88598i", OTHER}, {"iso-8859-8-i", OTHER}, {"logical", OTHER},
    // ISO-8859-10
    {"csisolatin6", OTHER}, {"iso-8859-10", OTHER}, {"iso-ir-157", OTHER}, {"iso8859-10", OTHER},
    {"iso885910", OTHER}, {"l6", OTHER}, {"latin6", OTHER},
    // ISO-8859-13, -14, -15, -16
    {"iso-8859-13", OTHER}, {"iso8859-13", OTHER}, {"iso885913", OTHER},
    {"iso-8859-14", OTHER}, {"iso8859-14", OTHER}, {"iso885914", OTHER},
    {"csisolatin9", OTHER}, {"iso-8859-15", OTHER}, {"iso8859-15", OTHER}, {"iso885915", OTHER},
    {"iso_8859-15", OTHER}, {"l9", OTHER},
    {"iso-8859-16", OTHER},
    // KOI8-R, KOI8-U
    {"cskoi8r", OTHER}, {"koi", OTHER}, {"koi8", OTHER}, {"koi8-r", OTHER}, {"koi8_r", OTHER},
    {"koi8-ru", OTHER}, {"koi8-u", OTHER},
    // macintosh
    {"csmacintosh", OTHER}, {"mac", OTHER}, {"macintosh", OTHER}, {"x-mac-roman", OTHER},
    // windows-874
    {"dos-874", OTHER}, {"iso-8859-11", OTHER}, {"iso8859-11", OTHER}, {"iso885911", OTHER},
    {"tis-620", OTHER}, {"windows-874", OTHER},
    // windows-1250, -1251
    {"cp1250", OTHER}, {"windows-1250", OTHER}, {"x-cp1250", OTHER},
    {"cp1251", OTHER}, {"windows-1251", OTHER}, {"x-cp1251", OTHER},
    // windows-1252
    {"ansi_x3.4-1968", W1252}, {"ascii", W1252}, {"cp1252", W1252}, {"cp819", W1252}, {"csisolatin1", W1252},
    {"ibm819", W1252}, {"iso-8859-1", W1252}, {"iso-ir-100", W1252}, {"iso8859-1", W1252},
    {"iso88591", W1252}, {"iso_8859-1", W1252}, {"iso_8859-1:1987", W1252}, {"l1", W1252},
    {"latin1", W1252}, {"us-ascii", W1252}, {"windows-1252", W1252}, {"x-cp1252", W1252},
    // windows-1253
    {"cp1253", OTHER}, {"windows-1253", OTHER}, {"x-cp1253", OTHER},
    // windows-1254
    {"cp1254", OTHER}, {"csisolatin5", OTHER}, {"iso-8859-9", OTHER}, {"iso-ir-148", OTHER},
    {"iso8859-9", OTHER}, {"iso88599", OTHER}, {"iso_8859-9", OTHER}, {"iso_8859-9:1989", OTHER},
    {"l5", OTHER}, {"latin5", OTHER}, {"windows-1254", OTHER}, {"x-cp1254", OTHER},
    // windows-1255 .. -1258
    {"cp1255", OTHER}, {"windows-1255", OTHER}, {"x-cp1255", OTHER},
    {"cp1256", OTHER}, {"windows-1256", OTHER}, {"x-cp1256", OTHER},
    {"cp1257", OTHER}, {"windows-1257", OTHER}, {"x-cp1257", OTHER},
    {"cp1258", OTHER}, {"windows-1258", OTHER}, {"x-cp1258", OTHER},
    // x-mac-cyrillic
    {"x-mac-cyrillic", OTHER}, {"x-mac-ukrainian", OTHER},
    // GBK, gb18030
    {"chinese", OTHER}, {"csgb2312", OTHER}, {"csiso58gb231280", OTHER}, {"gb2312", OTHER}, {"gb_2312", OTHER},
    {"gb_2312-80", OTHER}, {"gbk", OTHER}, {"iso-ir-58", OTHER}, {"x-gbk", OTHER},
    {"gb18030", OTHER},
    // Big5
    {"big5", OTHER}, {"big5-hkscs", OTHER}, {"cn-big5", OTHER}, {"csbig5", OTHER}, {"x-x-big5", OTHER},
    // EUC-JP, ISO-2022-JP, Shift_JIS
    {"cseucpkdfmtjapanese", OTHER}, {"euc-jp", OTHER}, {"x-euc-jp", OTHER},
    {"csiso2022jp", OTHER}, {"iso-2022-jp", OTHER},
    {"csshiftjis", OTHER}, {"ms932", OTHER}, {"ms_kanji", OTHER}, {"shift-jis", OTHER}, {"shift_jis", OTHER},
    {"sjis", OTHER}, {"windows-31j", OTHER}, {"x-sjis", OTHER},
    // EUC-KR
    {"cseuckr", OTHER}, {"csksc56011987", OTHER}, {"euc-kr", OTHER}, {"iso-ir-149", OTHER}, {"korean", OTHER},
    {"ks_c_5601-1987", OTHER}, {"ks_c_5601-1989", OTHER}, {"ksc5601", OTHER}, {"ksc_5601", OTHER},
    {"windows-949", OTHER},
    // replacement
    {"csiso2022kr", OTHER}, {"hz-gb-2312", OTHER}, {"iso-2022-cn", OTHER}, {"iso-2022-cn-ext", OTHER},
    {"iso-2022-kr", OTHER}, {"replacement", OTHER},
    // UTF-16BE, UTF-16LE
    {"unicodefffe", Encoding::kUtf16}, {"utf-16be", Encoding::kUtf16},
    {"csunicode", Encoding::kUtf16}, {"iso-10646-ucs-2", Encoding::kUtf16},
    {"ucs-2", Encoding::kUtf16}, {"unicode", Encoding::kUtf16}, {"unicodefeff", Encoding::kUtf16},
    {"utf-16", Encoding::kUtf16}, {"utf-16le", Encoding::kUtf16},
    // x-user-defined
    {"x-user-defined", Encoding::kXUserDefined},
};

}  // namespace

// `count` is written without a check, so it must point to a size_t. It receives the number of
// entries, not of bytes, and follows the table by itself when rows are added or removed.
const EncodingLabel* encoding_labels(size_t* count) {
  *count = sizeof kLabels / sizeof kLabels[0];
  // The table has static storage: the pointer stays valid for the whole run, and the caller has
  // nothing to free.
  return kLabels;
}

// `label` needs no terminating NUL, because `size` bounds every read of it; `name` does need one,
// for strlen. For example " Utf-8\n" comes in with size 7, is trimmed to 5, has the length of
// "utf-8", and matches once its U is lowered.
bool label_reads_as(const char* label, size_t size, const char* name) {
  // The size is tested before the byte is read, so a label that is empty or all white space ends
  // with size 0 and nothing past it is touched.
  while (size > 0 && is_html_space(static_cast<unsigned char>(*label))) {
    // Pointer and size move together, so that label + size stays the end of the label and
    // label[size - 1] in the next loop is its last byte.
    ++label;
    --size;
  }
  while (size > 0 && is_html_space(static_cast<unsigned char>(label[size - 1]))) --size;
  // Equal lengths are needed before the bytes are compared: they keep name[i] inside the name, and
  // they stop a mere prefix from matching, as with "utf-8x", 6 bytes against 5. A NUL inside the
  // label counts as a byte and fails here in the same way.
  if (std::strlen(name) != size) return false;
  // Only the label's side is lowered, so a `name` with a capital in it could never match. Both
  // sides are compared as unsigned char, so a byte from 0x80 up has the same value on either side
  // even where char is signed.
  size_t i = 0;
  while (i < size && lower_ascii(static_cast<unsigned char>(label[i])) == static_cast<unsigned char>(name[i])) ++i;
  // The loop stops early at the first byte that differs, so `i` gets to `size` only when all of
  // them agree.
  return i == size;
}

// The label is trimmed anew for each entry, and the caller's bytes are left unchanged. "Shift_JIS"
// passes over the entries before "shift_jis" and returns that one's kRaw.
Encoding encoding_for_label(const char* label, size_t size) {
  // The first match wins. As each label is in the table once, the order of the rows has no effect
  // on the result; a label entered twice with different encodings would make it count.
  for (const EncodingLabel& l : kLabels)
    if (label_reads_as(label, size, l.text)) return l.encoding;
  // An empty label ends up here too, since no entry has an empty text.
  return Encoding::kUnknown;
}
