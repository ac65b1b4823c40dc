// String utilities, file names and paths.
#include <gtest/gtest.h>

#include <string>

#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/zf/zf.h"
#include "runtime/core/fixed_text.h"

namespace corvane {
namespace {

TEST(GxStrings, Replace) {
  EXPECT_EQ(GXREPLACE("ab", "abab ab", "xyz", true), "xyzxyz xyz");
  EXPECT_EQ(GXREPLACE("ab", "abab ab", "xyz", false), "xyzab ab");
  EXPECT_EQ(GXREPLACE("b", "abc  ", " ", true), "ac");  // a blank replacement deletes
  EXPECT_EQ(GXREPLACE("ab ", "ab ab  ", "ab", true), "ab ab");
  EXPECT_EQ(GXREPLACE("  ", "a b  ", "x", true), "a b");
  EXPECT_EQ(GXREPLACE("abc", "abc", "x", false), "x");
  EXPECT_EQ(GXREPLACE("a", "banana", "aa", true), "baanaanaa");  // no endless growth
  // With All the working text holds 2048 characters; the rest is lost.
  EXPECT_EQ(GXREPLACE("a", std::string(1500, 'a'), "bb", true).size(), 2048u);
}

TEST(GxStrings, StripCollapseAndTails) {
  EXPECT_EQ(GXSTRIP(",", "1,234,567"), "1234567");
  EXPECT_EQ(GXSTRIP(" ", "a b  "), "a b");
  EXPECT_EQ(GXSTRIP(",.", "1,234.5"), "12345");
  EXPECT_EQ(GXREMOVEREPEATED("a\r\n\r\n\r\nb\r\n\r\nc", "\r\n"), "a\r\nb\r\nc" + std::string(6, ' '));
  EXPECT_EQ(GXCHANGETAIL("Widget (old)", " (", ""), "Widget");
  EXPECT_EQ(GXCHANGETAIL("Widget", " (", ""), "Widget");
  EXPECT_EQ(GXCHANGETAIL("Widget (old)", " (", " (new)"), "Widget (new)");
  EXPECT_EQ(GXCHANGETAIL("(old)", "(", "new"), "new");
  EXPECT_EQ(GXGETTAIL("Layout:12", ":"), "12");
  EXPECT_EQ(GXGETTAIL("Layout:", ":"), "");
  EXPECT_EQ(GXGETTAIL("Layout", ":"), "");
}

TEST(GxStrings, CutPadCaseAndEmptiness) {
  EXPECT_EQ(GXFIXTO("abc", 5), "abc  ");
  EXPECT_EQ(GXFIXTO("abc", 2), "ab");
  EXPECT_EQ(GXCAPITALISEWORD("hELLO"), "Hello");
  EXPECT_EQ(GXCAPITALISEWORD("x"), "X");
  EXPECT_EQ(GXCAPITALISEWORD(""), "");
  EXPECT_EQ(GXSTRIPBLANKLINES("\r\n\n  abc\n\ndef  "), "  abc\n\ndef");
  EXPECT_EQ(GXSTRIPBLANKLINES("  \r\n  "), "");
  EXPECT_TRUE(GXISEMPTY(std::string_view(" \0 \0", 4)));
  EXPECT_TRUE(GXISEMPTY(""));
  EXPECT_FALSE(GXISEMPTY(" x"));
}

TEST(GxStrings, LineEndsIntoAFixedTarget) {
  FixedText<12> target;
  GXUNIX2DOS("a\nb\r\nc\td", target.span());
  EXPECT_EQ(target.view(), "a\r\nb\r\nc  d  ");
  FixedText<3> small;
  GXUNIX2DOS("ab\ncd", small.span());
  EXPECT_EQ(small.view(), "ab\r");
}

TEST(GxStrings, NextStringStepsKeysInPlace) {
  FixedBytes<2> key(std::string_view("A\xFF", 2));
  EXPECT_TRUE(GXNEXTSTRING(key.span(), false));
  EXPECT_EQ(key.view(), std::string_view("B\0", 2));
  FixedBytes<2> top(std::string_view("\xFF\xFF", 2));
  EXPECT_FALSE(GXNEXTSTRING(top.span(), false));
  EXPECT_EQ(top.view(), std::string_view("\xFF\xFF", 2));
  FixedBytes<2> down(std::string_view("A\0", 2));
  EXPECT_TRUE(GXNEXTSTRING(down.span(), true));
  EXPECT_EQ(down.view(), std::string_view("@\xFF", 2));
  FixedBytes<2> bottom;
  EXPECT_FALSE(GXNEXTSTRING(bottom.span(), true));
  // A text key steps over its trailing blanks too: they are part of its length.
  FixedText<3> text = "ab";
  EXPECT_TRUE(GXNEXTSTRING(text.span(), false));
  EXPECT_EQ(text.view(), "ab!");
}

TEST(GxStrings, MemCopyStaysInsideBothAreas) {
  const std::string from = "abcdef";
  std::string to(3, '.');
  GXMEMCOPY(from, to, 10);
  EXPECT_EQ(to, "abc");
  GXMEMCOPY(from, to, -1);
  EXPECT_EQ(to, "abc");
}

TEST(GxStrings, FindPostcode) {
  std::string postcode;
  EXPECT_EQ(GXFINDPOSTCODE("12 High Street, Town AB12 3CD", postcode), "12 High Street, Town");
  EXPECT_EQ(postcode, "AB12 3CD");
  EXPECT_EQ(GXFINDPOSTCODE("  Mill Lane B1 1AA Town", postcode), "Mill Lane  Town");
  EXPECT_EQ(postcode, "B1 1AA");
  EXPECT_EQ(GXFINDPOSTCODE("  12 High Street", postcode), "12 High Street");
  EXPECT_EQ(postcode, "");
  const FixedText<256> saved = gx_glob.gxPostcodeSyntax;
  gx_glob.gxPostcodeSyntax = "";
  EXPECT_EQ(GXFINDPOSTCODE("  Town AB12 3CD", postcode), "  Town AB12 3CD");
  EXPECT_EQ(postcode, "");
  gx_glob.gxPostcodeSyntax = "9999|ZZ";
  EXPECT_EQ(GXFINDPOSTCODE("Unit 1234 X", postcode), "Unit  X");
  EXPECT_EQ(postcode, "1234");
  gx_glob.gxPostcodeSyntax = saved;
}

TEST(GxPaths, TakeApartAndPutTogether) {
  EXPECT_EQ(GXEXTENSIONOF("a.b.c"), "c");
  EXPECT_EQ(GXEXTENSIONOF("dir.x\\file"), "");
  EXPECT_EQ(GXEXTENSIONOF("file."), "");
  EXPECT_EQ(GXEXTENSIONOF("dir/file.txt  "), "txt");
  EXPECT_EQ(GXFILENAMEOF("C:file"), "file");
  EXPECT_EQ(GXFILENAMEOF("C:\\dir\\"), "");
  EXPECT_EQ(GXFILENAMEOF("name"), "name");
  EXPECT_EQ(GXFILENAMEOF("sys/corvane_go"), "corvane_go");
  EXPECT_EQ(GXDIRECTORYOF("C:file"), "C:\\");
  EXPECT_EQ(GXDIRECTORYOF("file", false), ".\\");
  EXPECT_EQ(GXDIRECTORYOF("file", true), "");
  EXPECT_EQ(GXDIRECTORYOF("C:\\dir"), "C:\\");
  EXPECT_EQ(GXDIRECTORYOF("data/corvanezfr"), "data\\");
  EXPECT_EQ(GXSETEXTENSION("a/b.txt", "bak"), "a\\b.bak");
  EXPECT_EQ(GXSETEXTENSION("a/b.txt", ""), "a\\b");
  EXPECT_EQ(GXSETEXTENSION("dir.x\\file", "bak"), "dir.x\\file.bak");
  EXPECT_EQ(GXSETEXTENSION(".txt", "bak"), ".bak");
  EXPECT_EQ(GXSETEXTENSION("", ""), "");
  EXPECT_EQ(GXMAKEPATH("C:\\data\\", "x\\y.txt", "bak"), "C:\\data\\y.bak");
  EXPECT_EQ(GXMAKEPATH("C:\\data", "x\\y.txt", "bak"), "C:\\y.bak");
  const std::string inSystemFolder = GXMAKEPATH("", "monitor.log");
  EXPECT_EQ(GXFILENAMEOF(inSystemFolder), "monitor.log");
  EXPECT_EQ(GXDIRECTORYOF(inSystemFolder), ZFPATH() + "\\");
}

TEST(GxPaths, HostPaths) {
  EXPECT_EQ(hostPath("data\\corvanezfr"), "data/corvanezfr");
  EXPECT_EQ(hostPath("sys\\monitor.log  "), "sys/monitor.log");
  EXPECT_EQ(hostPath("C:\\line50\\sfw.exe"), std::nullopt);
  EXPECT_EQ(systemPath("/srv/corvane/data"), "\\srv\\corvane\\data");
  EXPECT_EQ(systemPath("data\\x"), "data\\x");
}

}  // namespace
}  // namespace corvane
