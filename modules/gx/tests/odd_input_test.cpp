// Every text service on odd and hostile input: empty texts, lone markers,
// extreme widths and positions. Each call must answer without reading or
// writing outside its texts (run under the address sanitizer in CI builds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/gx/gx.h"
#include "runtime/core/fixed_text.h"

namespace corvane {
namespace {

const std::vector<std::string> kTexts = {
    "", " ", "@", "@@", "<", "<>", "<<", "<999999999999>", "\"", "'", "''", "\"\"\"", ",", ";;", "\n", "\r\n",
    std::string(1, '\0'), "a<b", "x,\"y", "((1)", "-", ".", "~", "TH", "PH-", std::string(5000, 'x'),
    std::string(3000, ' ') + "z", std::string(600, '@'), "\xC3\xA9\xC3", "12 pcs", "1-2", "@n@", "@n99999999",
    "<" + std::string(400, '9') + ">", "<-1>",
};

TEST(GxOddInput, EveryServiceAnswers) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 20));
    for (const int16_t n : {int16_t{-3}, int16_t{0}, int16_t{1}, int16_t{9}}) (void)GXWORDOF(text, n, text, text);
    for (const int32_t start : {-5, 0, 1, 7, 100000}) {
      int32_t position = start;
      std::string found;
      (void)GXSCANTOKEN(text, 2, position, &found, {text, "<", ""});
    }
    EXPECT_LE(GXENQUOTE(text, false, 0).size(), 2048u);
    (void)GXDEQUOTE(text);
    (void)GXDEQUOTE(text, text);
    EXPECT_LE(GXENCODECONTROLCHARS(text).size(), 2048u);
    (void)GXREPLACE(text, text + text, "ab", true);
    (void)GXREMOVEREPEATED(text, text);
    (void)GXCHANGETAIL(text, text, text);
    (void)GXGETTAIL(text, text);
    (void)GXSTRIPBLANKLINES(text);
    std::string postcode;
    (void)GXFINDPOSTCODE(text, postcode);
    EXPECT_EQ(GXSOUNDSLIKE(text).size(), 32u);
    for (const int16_t width : {int16_t{-1}, int16_t{1}, int16_t{7}, int16_t{-300}, int16_t{4000}}) {
      EXPECT_LE(GXWORDWRAP(text, width).size(), 4096u);
      (void)GXWRAPSAT(text, width, 3);
    }
    (void)GXEXTENSIONOF(text);
    (void)GXFILENAMEOF(text);
    (void)GXDIRECTORYOF(text);
    (void)GXSETEXTENSION(text, text);
    (void)GXMAKEPATH(text, text, text);
    (void)GXTOPICTURE(-1e300, text);
    (void)GXFROMPICTURE(text, text);
    (void)GXNUMBEROF(text);
    (void)GXFORMAT(text, 1, "x", 2.5);
    FixedText<8> out;
    GXPACKEDLTYPEQTYPE none;
    GXFORMATTYPES(text, none, out.span(), true);
    GXUNIX2DOS(text, out.span());
  }
}

}  // namespace
}  // namespace corvane
