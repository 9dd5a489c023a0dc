// The six entity tables and their search.
//
// Each row maps the text of a reference, as the entity pass stores it (no
// ';', leading zeros dropped, hexadecimal digits upper-cased), to one byte of
// the console code page. Where a code page lacks a sign, the row gives a
// substitute: the letter in the other case or without its mark, a sign of
// similar shape, or a space. The comment of each row names the sign that the
// byte shows in that code page.
//
// The numeric tables cover the codes 9, 10, 32..126, 146..151 and 160..255;
// 146..151 are read as the Windows-1252 quotation marks, bullet and dashes.
// The hexadecimal tables have no rows for 147, 148, 150 and 151.
#include "entities/entity_tables.h"

#include <cstring>

// Code page 437.

const EntityRow named_table_437[] = {
    {"&tab",     0x09},  // tab
    {"&TAB",     0x09},  // tab
    {"&amp",     0x26},  // ampersand
    {"&AMP",     0x26},  // ampersand
    {"&apos",    0x27},  // apostrophe
    {"&lt",      0x3C},  // less-than sign
    {"&LT",      0x3C},  // less-than sign
    {"&gt",      0x3E},  // greater-than sign
    {"&GT",      0x3E},  // greater-than sign
    {"&ast",     0x2A},  // asterisk
    {"&copy",    0x20},  // space
    {"&COPY",    0x20},  // space
    {"&emsp",    0x20},  // space
    {"&ensp",    0x20},  // space
    {"&nbsp",    0x20},  // space
    {"&quot",    0x22},  // quotation mark
    {"&QUOT",    0x22},  // quotation mark
    {"&ouml",    0x94},  // ö
    {"&Ouml",    0x99},  // Ö
    {"&uuml",    0x81},  // ü
    {"&Uuml",    0x9A},  // Ü
    {"&auml",    0x84},  // ä
    {"&Auml",    0x8E},  // Ä
    {"&agrave",  0x85},  // à
    {"&Agrave",  0x85},  // à
    {"&aacute",  0xA0},  // á
    {"&Aacute",  0xA0},  // á
    {"&AElig",   0x92},  // Æ
    {"&aelig",   0x91},  // æ
    {"&Acirc",   0x83},  // â
    {"&acirc",   0x83},  // â
    {"&Aring",   0x8F},  // Å
    {"&aring",   0x86},  // å
    {"&Atilde",  0x41},  // A
    {"&atilde",  0x61},  // a
    {"&Ecirc",   0x88},  // ê
    {"&ecirc",   0x88},  // ê
    {"&eacute",  0x82},  // é
    {"&Eacute",  0x90},  // É
    {"&Egrave",  0x8A},  // è
    {"&egrave",  0x8A},  // è
    {"&euml",    0x89},  // ë
    {"&Euml",    0x89},  // ë
    {"&Iacute",  0xA1},  // í
    {"&iacute",  0xA1},  // í
    {"&Icirc",   0x8C},  // î
    {"&icirc",   0x8C},  // î
    {"&Igrave",  0x8D},  // ì
    {"&igrave",  0x8D},  // ì
    {"&Iuml",    0x8B},  // ï
    {"&iuml",    0x8B},  // ï
    {"&middot",  0xFA},  // ·
    {"&Ntilde",  0xA5},  // Ñ
    {"&ntilde",  0xA4},  // ñ
    {"&Oacute",  0xA2},  // ó
    {"&oacute",  0xA2},  // ó
    {"&Ocirc",   0x93},  // ô
    {"&ocirc",   0x93},  // ô
    {"&Ograve",  0x95},  // ò
    {"&ograve",  0x95},  // ò
    {"&Oslash",  0x4F},  // O
    {"&oslash",  0xED},  // φ
    {"&Otilde",  0x4F},  // O
    {"&otilde",  0x6F},  // o
    {"&reg",     0x20},  // space
    {"&szlig",   0xE1},  // ß
    {"&THORN",   0x54},  // T
    {"&thorn",   0x74},  // t
    {"&Uacute",  0xA3},  // ú
    {"&uacute",  0xA3},  // ú
    {"&Ucirc",   0x96},  // û
    {"&ucirc",   0x96},  // û
    {"&Ugrave",  0x97},  // ù
    {"&ugrave",  0x97},  // ù
    {"&Yacute",  0x59},  // Y
    {"&yacute",  0x79},  // y
    {"&Yuml",    0x98},  // ÿ
    {"&yuml",    0x98},  // ÿ
    {"&shy",     0xFE},  // ■
    {"&iquest",  0xA8},  // ¿
    {"&plusmn",  0xF1},  // ±
    {"&cent",    0x9B},  // ¢
    {"&pound",   0x9C},  // £
    {"&yen",     0x9D},  // ¥
    {"&brvbar",  0x7C},  // vertical line
    {"&verbar",  0x7C},  // vertical line
    {"&Ccedil",  0x80},  // Ç
    {"&ccedil",  0x87},  // ç
    {"&dollar",  0x24},  // dollar sign
    {"&deg",     0xF8},  // °
    {"&ETH",     0x44},  // D
    {"&eth",     0xEB},  // δ
    {"&half",    0xAB},  // ½
    {"&frac12",  0xAB},  // ½
    {"&frac14",  0xAC},  // ¼
    {"&iexcl",   0xAD},  // ¡
    {"&colon",   0x3A},  // colon
    {"&comma",   0x2C},  // comma
    {"&commat",  0x40},  // commercial at
    {"&equals",  0x3D},  // equals sign
    {"&excl",    0x21},  // exclamation mark
    {"&hyphen",  0x2D},  // hyphen-minus
    {"&laquo",   0xAE},  // «
    {"&lpar",    0x28},  // left parenthesis
    {"&lsqb",    0x5B},  // left square bracket
    {"&mdash",   0xC4},  // ─
    {"&micro",   0xE6},  // µ
    {"&ndash",   0x2D},  // hyphen-minus
    {"&not",     0xAA},  // ¬
    {"&para",    0x14},  // ¶
    {"&percnt",  0x25},  // percent sign
    {"&period",  0x2E},  // full stop
    {"&plus",    0x2B},  // plus sign
    {"&quest",   0x3F},  // question mark
    {"&raquo",   0xAF},  // »
    {"&rpar",    0x29},  // right parenthesis
    {"&rsqb",    0x5D},  // right square bracket
    {"&sect",    0x15},  // §
    {"&semi",    0x3B},  // semicolon
    {"&sup1",    0x20},  // space
    {"&sup2",    0xFD},  // ²
    {"&sup3",    0x20},  // space
    {"&tilde",   0x7E},  // tilde
    {"&trade",   0x20},  // space
    {nullptr, 0},
};

const EntityRow decimal_table_437[] = {
    {"&#9",    0x09},  // tab
    {"&#10",   0x0A},  // line feed
    {"&#32",   0x20},  // space
    {"&#33",   0x21},  // '!'
    {"&#34",   0x22},  // '"'
    {"&#35",   0x23},  // '#'
    {"&#36",   0x24},  // '$'
    {"&#37",   0x25},  // '%'
    {"&#38",   0x26},  // '&'
    {"&#39",   0x27},  // apostrophe
    {"&#40",   0x28},  // '('
    {"&#41",   0x29},  // ')'
    {"&#42",   0x2A},  // '*'
    {"&#43",   0x2B},  // '+'
    {"&#44",   0x2C},  // ','
    {"&#45",   0x2D},  // '-'
    {"&#46",   0x2E},  // '.'
    {"&#47",   0x2F},  // '/'
    {"&#48",   0x30},  // '0'
    {"&#49",   0x31},  // '1'
    {"&#50",   0x32},  // '2'
    {"&#51",   0x33},  // '3'
    {"&#52",   0x34},  // '4'
    {"&#53",   0x35},  // '5'
    {"&#54",   0x36},  // '6'
    {"&#55",   0x37},  // '7'
    {"&#56",   0x38},  // '8'
    {"&#57",   0x39},  // '9'
    {"&#58",   0x3A},  // ':'
    {"&#59",   0x3B},  // ';'
    {"&#60",   0x3C},  // '<'
    {"&#61",   0x3D},  // '='
    {"&#62",   0x3E},  // '>'
    {"&#63",   0x3F},  // '?'
    {"&#64",   0x40},  // '@'
    {"&#65",   0x41},  // 'A'
    {"&#66",   0x42},  // 'B'
    {"&#67",   0x43},  // 'C'
    {"&#68",   0x44},  // 'D'
    {"&#69",   0x45},  // 'E'
    {"&#70",   0x46},  // 'F'
    {"&#71",   0x47},  // 'G'
    {"&#72",   0x48},  // 'H'
    {"&#73",   0x49},  // 'I'
    {"&#74",   0x4A},  // 'J'
    {"&#75",   0x4B},  // 'K'
    {"&#76",   0x4C},  // 'L'
    {"&#77",   0x4D},  // 'M'
    {"&#78",   0x4E},  // 'N'
    {"&#79",   0x4F},  // 'O'
    {"&#80",   0x50},  // 'P'
    {"&#81",   0x51},  // 'Q'
    {"&#82",   0x52},  // 'R'
    {"&#83",   0x53},  // 'S'
    {"&#84",   0x54},  // 'T'
    {"&#85",   0x55},  // 'U'
    {"&#86",   0x56},  // 'V'
    {"&#87",   0x57},  // 'W'
    {"&#88",   0x58},  // 'X'
    {"&#89",   0x59},  // 'Y'
    {"&#90",   0x5A},  // 'Z'
    {"&#91",   0x5B},  // '['
    {"&#92",   0x5C},  // backslash
    {"&#93",   0x5D},  // ']'
    {"&#94",   0x5E},  // '^'
    {"&#95",   0x5F},  // '_'
    {"&#96",   0x60},  // '`'
    {"&#97",   0x61},  // 'a'
    {"&#98",   0x62},  // 'b'
    {"&#99",   0x63},  // 'c'
    {"&#100",  0x64},  // 'd'
    {"&#101",  0x65},  // 'e'
    {"&#102",  0x66},  // 'f'
    {"&#103",  0x67},  // 'g'
    {"&#104",  0x68},  // 'h'
    {"&#105",  0x69},  // 'i'
    {"&#106",  0x6A},  // 'j'
    {"&#107",  0x6B},  // 'k'
    {"&#108",  0x6C},  // 'l'
    {"&#109",  0x6D},  // 'm'
    {"&#110",  0x6E},  // 'n'
    {"&#111",  0x6F},  // 'o'
    {"&#112",  0x70},  // 'p'
    {"&#113",  0x71},  // 'q'
    {"&#114",  0x72},  // 'r'
    {"&#115",  0x73},  // 's'
    {"&#116",  0x74},  // 't'
    {"&#117",  0x75},  // 'u'
    {"&#118",  0x76},  // 'v'
    {"&#119",  0x77},  // 'w'
    {"&#120",  0x78},  // 'x'
    {"&#121",  0x79},  // 'y'
    {"&#122",  0x7A},  // 'z'
    {"&#123",  0x7B},  // '{'
    {"&#124",  0x7C},  // '|'
    {"&#125",  0x7D},  // '}'
    {"&#126",  0x7E},  // '~'
    {"&#146",  0x27},  // apostrophe
    {"&#147",  0x22},  // quotation mark
    {"&#148",  0x22},  // quotation mark
    {"&#149",  0xFE},  // ■
    {"&#150",  0x2D},  // hyphen-minus
    {"&#151",  0xC4},  // ─
    {"&#160",  0x20},  // space
    {"&#161",  0xAD},  // ¡
    {"&#162",  0x9B},  // ¢
    {"&#163",  0x9C},  // £
    {"&#164",  0x20},  // space
    {"&#165",  0x9D},  // ¥
    {"&#166",  0x7C},  // vertical line
    {"&#167",  0x15},  // §
    {"&#168",  0x20},  // space
    {"&#169",  0x20},  // space
    {"&#170",  0xA6},  // ª
    {"&#171",  0xAE},  // «
    {"&#172",  0xAA},  // ¬
    {"&#173",  0x2D},  // hyphen-minus
    {"&#174",  0x20},  // space
    {"&#175",  0x20},  // space
    {"&#176",  0xF8},  // °
    {"&#177",  0xF1},  // ±
    {"&#178",  0xFD},  // ²
    {"&#179",  0x20},  // space
    {"&#180",  0x27},  // apostrophe
    {"&#181",  0xE6},  // µ
    {"&#182",  0x14},  // ¶
    {"&#183",  0xFA},  // ·
    {"&#184",  0x20},  // space
    {"&#185",  0x20},  // space
    {"&#186",  0xA7},  // º
    {"&#187",  0xAF},  // »
    {"&#188",  0xAC},  // ¼
    {"&#189",  0xAB},  // ½
    {"&#190",  0x20},  // space
    {"&#191",  0xA8},  // ¿
    {"&#192",  0x85},  // à
    {"&#193",  0xA0},  // á
    {"&#194",  0x83},  // â
    {"&#195",  0x41},  // A
    {"&#196",  0x8E},  // Ä
    {"&#197",  0x8F},  // Å
    {"&#198",  0x92},  // Æ
    {"&#199",  0x80},  // Ç
    {"&#200",  0x8A},  // è
    {"&#201",  0x90},  // É
    {"&#202",  0x88},  // ê
    {"&#203",  0x89},  // ë
    {"&#204",  0x8D},  // ì
    {"&#205",  0xA1},  // í
    {"&#206",  0x8C},  // î
    {"&#207",  0x8B},  // ï
    {"&#208",  0x44},  // D
    {"&#209",  0xA5},  // Ñ
    {"&#210",  0x95},  // ò
    {"&#211",  0xA2},  // ó
    {"&#212",  0x93},  // ô
    {"&#213",  0x4F},  // O
    {"&#214",  0x99},  // Ö
    {"&#215",  0x78},  // x
    {"&#216",  0x4F},  // O
    {"&#217",  0x97},  // ù
    {"&#218",  0xA3},  // ú
    {"&#219",  0x96},  // û
    {"&#220",  0x9A},  // Ü
    {"&#221",  0x59},  // Y
    {"&#222",  0x20},  // space
    {"&#223",  0xE1},  // ß
    {"&#224",  0x85},  // à
    {"&#225",  0xA0},  // á
    {"&#226",  0x83},  // â
    {"&#227",  0x61},  // a
    {"&#228",  0x84},  // ä
    {"&#229",  0x86},  // å
    {"&#230",  0x91},  // æ
    {"&#231",  0x87},  // ç
    {"&#232",  0x8A},  // è
    {"&#233",  0x82},  // é
    {"&#234",  0x88},  // ê
    {"&#235",  0x89},  // ë
    {"&#236",  0x8D},  // ì
    {"&#237",  0xA1},  // í
    {"&#238",  0x8C},  // î
    {"&#239",  0x8B},  // ï
    {"&#240",  0xEB},  // δ
    {"&#241",  0xA4},  // ñ
    {"&#242",  0x95},  // ò
    {"&#243",  0xA2},  // ó
    {"&#244",  0x93},  // ô
    {"&#245",  0x6F},  // o
    {"&#246",  0x94},  // ö
    {"&#247",  0xF6},  // ÷
    {"&#248",  0xED},  // φ
    {"&#249",  0x97},  // ù
    {"&#250",  0xA3},  // ú
    {"&#251",  0x96},  // û
    {"&#252",  0x81},  // ü
    {"&#253",  0x79},  // y
    {"&#254",  0x20},  // space
    {"&#255",  0x98},  // ÿ
    {nullptr, 0},
};

const EntityRow hex_table_437[] = {
    {"&#X9",   0x09},  // tab
    {"&#XA",   0x0A},  // line feed
    {"&#X20",  0x20},  // space
    {"&#X21",  0x21},  // '!'
    {"&#X22",  0x22},  // '"'
    {"&#X23",  0x23},  // '#'
    {"&#X24",  0x24},  // '$'
    {"&#X25",  0x25},  // '%'
    {"&#X26",  0x26},  // '&'
    {"&#X27",  0x27},  // apostrophe
    {"&#X28",  0x28},  // '('
    {"&#X29",  0x29},  // ')'
    {"&#X2A",  0x2A},  // '*'
    {"&#X2B",  0x2B},  // '+'
    {"&#X2C",  0x2C},  // ','
    {"&#X2D",  0x2D},  // '-'
    {"&#X2E",  0x2E},  // '.'
    {"&#X2F",  0x2F},  // '/'
    {"&#X30",  0x30},  // '0'
    {"&#X31",  0x31},  // '1'
    {"&#X32",  0x32},  // '2'
    {"&#X33",  0x33},  // '3'
    {"&#X34",  0x34},  // '4'
    {"&#X35",  0x35},  // '5'
    {"&#X36",  0x36},  // '6'
    {"&#X37",  0x37},  // '7'
    {"&#X38",  0x38},  // '8'
    {"&#X39",  0x39},  // '9'
    {"&#X3A",  0x3A},  // ':'
    {"&#X3B",  0x3B},  // ';'
    {"&#X3C",  0x3C},  // '<'
    {"&#X3D",  0x3D},  // '='
    {"&#X3E",  0x3E},  // '>'
    {"&#X3F",  0x3F},  // '?'
    {"&#X40",  0x40},  // '@'
    {"&#X41",  0x41},  // 'A'
    {"&#X42",  0x42},  // 'B'
    {"&#X43",  0x43},  // 'C'
    {"&#X44",  0x44},  // 'D'
    {"&#X45",  0x45},  // 'E'
    {"&#X46",  0x46},  // 'F'
    {"&#X47",  0x47},  // 'G'
    {"&#X48",  0x48},  // 'H'
    {"&#X49",  0x49},  // 'I'
    {"&#X4A",  0x4A},  // 'J'
    {"&#X4B",  0x4B},  // 'K'
    {"&#X4C",  0x4C},  // 'L'
    {"&#X4D",  0x4D},  // 'M'
    {"&#X4E",  0x4E},  // 'N'
    {"&#X4F",  0x4F},  // 'O'
    {"&#X50",  0x50},  // 'P'
    {"&#X51",  0x51},  // 'Q'
    {"&#X52",  0x52},  // 'R'
    {"&#X53",  0x53},  // 'S'
    {"&#X54",  0x54},  // 'T'
    {"&#X55",  0x55},  // 'U'
    {"&#X56",  0x56},  // 'V'
    {"&#X57",  0x57},  // 'W'
    {"&#X58",  0x58},  // 'X'
    {"&#X59",  0x59},  // 'Y'
    {"&#X5A",  0x5A},  // 'Z'
    {"&#X5B",  0x5B},  // '['
    {"&#X5C",  0x5C},  // backslash
    {"&#X5D",  0x5D},  // ']'
    {"&#X5E",  0x5E},  // '^'
    {"&#X5F",  0x5F},  // '_'
    {"&#X60",  0x60},  // '`'
    {"&#X61",  0x61},  // 'a'
    {"&#X62",  0x62},  // 'b'
    {"&#X63",  0x63},  // 'c'
    {"&#X64",  0x64},  // 'd'
    {"&#X65",  0x65},  // 'e'
    {"&#X66",  0x66},  // 'f'
    {"&#X67",  0x67},  // 'g'
    {"&#X68",  0x68},  // 'h'
    {"&#X69",  0x69},  // 'i'
    {"&#X6A",  0x6A},  // 'j'
    {"&#X6B",  0x6B},  // 'k'
    {"&#X6C",  0x6C},  // 'l'
    {"&#X6D",  0x6D},  // 'm'
    {"&#X6E",  0x6E},  // 'n'
    {"&#X6F",  0x6F},  // 'o'
    {"&#X70",  0x70},  // 'p'
    {"&#X71",  0x71},  // 'q'
    {"&#X72",  0x72},  // 'r'
    {"&#X73",  0x73},  // 's'
    {"&#X74",  0x74},  // 't'
    {"&#X75",  0x75},  // 'u'
    {"&#X76",  0x76},  // 'v'
    {"&#X77",  0x77},  // 'w'
    {"&#X78",  0x78},  // 'x'
    {"&#X79",  0x79},  // 'y'
    {"&#X7A",  0x7A},  // 'z'
    {"&#X7B",  0x7B},  // '{'
    {"&#X7C",  0x7C},  // '|'
    {"&#X7D",  0x7D},  // '}'
    {"&#X7E",  0x7E},  // '~'
    {"&#X92",  0x27},  // apostrophe
    {"&#X95",  0xFE},  // ■
    {"&#XA0",  0x20},  // space
    {"&#XA1",  0xAD},  // ¡
    {"&#XA2",  0x9B},  // ¢
    {"&#XA3",  0x9C},  // £
    {"&#XA4",  0x20},  // space
    {"&#XA5",  0x9D},  // ¥
    {"&#XA6",  0x7C},  // vertical line
    {"&#XA7",  0x15},  // §
    {"&#XA8",  0x20},  // space
    {"&#XA9",  0x20},  // space
    {"&#XAA",  0xA6},  // ª
    {"&#XAB",  0xAE},  // «
    {"&#XAC",  0xAA},  // ¬
    {"&#XAD",  0x2D},  // hyphen-minus
    {"&#XAE",  0x20},  // space
    {"&#XAF",  0x20},  // space
    {"&#XB0",  0xF8},  // °
    {"&#XB1",  0xF1},  // ±
    {"&#XB2",  0xFD},  // ²
    {"&#XB3",  0x20},  // space
    {"&#XB4",  0x27},  // apostrophe
    {"&#XB5",  0xE6},  // µ
    {"&#XB6",  0x14},  // ¶
    {"&#XB7",  0xFA},  // ·
    {"&#XB8",  0x20},  // space
    {"&#XB9",  0x20},  // space
    {"&#XBA",  0xA7},  // º
    {"&#XBB",  0xAF},  // »
    {"&#XBC",  0xAC},  // ¼
    {"&#XBD",  0xAB},  // ½
    {"&#XBE",  0x20},  // space
    {"&#XBF",  0xA8},  // ¿
    {"&#XC0",  0x85},  // à
    {"&#XC1",  0xA0},  // á
    {"&#XC2",  0x83},  // â
    {"&#XC3",  0x41},  // A
    {"&#XC4",  0x8E},  // Ä
    {"&#XC5",  0x8F},  // Å
    {"&#XC6",  0x92},  // Æ
    {"&#XC7",  0x80},  // Ç
    {"&#XC8",  0x8A},  // è
    {"&#XC9",  0x90},  // É
    {"&#XCA",  0x88},  // ê
    {"&#XCB",  0x89},  // ë
    {"&#XCC",  0x8D},  // ì
    {"&#XCD",  0xA1},  // í
    {"&#XCE",  0x8C},  // î
    {"&#XCF",  0x8B},  // ï
    {"&#XD0",  0x44},  // D
    {"&#XD1",  0xA5},  // Ñ
    {"&#XD2",  0x95},  // ò
    {"&#XD3",  0xA2},  // ó
    {"&#XD4",  0x93},  // ô
    {"&#XD5",  0x4F},  // O
    {"&#XD6",  0x99},  // Ö
    {"&#XD7",  0x78},  // x
    {"&#XD8",  0x4F},  // O
    {"&#XD9",  0x97},  // ù
    {"&#XDA",  0xA3},  // ú
    {"&#XDB",  0x96},  // û
    {"&#XDC",  0x9A},  // Ü
    {"&#XDD",  0x59},  // Y
    {"&#XDE",  0x20},  // space
    {"&#XDF",  0xE1},  // ß
    {"&#XE0",  0x85},  // à
    {"&#XE1",  0xA0},  // á
    {"&#XE2",  0x83},  // â
    {"&#XE3",  0x61},  // a
    {"&#XE4",  0x84},  // ä
    {"&#XE5",  0x86},  // å
    {"&#XE6",  0x91},  // æ
    {"&#XE7",  0x87},  // ç
    {"&#XE8",  0x8A},  // è
    {"&#XE9",  0x82},  // é
    {"&#XEA",  0x88},  // ê
    {"&#XEB",  0x89},  // ë
    {"&#XEC",  0x8D},  // ì
    {"&#XED",  0xA1},  // í
    {"&#XEE",  0x8C},  // î
    {"&#XEF",  0x8B},  // ï
    {"&#XF0",  0xEB},  // δ
    {"&#XF1",  0xA4},  // ñ
    {"&#XF2",  0x95},  // ò
    {"&#XF3",  0xA2},  // ó
    {"&#XF4",  0x93},  // ô
    {"&#XF5",  0x6F},  // o
    {"&#XF6",  0x94},  // ö
    {"&#XF7",  0xF6},  // ÷
    {"&#XF8",  0xED},  // φ
    {"&#XF9",  0x97},  // ù
    {"&#XFA",  0xA3},  // ú
    {"&#XFB",  0x96},  // û
    {"&#XFC",  0x81},  // ü
    {"&#XFD",  0x79},  // y
    {"&#XFE",  0x20},  // space
    {"&#XFF",  0x98},  // ÿ
    {nullptr, 0},
};

// Code page 850: the names of code page 437 and "&frac34", which code page
// 437 has no sign for.

const EntityRow named_table_850[] = {
    {"&tab",     0x09},  // tab
    {"&TAB",     0x09},  // tab
    {"&amp",     0x26},  // ampersand
    {"&AMP",     0x26},  // ampersand
    {"&apos",    0x27},  // apostrophe
    {"&lt",      0x3C},  // less-than sign
    {"&LT",      0x3C},  // less-than sign
    {"&gt",      0x3E},  // greater-than sign
    {"&GT",      0x3E},  // greater-than sign
    {"&ast",     0x2A},  // asterisk
    {"&copy",    0xB8},  // ©
    {"&COPY",    0xB8},  // ©
    {"&emsp",    0x20},  // space
    {"&ensp",    0x20},  // space
    {"&nbsp",    0x20},  // space
    {"&quot",    0x22},  // quotation mark
    {"&QUOT",    0x22},  // quotation mark
    {"&ouml",    0x94},  // ö
    {"&Ouml",    0x99},  // Ö
    {"&uuml",    0x81},  // ü
    {"&Uuml",    0x9A},  // Ü
    {"&auml",    0x84},  // ä
    {"&Auml",    0x8E},  // Ä
    {"&agrave",  0x85},  // à
    {"&Agrave",  0xB7},  // À
    {"&aacute",  0xA0},  // á
    {"&Aacute",  0xB5},  // Á
    {"&AElig",   0x92},  // Æ
    {"&aelig",   0x91},  // æ
    {"&Acirc",   0xB6},  // Â
    {"&acirc",   0x83},  // â
    {"&Aring",   0x8F},  // Å
    {"&aring",   0x86},  // å
    {"&Atilde",  0xC7},  // Ã
    {"&atilde",  0xC6},  // ã
    {"&Ecirc",   0xD2},  // Ê
    {"&ecirc",   0x88},  // ê
    {"&eacute",  0x82},  // é
    {"&Eacute",  0x90},  // É
    {"&Egrave",  0xD4},  // È
    {"&egrave",  0x8A},  // è
    {"&euml",    0x89},  // ë
    {"&Euml",    0xD3},  // Ë
    {"&Iacute",  0xD6},  // Í
    {"&iacute",  0xA1},  // í
    {"&Icirc",   0xD7},  // Î
    {"&icirc",   0x8C},  // î
    {"&Igrave",  0xDE},  // Ì
    {"&igrave",  0x8D},  // ì
    {"&Iuml",    0xD8},  // Ï
    {"&iuml",    0x8B},  // ï
    {"&middot",  0xFA},  // ·
    {"&Ntilde",  0xA5},  // Ñ
    {"&ntilde",  0xA4},  // ñ
    {"&Oacute",  0xE0},  // Ó
    {"&oacute",  0xA2},  // ó
    {"&Ocirc",   0xE2},  // Ô
    {"&ocirc",   0x93},  // ô
    {"&Ograve",  0xE3},  // Ò
    {"&ograve",  0x95},  // ò
    {"&Oslash",  0x9D},  // Ø
    {"&oslash",  0x9B},  // ø
    {"&Otilde",  0xE5},  // Õ
    {"&otilde",  0xE4},  // õ
    {"&reg",     0xA9},  // ®
    {"&szlig",   0xE1},  // ß
    {"&THORN",   0xE8},  // Þ
    {"&thorn",   0xE7},  // þ
    {"&Uacute",  0xE9},  // Ú
    {"&uacute",  0xA3},  // ú
    {"&Ucirc",   0xEA},  // Û
    {"&ucirc",   0x96},  // û
    {"&Ugrave",  0xEB},  // Ù
    {"&ugrave",  0x97},  // ù
    {"&Yacute",  0xED},  // Ý
    {"&yacute",  0xEC},  // ý
    {"&Yuml",    0x59},  // Y
    {"&yuml",    0x98},  // ÿ
    {"&shy",     0xFE},  // ■
    {"&iquest",  0xA8},  // ¿
    {"&plusmn",  0xF1},  // ±
    {"&cent",    0xBD},  // ¢
    {"&pound",   0x9C},  // £
    {"&yen",     0xBE},  // ¥
    {"&brvbar",  0x7C},  // vertical line
    {"&verbar",  0x7C},  // vertical line
    {"&Ccedil",  0x80},  // Ç
    {"&ccedil",  0x87},  // ç
    {"&dollar",  0x24},  // dollar sign
    {"&deg",     0xF8},  // °
    {"&ETH",     0xD1},  // Ð
    {"&eth",     0xD0},  // ð
    {"&half",    0xAB},  // ½
    {"&frac12",  0xAB},  // ½
    {"&frac14",  0xAC},  // ¼
    {"&iexcl",   0xAD},  // ¡
    {"&colon",   0x3A},  // colon
    {"&comma",   0x2C},  // comma
    {"&commat",  0x40},  // commercial at
    {"&equals",  0x3D},  // equals sign
    {"&excl",    0x21},  // exclamation mark
    {"&frac34",  0xF3},  // ¾
    {"&hyphen",  0x2D},  // hyphen-minus
    {"&laquo",   0xAE},  // «
    {"&lpar",    0x28},  // left parenthesis
    {"&lsqb",    0x5B},  // left square bracket
    {"&mdash",   0xC4},  // ─
    {"&micro",   0xE6},  // µ
    {"&ndash",   0x2D},  // hyphen-minus
    {"&not",     0xAA},  // ¬
    {"&para",    0x14},  // ¶
    {"&percnt",  0x25},  // percent sign
    {"&period",  0x2E},  // full stop
    {"&plus",    0x2B},  // plus sign
    {"&quest",   0x3F},  // question mark
    {"&raquo",   0xAF},  // »
    {"&rpar",    0x29},  // right parenthesis
    {"&rsqb",    0x5D},  // right square bracket
    {"&sect",    0x15},  // §
    {"&semi",    0x3B},  // semicolon
    {"&sup1",    0xFB},  // ¹
    {"&sup2",    0xFD},  // ²
    {"&sup3",    0xFC},  // ³
    {"&tilde",   0x7E},  // tilde
    {"&trade",   0x20},  // space
    {nullptr, 0},
};

const EntityRow decimal_table_850[] = {
    {"&#9",    0x09},  // tab
    {"&#10",   0x0A},  // line feed
    {"&#32",   0x20},  // space
    {"&#33",   0x21},  // '!'
    {"&#34",   0x22},  // '"'
    {"&#35",   0x23},  // '#'
    {"&#36",   0x24},  // '$'
    {"&#37",   0x25},  // '%'
    {"&#38",   0x26},  // '&'
    {"&#39",   0x27},  // apostrophe
    {"&#40",   0x28},  // '('
    {"&#41",   0x29},  // ')'
    {"&#42",   0x2A},  // '*'
    {"&#43",   0x2B},  // '+'
    {"&#44",   0x2C},  // ','
    {"&#45",   0x2D},  // '-'
    {"&#46",   0x2E},  // '.'
    {"&#47",   0x2F},  // '/'
    {"&#48",   0x30},  // '0'
    {"&#49",   0x31},  // '1'
    {"&#50",   0x32},  // '2'
    {"&#51",   0x33},  // '3'
    {"&#52",   0x34},  // '4'
    {"&#53",   0x35},  // '5'
    {"&#54",   0x36},  // '6'
    {"&#55",   0x37},  // '7'
    {"&#56",   0x38},  // '8'
    {"&#57",   0x39},  // '9'
    {"&#58",   0x3A},  // ':'
    {"&#59",   0x3B},  // ';'
    {"&#60",   0x3C},  // '<'
    {"&#61",   0x3D},  // '='
    {"&#62",   0x3E},  // '>'
    {"&#63",   0x3F},  // '?'
    {"&#64",   0x40},  // '@'
    {"&#65",   0x41},  // 'A'
    {"&#66",   0x42},  // 'B'
    {"&#67",   0x43},  // 'C'
    {"&#68",   0x44},  // 'D'
    {"&#69",   0x45},  // 'E'
    {"&#70",   0x46},  // 'F'
    {"&#71",   0x47},  // 'G'
    {"&#72",   0x48},  // 'H'
    {"&#73",   0x49},  // 'I'
    {"&#74",   0x4A},  // 'J'
    {"&#75",   0x4B},  // 'K'
    {"&#76",   0x4C},  // 'L'
    {"&#77",   0x4D},  // 'M'
    {"&#78",   0x4E},  // 'N'
    {"&#79",   0x4F},  // 'O'
    {"&#80",   0x50},  // 'P'
    {"&#81",   0x51},  // 'Q'
    {"&#82",   0x52},  // 'R'
    {"&#83",   0x53},  // 'S'
    {"&#84",   0x54},  // 'T'
    {"&#85",   0x55},  // 'U'
    {"&#86",   0x56},  // 'V'
    {"&#87",   0x57},  // 'W'
    {"&#88",   0x58},  // 'X'
    {"&#89",   0x59},  // 'Y'
    {"&#90",   0x5A},  // 'Z'
    {"&#91",   0x5B},  // '['
    {"&#92",   0x5C},  // backslash
    {"&#93",   0x5D},  // ']'
    {"&#94",   0x5E},  // '^'
    {"&#95",   0x5F},  // '_'
    {"&#96",   0x60},  // '`'
    {"&#97",   0x61},  // 'a'
    {"&#98",   0x62},  // 'b'
    {"&#99",   0x63},  // 'c'
    {"&#100",  0x64},  // 'd'
    {"&#101",  0x65},  // 'e'
    {"&#102",  0x66},  // 'f'
    {"&#103",  0x67},  // 'g'
    {"&#104",  0x68},  // 'h'
    {"&#105",  0x69},  // 'i'
    {"&#106",  0x6A},  // 'j'
    {"&#107",  0x6B},  // 'k'
    {"&#108",  0x6C},  // 'l'
    {"&#109",  0x6D},  // 'm'
    {"&#110",  0x6E},  // 'n'
    {"&#111",  0x6F},  // 'o'
    {"&#112",  0x70},  // 'p'
    {"&#113",  0x71},  // 'q'
    {"&#114",  0x72},  // 'r'
    {"&#115",  0x73},  // 's'
    {"&#116",  0x74},  // 't'
    {"&#117",  0x75},  // 'u'
    {"&#118",  0x76},  // 'v'
    {"&#119",  0x77},  // 'w'
    {"&#120",  0x78},  // 'x'
    {"&#121",  0x79},  // 'y'
    {"&#122",  0x7A},  // 'z'
    {"&#123",  0x7B},  // '{'
    {"&#124",  0x7C},  // '|'
    {"&#125",  0x7D},  // '}'
    {"&#126",  0x7E},  // '~'
    {"&#146",  0x27},  // apostrophe
    {"&#147",  0x22},  // quotation mark
    {"&#148",  0x22},  // quotation mark
    {"&#149",  0xFE},  // ■
    {"&#150",  0x2D},  // hyphen-minus
    {"&#151",  0xC4},  // ─
    {"&#160",  0x20},  // space
    {"&#161",  0xAD},  // ¡
    {"&#162",  0xBD},  // ¢
    {"&#163",  0x9C},  // £
    {"&#164",  0xCF},  // ¤
    {"&#165",  0xBE},  // ¥
    {"&#166",  0xDD},  // ¦
    {"&#167",  0x15},  // §
    {"&#168",  0xF9},  // ¨
    {"&#169",  0xB8},  // ©
    {"&#170",  0xA6},  // ª
    {"&#171",  0xAE},  // «
    {"&#172",  0xAA},  // ¬
    {"&#173",  0x2D},  // hyphen-minus
    {"&#174",  0xA9},  // ®
    {"&#175",  0xEE},  // ¯
    {"&#176",  0xF8},  // °
    {"&#177",  0xF1},  // ±
    {"&#178",  0xFD},  // ²
    {"&#179",  0xFC},  // ³
    {"&#180",  0xEF},  // ´
    {"&#181",  0xE6},  // µ
    {"&#182",  0x14},  // ¶
    {"&#183",  0xFA},  // ·
    {"&#184",  0x20},  // space
    {"&#185",  0xFB},  // ¹
    {"&#186",  0xA7},  // º
    {"&#187",  0xAF},  // »
    {"&#188",  0xAC},  // ¼
    {"&#189",  0xAB},  // ½
    {"&#190",  0xF3},  // ¾
    {"&#191",  0xA8},  // ¿
    {"&#192",  0xB7},  // À
    {"&#193",  0xB5},  // Á
    {"&#194",  0xB6},  // Â
    {"&#195",  0xC7},  // Ã
    {"&#196",  0x8E},  // Ä
    {"&#197",  0x8F},  // Å
    {"&#198",  0x92},  // Æ
    {"&#199",  0x80},  // Ç
    {"&#200",  0xD4},  // È
    {"&#201",  0x90},  // É
    {"&#202",  0xD2},  // Ê
    {"&#203",  0xD3},  // Ë
    {"&#204",  0xDE},  // Ì
    {"&#205",  0xD6},  // Í
    {"&#206",  0xD7},  // Î
    {"&#207",  0xD8},  // Ï
    {"&#208",  0xD1},  // Ð
    {"&#209",  0xA5},  // Ñ
    {"&#210",  0xE3},  // Ò
    {"&#211",  0xE0},  // Ó
    {"&#212",  0xE2},  // Ô
    {"&#213",  0xE5},  // Õ
    {"&#214",  0x99},  // Ö
    {"&#215",  0x9E},  // ×
    {"&#216",  0x9D},  // Ø
    {"&#217",  0xEB},  // Ù
    {"&#218",  0xE9},  // Ú
    {"&#219",  0xEA},  // Û
    {"&#220",  0x9A},  // Ü
    {"&#221",  0xED},  // Ý
    {"&#222",  0xE8},  // Þ
    {"&#223",  0xE1},  // ß
    {"&#224",  0x85},  // à
    {"&#225",  0xA0},  // á
    {"&#226",  0x83},  // â
    {"&#227",  0xC6},  // ã
    {"&#228",  0x84},  // ä
    {"&#229",  0x86},  // å
    {"&#230",  0x91},  // æ
    {"&#231",  0x87},  // ç
    {"&#232",  0x8A},  // è
    {"&#233",  0x82},  // é
    {"&#234",  0x88},  // ê
    {"&#235",  0x89},  // ë
    {"&#236",  0x8D},  // ì
    {"&#237",  0xA1},  // í
    {"&#238",  0x8C},  // î
    {"&#239",  0x8B},  // ï
    {"&#240",  0xD0},  // ð
    {"&#241",  0xA4},  // ñ
    {"&#242",  0x95},  // ò
    {"&#243",  0xA2},  // ó
    {"&#244",  0x93},  // ô
    {"&#245",  0xE4},  // õ
    {"&#246",  0x94},  // ö
    {"&#247",  0xF6},  // ÷
    {"&#248",  0x9B},  // ø
    {"&#249",  0x97},  // ù
    {"&#250",  0xA3},  // ú
    {"&#251",  0x96},  // û
    {"&#252",  0x81},  // ü
    {"&#253",  0xEC},  // ý
    {"&#254",  0xE7},  // þ
    {"&#255",  0x98},  // ÿ
    {nullptr, 0},
};

const EntityRow hex_table_850[] = {
    {"&#X9",   0x09},  // tab
    {"&#XA",   0x0A},  // line feed
    {"&#X20",  0x20},  // space
    {"&#X21",  0x21},  // '!'
    {"&#X22",  0x22},  // '"'
    {"&#X23",  0x23},  // '#'
    {"&#X24",  0x24},  // '$'
    {"&#X25",  0x25},  // '%'
    {"&#X26",  0x26},  // '&'
    {"&#X27",  0x27},  // apostrophe
    {"&#X28",  0x28},  // '('
    {"&#X29",  0x29},  // ')'
    {"&#X2A",  0x2A},  // '*'
    {"&#X2B",  0x2B},  // '+'
    {"&#X2C",  0x2C},  // ','
    {"&#X2D",  0x2D},  // '-'
    {"&#X2E",  0x2E},  // '.'
    {"&#X2F",  0x2F},  // '/'
    {"&#X30",  0x30},  // '0'
    {"&#X31",  0x31},  // '1'
    {"&#X32",  0x32},  // '2'
    {"&#X33",  0x33},  // '3'
    {"&#X34",  0x34},  // '4'
    {"&#X35",  0x35},  // '5'
    {"&#X36",  0x36},  // '6'
    {"&#X37",  0x37},  // '7'
    {"&#X38",  0x38},  // '8'
    {"&#X39",  0x39},  // '9'
    {"&#X3A",  0x3A},  // ':'
    {"&#X3B",  0x3B},  // ';'
    {"&#X3C",  0x3C},  // '<'
    {"&#X3D",  0x3D},  // '='
    {"&#X3E",  0x3E},  // '>'
    {"&#X3F",  0x3F},  // '?'
    {"&#X40",  0x40},  // '@'
    {"&#X41",  0x41},  // 'A'
    {"&#X42",  0x42},  // 'B'
    {"&#X43",  0x43},  // 'C'
    {"&#X44",  0x44},  // 'D'
    {"&#X45",  0x45},  // 'E'
    {"&#X46",  0x46},  // 'F'
    {"&#X47",  0x47},  // 'G'
    {"&#X48",  0x48},  // 'H'
    {"&#X49",  0x49},  // 'I'
    {"&#X4A",  0x4A},  // 'J'
    {"&#X4B",  0x4B},  // 'K'
    {"&#X4C",  0x4C},  // 'L'
    {"&#X4D",  0x4D},  // 'M'
    {"&#X4E",  0x4E},  // 'N'
    {"&#X4F",  0x4F},  // 'O'
    {"&#X50",  0x50},  // 'P'
    {"&#X51",  0x51},  // 'Q'
    {"&#X52",  0x52},  // 'R'
    {"&#X53",  0x53},  // 'S'
    {"&#X54",  0x54},  // 'T'
    {"&#X55",  0x55},  // 'U'
    {"&#X56",  0x56},  // 'V'
    {"&#X57",  0x57},  // 'W'
    {"&#X58",  0x58},  // 'X'
    {"&#X59",  0x59},  // 'Y'
    {"&#X5A",  0x5A},  // 'Z'
    {"&#X5B",  0x5B},  // '['
    {"&#X5C",  0x5C},  // backslash
    {"&#X5D",  0x5D},  // ']'
    {"&#X5E",  0x5E},  // '^'
    {"&#X5F",  0x5F},  // '_'
    {"&#X60",  0x60},  // '`'
    {"&#X61",  0x61},  // 'a'
    {"&#X62",  0x62},  // 'b'
    {"&#X63",  0x63},  // 'c'
    {"&#X64",  0x64},  // 'd'
    {"&#X65",  0x65},  // 'e'
    {"&#X66",  0x66},  // 'f'
    {"&#X67",  0x67},  // 'g'
    {"&#X68",  0x68},  // 'h'
    {"&#X69",  0x69},  // 'i'
    {"&#X6A",  0x6A},  // 'j'
    {"&#X6B",  0x6B},  // 'k'
    {"&#X6C",  0x6C},  // 'l'
    {"&#X6D",  0x6D},  // 'm'
    {"&#X6E",  0x6E},  // 'n'
    {"&#X6F",  0x6F},  // 'o'
    {"&#X70",  0x70},  // 'p'
    {"&#X71",  0x71},  // 'q'
    {"&#X72",  0x72},  // 'r'
    {"&#X73",  0x73},  // 's'
    {"&#X74",  0x74},  // 't'
    {"&#X75",  0x75},  // 'u'
    {"&#X76",  0x76},  // 'v'
    {"&#X77",  0x77},  // 'w'
    {"&#X78",  0x78},  // 'x'
    {"&#X79",  0x79},  // 'y'
    {"&#X7A",  0x7A},  // 'z'
    {"&#X7B",  0x7B},  // '{'
    {"&#X7C",  0x7C},  // '|'
    {"&#X7D",  0x7D},  // '}'
    {"&#X7E",  0x7E},  // '~'
    {"&#X92",  0x27},  // apostrophe
    {"&#X95",  0xFE},  // ■
    {"&#XA0",  0x20},  // space
    {"&#XA1",  0xAD},  // ¡
    {"&#XA2",  0xBD},  // ¢
    {"&#XA3",  0x9C},  // £
    {"&#XA4",  0xCF},  // ¤
    {"&#XA5",  0xBE},  // ¥
    {"&#XA6",  0xDD},  // ¦
    {"&#XA7",  0x15},  // §
    {"&#XA8",  0xF9},  // ¨
    {"&#XA9",  0xB8},  // ©
    {"&#XAA",  0xA6},  // ª
    {"&#XAB",  0xAE},  // «
    {"&#XAC",  0xAA},  // ¬
    {"&#XAD",  0x2D},  // hyphen-minus
    {"&#XAE",  0xA9},  // ®
    {"&#XAF",  0xEE},  // ¯
    {"&#XB0",  0xF8},  // °
    {"&#XB1",  0xF1},  // ±
    {"&#XB2",  0xFD},  // ²
    {"&#XB3",  0xFC},  // ³
    {"&#XB4",  0xEF},  // ´
    {"&#XB5",  0xE6},  // µ
    {"&#XB6",  0x14},  // ¶
    {"&#XB7",  0xFA},  // ·
    {"&#XB8",  0x20},  // space
    {"&#XB9",  0xFB},  // ¹
    {"&#XBA",  0xA7},  // º
    {"&#XBB",  0xAF},  // »
    {"&#XBC",  0xAC},  // ¼
    {"&#XBD",  0xAB},  // ½
    {"&#XBE",  0xF3},  // ¾
    {"&#XBF",  0xA8},  // ¿
    {"&#XC0",  0xB7},  // À
    {"&#XC1",  0xB5},  // Á
    {"&#XC2",  0xB6},  // Â
    {"&#XC3",  0xC7},  // Ã
    {"&#XC4",  0x8E},  // Ä
    {"&#XC5",  0x8F},  // Å
    {"&#XC6",  0x92},  // Æ
    {"&#XC7",  0x80},  // Ç
    {"&#XC8",  0xD4},  // È
    {"&#XC9",  0x90},  // É
    {"&#XCA",  0xD2},  // Ê
    {"&#XCB",  0xD3},  // Ë
    {"&#XCC",  0xDE},  // Ì
    {"&#XCD",  0xD6},  // Í
    {"&#XCE",  0xD7},  // Î
    {"&#XCF",  0xD8},  // Ï
    {"&#XD0",  0xD1},  // Ð
    {"&#XD1",  0xA5},  // Ñ
    {"&#XD2",  0xE3},  // Ò
    {"&#XD3",  0xE0},  // Ó
    {"&#XD4",  0xE2},  // Ô
    {"&#XD5",  0xE5},  // Õ
    {"&#XD6",  0x99},  // Ö
    {"&#XD7",  0x9E},  // ×
    {"&#XD8",  0x9D},  // Ø
    {"&#XD9",  0xEB},  // Ù
    {"&#XDA",  0xE9},  // Ú
    {"&#XDB",  0xEA},  // Û
    {"&#XDC",  0x9A},  // Ü
    {"&#XDD",  0xED},  // Ý
    {"&#XDE",  0xE8},  // Þ
    {"&#XDF",  0xE1},  // ß
    {"&#XE0",  0x85},  // à
    {"&#XE1",  0xA0},  // á
    {"&#XE2",  0x83},  // â
    {"&#XE3",  0xC6},  // ã
    {"&#XE4",  0x84},  // ä
    {"&#XE5",  0x86},  // å
    {"&#XE6",  0x91},  // æ
    {"&#XE7",  0x87},  // ç
    {"&#XE8",  0x8A},  // è
    {"&#XE9",  0x82},  // é
    {"&#XEA",  0x88},  // ê
    {"&#XEB",  0x89},  // ë
    {"&#XEC",  0x8D},  // ì
    {"&#XED",  0xA1},  // í
    {"&#XEE",  0x8C},  // î
    {"&#XEF",  0x8B},  // ï
    {"&#XF0",  0xD0},  // ð
    {"&#XF1",  0xA4},  // ñ
    {"&#XF2",  0x95},  // ò
    {"&#XF3",  0xA2},  // ó
    {"&#XF4",  0x93},  // ô
    {"&#XF5",  0xE4},  // õ
    {"&#XF6",  0x94},  // ö
    {"&#XF7",  0xF6},  // ÷
    {"&#XF8",  0x9B},  // ø
    {"&#XF9",  0x97},  // ù
    {"&#XFA",  0xA3},  // ú
    {"&#XFB",  0x96},  // û
    {"&#XFC",  0x81},  // ü
    {"&#XFD",  0xEC},  // ý
    {"&#XFE",  0xE7},  // þ
    {"&#XFF",  0x98},  // ÿ
    {nullptr, 0},
};

namespace {

// find_entity answers as a walk through all rows in order would: the byte of
// the first row whose whole text equals the reference. Walking 200 rows per
// reference is slow on pages full of references, so the six tables get an
// index, built on first use: rows grouped by length and last byte, each
// group kept in table order, so the first equal row of the group is the
// first equal row of the table.
constexpr size_t kGroups = 64;
constexpr size_t kMaxRows = 256;

struct TableIndex {
  const EntityRow* table;
  size_t longest;                  // no row text is longer
  unsigned short first[kGroups + 1];  // rows of group g: row_of[first[g], first[g+1])
  unsigned short row_of[kMaxRows];
};

TableIndex indexes[6];
size_t index_count = 0;

size_t group_of(const char* text, size_t length) {
  return (length * 7 + static_cast<unsigned char>(text[length - 1])) % kGroups;
}

bool indexable(const EntityRow* table) {
  return table == named_table_437 || table == decimal_table_437 || table == hex_table_437 ||
         table == named_table_850 || table == decimal_table_850 || table == hex_table_850;
}

const TableIndex* index_of(const EntityRow* table) {
  for (size_t i = 0; i < index_count; ++i)
    if (indexes[i].table == table) return &indexes[i];
  size_t rows = 0;
  while (table[rows].text != nullptr) ++rows;
  if (!indexable(table) || rows > kMaxRows) return nullptr;
  TableIndex& ix = indexes[index_count++];
  ix.table = table;
  ix.longest = 0;
  size_t count[kGroups] = {};
  for (const EntityRow* row = table; row->text != nullptr; ++row) {
    size_t length = std::strlen(row->text);
    if (length > ix.longest) ix.longest = length;
    ++count[group_of(row->text, length)];
  }
  ix.first[0] = 0;
  for (size_t g = 0; g < kGroups; ++g) ix.first[g + 1] = static_cast<unsigned short>(ix.first[g] + count[g]);
  size_t fill[kGroups];
  for (size_t g = 0; g < kGroups; ++g) fill[g] = ix.first[g];
  for (size_t r = 0; r < rows; ++r) {
    const char* text = table[r].text;
    ix.row_of[fill[group_of(text, std::strlen(text))]++] = static_cast<unsigned short>(r);
  }
  return &ix;
}

}  // namespace

int find_entity(const EntityRow* table, const char* text) {
  if (const TableIndex* ix = index_of(table)) {
    size_t length = 0;  // up to one byte more than the longest row
    while (length <= ix->longest && text[length] != '\0') ++length;
    if (length == 0 || length > ix->longest) return -1;
    size_t g = group_of(text, length);
    for (size_t k = ix->first[g]; k < ix->first[g + 1]; ++k) {
      const EntityRow& row = table[ix->row_of[k]];
      if (std::strcmp(row.text, text) == 0) return row.byte;
    }
    return -1;
  }
  for (const EntityRow* row = table; row->text != nullptr; ++row)
    if (std::strcmp(row->text, text) == 0) return row->byte;
  return -1;
}
