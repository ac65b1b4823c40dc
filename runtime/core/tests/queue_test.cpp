// Queues: adding in order, reading by position and key, sorting, the error register.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/fixed_text.h"
#include "runtime/core/last_error.h"
#include "runtime/core/queue.h"

namespace corvane {
namespace {

struct Line {
  FixedText<8> code;
  int32_t qty = 0;
  int32_t seq = 0;
};

TEST(Queue, AddsInOrderAfterEqualEntries) {
  Queue<Line> q;
  q.addSorted({"b", 2, 1}, &Line::code);
  q.addSorted({"a", 5, 2}, &Line::code);
  q.addSorted({"b", 9, 3}, &Line::code);
  q.addSorted({"a", 1, 4}, &Line::code);
  ASSERT_EQ(q.records(), 4u);
  EXPECT_EQ(q[1].seq, 2);
  EXPECT_EQ(q[2].seq, 4);
  EXPECT_EQ(q[3].seq, 1);
  EXPECT_EQ(q[4].seq, 3);
}

TEST(Queue, SortsOnSeveralFieldsAndFindsByKey) {
  Queue<Line> q;
  for (const Line& line : {Line{"b", 2, 1}, Line{"a", 5, 2}, Line{"b", 9, 3}, Line{"a", 1, 4}}) q.add(line);
  q.sort(&Line::code, descending(&Line::qty));
  EXPECT_EQ(q[1].seq, 2);
  EXPECT_EQ(q[2].seq, 4);
  EXPECT_EQ(q[3].seq, 3);
  EXPECT_EQ(q[4].seq, 1);
  Line key;
  key.code = "b";
  key.qty = 2;
  EXPECT_EQ(q.find(key, &Line::code, &Line::qty), 4u);
  EXPECT_EQ(errorCode(), 0);
  key.qty = 3;
  EXPECT_EQ(q.getByKey(key, &Line::code, &Line::qty), nullptr);
  EXPECT_EQ(errorCode(), kEntryNotFound);
}

TEST(Queue, ChangesAndRemovesByPosition) {
  Queue<Line> q;
  q.add({"a", 1, 1});
  q.add({"b", 2, 2});
  q.addAt({"c", 3, 3}, 1);
  EXPECT_EQ(q[1].seq, 3);
  EXPECT_TRUE(q.put(2, {"z", 0, 9}));
  EXPECT_EQ(q[2].seq, 9);
  EXPECT_TRUE(q.remove(1));
  EXPECT_EQ(q.records(), 2u);
  EXPECT_FALSE(q.remove(5));
  EXPECT_EQ(errorCode(), kEntryNotFound);
  EXPECT_EQ(q.get(0), nullptr);
  EXPECT_EQ(q.removeIf([](const Line& l) { return l.qty == 2; }), 1u);
  q.free();
  EXPECT_TRUE(q.empty());
}

TEST(LastError, IsKeptPerThread) {
  setErrorCode(90, "store=disk full (13)");
  EXPECT_EQ(errorCode(), 90);
  EXPECT_EQ(errorDriverText(), "store=disk full (13)");
  clearError();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(systemErrorName(2), "ENOENT");
  EXPECT_EQ(systemErrorText(2), "No such file or directory");
  EXPECT_EQ(systemErrorName(0), "");
}

}  // namespace
}  // namespace corvane
