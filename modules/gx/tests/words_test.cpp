// Words, tokens, quoting and escapes, and the CSV field scanner they use.
#include <gtest/gtest.h>

#include <string>

#include "modules/gx/gx.h"

namespace corvane {
namespace {

TEST(GxWords, WordOf) {
  EXPECT_EQ(GXWORDOF("a||b", 1, "|"), "a");
  EXPECT_EQ(GXWORDOF("a||b", 2, "|"), "");
  EXPECT_EQ(GXWORDOF("a||b", 3, "|"), "b");
  EXPECT_EQ(GXWORDOF("a||b", 4, "|"), "");
  EXPECT_EQ(GXWORDOF("  alpha   beta", 2), "beta");
  EXPECT_EQ(GXWORDOF("  alpha   beta", -1), "beta");
  EXPECT_EQ(GXWORDOF("  alpha   beta", 0), "alpha");
  EXPECT_EQ(GXWORDOF("one two three", -1), "two three");
  EXPECT_EQ(GXWORDOF("  x,y;;z", 1, " ,", ";"), "x,y");
  EXPECT_EQ(GXWORDOF("  x,y;;z", 2, " ,", ";"), "z");
  EXPECT_EQ(GXWORDOF("a; b ;c", 2, ";"), "b");
}

TEST(GxWords, WordOfReadsCsvLinesWithTheCsvSeparator) {
  const std::string line = "A1,\"Smith, John\",,0,'x'";
  EXPECT_EQ(GXWORDOF(line, 1, ","), "A1");
  EXPECT_EQ(GXWORDOF(line, 2, ","), "Smith, John");
  EXPECT_EQ(GXWORDOF(line, 3, ","), "");  // an empty field is empty, not the separator
  EXPECT_EQ(GXWORDOF(line, 4, ","), "0");
  EXPECT_EQ(GXWORDOF(line, 5, ","), "'x'");
  EXPECT_EQ(GXWORDOF(line, 6, ","), "");
  EXPECT_EQ(GXWORDOF("a;\"b;c\"", 2, ";"), "\"b");  // not the CSV separator: split at every ";"
}

TEST(GxWords, CsvFieldScanner) {
  const std::string line = "a,'b,c',,'d''e'";
  int32_t position = 1;
  int32_t start = 0;
  int32_t end = 0;
  char quote = ' ';
  struct Expected {
    uint8_t result;
    const char* text;
    char quote;
  };
  for (const Expected& e : {Expected{1, "a", ' '}, Expected{1, "b,c", '\''}, Expected{0, "", ' '},
                            Expected{1, "d'e", '\''}}) {
    quote = ' ';
    EXPECT_EQ(gxNextCSVField(line, position, start, &quote, end, ",", "'"), e.result);
    EXPECT_EQ(quote, e.quote);
    EXPECT_EQ(gxCSVFieldText(line, start, end, quote), e.text);
  }
  EXPECT_EQ(position, 0);

  // A field that starts with a doubled quote keeps one quote at each end.
  position = 1;
  quote = ' ';
  EXPECT_EQ(gxNextCSVField("''abc'',x", position, start, &quote, end, ",", "'"), 1);
  EXPECT_EQ(std::string("''abc'',x").substr(start - 1, end - start + 1), "'abc'");
  position = 1;
  quote = ' ';
  EXPECT_EQ(gxNextCSVField("'abc'','def'", position, start, &quote, end, ",", "'"), 1);
  EXPECT_EQ(std::string("'abc'','def'").substr(start - 1, end - start + 1), "abc'");
  EXPECT_EQ(position, 8);
  // A field still open at the end of the line, a zero field, the separator's first character only.
  position = 1;
  quote = ' ';
  EXPECT_EQ(gxNextCSVField("'abc", position, start, &quote, end, ",", "'"), 2);
  position = 1;
  EXPECT_EQ(gxNextCSVField("0.00;x", position, start, nullptr, end, ";x", "'"), 0);
  EXPECT_EQ(position, 6);
}

TEST(GxWords, ScanToken) {
  int32_t position = 1;
  std::string found;
  EXPECT_EQ(GXSCANTOKEN("a<=b", 0, position, &found, {"<", "<="}), "a");
  EXPECT_EQ(found, "<=");
  EXPECT_EQ(position, 4);
  position = 1;
  EXPECT_EQ(GXSCANTOKEN("a<=b", 0, position, &found, {"<=", "<"}), "a");
  EXPECT_EQ(found, "<");
  EXPECT_EQ(position, 3);
  EXPECT_EQ(GXSCANTOKEN("a<=b", 0, position, &found, {"<=", "<"}), "=b");
  EXPECT_EQ(found, "");
  EXPECT_EQ(position, 5);
  EXPECT_EQ(GXSCANTOKEN("a<=b", 0, position, &found, {"<=", "<"}), "");
  EXPECT_EQ(position, 5);

  position = 1;
  EXPECT_EQ(GXSCANTOKEN("  abcd ;x", 3, position, &found, {";"}), "**OVERFLOW**");
  EXPECT_EQ(found, "**OVERFLOW**");
  position = 1;
  EXPECT_EQ(GXSCANTOKEN(" abc  ;x", 3, position, &found, {";"}), "abc");
  position = 1;
  EXPECT_EQ(GXSCANTOKEN(";x", 0, position, nullptr, {";", " "}), "");
  EXPECT_EQ(position, 2);
}

TEST(GxWords, EnquoteAndDequote) {
  EXPECT_EQ(GXENQUOTE("say \"hi\" now", false, 0), "\"say \"\"hi\"\" now\"");
  EXPECT_EQ(GXENQUOTE("", false, 0), "");
  EXPECT_EQ(GXENQUOTE("line\r\n", false, 0), "\"line<13><10>\"");
  EXPECT_EQ(GXENQUOTE("abcdef", false, 5), "\"abc\"");
  EXPECT_EQ(GXENQUOTE("ab\tc", true, 0), "ab<9>c");
  EXPECT_EQ(GXENQUOTE("ab\tc", true, 5), "ab");  // the escape needs one position more than it fills
  EXPECT_EQ(GXDEQUOTE("\"say \"\"hi\"\" now\""), "say \"hi\" now");
  EXPECT_EQ(GXDEQUOTE("a<<b"), "a<b");
  EXPECT_EQ(GXDEQUOTE("x<65>y"), "xAy");
  EXPECT_EQ(GXDEQUOTE("a<b"), "a<b");
  EXPECT_EQ(GXDEQUOTE("ab\""), "ab\"");  // not opened by a quote: the last one stays
  EXPECT_EQ(GXDEQUOTE("'it''s'", "'"), "it's");
  EXPECT_EQ(GXDEQUOTE("  "), "");
}

TEST(GxWords, EscapesRoundTrip) {
  for (const char* text : {"<<CLEAR>>", "x<65>y", "<1 mm>", "a\"b", "tab\there\r\nnext", "a<"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(GXDEQUOTE(GXENQUOTE(text, false, 0)), text);
    EXPECT_EQ(GXDEQUOTE(GXENCODECONTROLCHARS(text)), text);
  }
  EXPECT_EQ(GXDEQUOTE(GXENQUOTE("\"quoted\"", false, 0)), "\"quoted\"");
  EXPECT_EQ(GXENQUOTE("<<CLEAR>>", true, 0), "<<<<CLEAR>>");
}

TEST(GxWords, EncodeControlChars) {
  EXPECT_EQ(GXENCODECONTROLCHARS("a\nb\x1F"), "a<10>b<31>");
  EXPECT_EQ(GXENCODECONTROLCHARS(""), "");
  const std::string escaped = GXENCODECONTROLCHARS(std::string(2048, '\n'));
  EXPECT_EQ(escaped.size(), 2044u);  // 511 escapes; a 512th would pass 2048
}

}  // namespace
}  // namespace corvane
