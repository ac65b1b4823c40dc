// Stacks of numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "modules/gx/gx.h"

namespace corvane {
namespace {

TEST(StacksTest, LastInFirstOut) {
  const int32_t stack = GXSTACKMAKE();
  ASSERT_NE(stack, 0);
  EXPECT_EQ(GXSTACKEMPTY(stack), 1);
  for (int32_t value : {1, 2, 3}) EXPECT_EQ(GXSTACKPUSH(stack, value), 0);
  for (int32_t expected : {3, 2, 1}) {
    int32_t value = 0;
    EXPECT_EQ(GXSTACKPOP(stack, value), 0);
    EXPECT_EQ(value, expected);
  }
  int32_t untouched = 77;
  EXPECT_EQ(GXSTACKPOP(stack, untouched), 0);
  EXPECT_EQ(untouched, 77);
}

TEST(StacksTest, StacksKeepTheirOwnValues) {
  const int32_t a = GXSTACKMAKE();
  const int32_t b = GXSTACKMAKE();
  for (int32_t i = 0; i < 5; ++i) {
    GXSTACKPUSH(a, i);
    GXSTACKPUSH(b, 100 + i);
  }
  EXPECT_EQ(GXSTACKCONTAINS(a, 0), 1);  // the bottom value
  EXPECT_EQ(GXSTACKCONTAINS(a, 4), 1);
  EXPECT_EQ(GXSTACKCONTAINS(a, 104), 0);
  int32_t value = 0;
  GXSTACKPOP(b, value);
  EXPECT_EQ(value, 104);
  GXSTACKPOP(a, value);
  EXPECT_EQ(value, 4);
  GXSTACKUNMAKE(a);
  EXPECT_EQ(GXSTACKEMPTY(a), 1);
  EXPECT_EQ(GXSTACKEMPTY(b), 0);
  GXSTACKPUSH(a, 9);  // still usable
  EXPECT_EQ(GXSTACKCONTAINS(a, 9), 1);
  GXSTACKUNMAKE(a);
  GXSTACKUNMAKE(b);
}

TEST(StacksTest, ThreadsGetDistinctHandles) {
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  std::vector<std::vector<int32_t>> handles(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&handles, t] {
      for (int i = 0; i < kEach; ++i) handles[t].push_back(GXSTACKMAKE());
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<int32_t> all;
  for (const auto& list : handles) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(std::count(all.begin(), all.end(), 0), 0);
}

}  // namespace
}  // namespace corvane
