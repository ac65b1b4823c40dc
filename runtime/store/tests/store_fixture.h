// A fresh data set in a temporary folder with the two test tables created, and
// helpers to fill records of tsa.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/store/store.h"
#include "runtime/store/tests/test_tables.h"

namespace corvane::store_test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    registry_ = folder_ + "/corvanezfr";
    ASSERT_EQ(DataSet::open(registry_, true, dataSet_), kStoreOk);
    ASSERT_EQ(dataSet_->connect(connection_), kStoreOk);
    ASSERT_EQ(connection_->createTable(test_tables::tsa), kStoreOk);
    ASSERT_EQ(connection_->createTable(test_tables::tsb), kStoreOk);
    table_ = std::make_unique<Table>(*connection_, test_tables::tsa);
    ASSERT_EQ(table_->open(OpenMode::Shared), kStoreOk);
  }
  void TearDown() override {
    table_.reset();
    connection_.reset();
    std::filesystem::remove_all(folder_);
  }

  // A tsa record with the given key values.
  static tsa::Record record(std::string_view code, std::string_view name = "", int32_t qty = 0, int16_t rank = 0) {
    tsa::Record record{};
    record.Code = code;
    record.Name = name;
    record.Qty = qty;
    record.Rank = rank;
    return record;
  }
  int32_t add(Table& table, tsa::Record record) { return table.add(RecordRef(test_tables::tsa, &record)); }
  int32_t add(tsa::Record record) { return add(*table_, record); }

  // For a child process: this data set with a connection and tsa open shared,
  // as another station has them; the child exits with 2 when that fails.
  struct Station {
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Table> table;
  };
  Station otherStation() const {
    Station station;
    if (DataSet::open(registry_, false, station.dataSet) != kStoreOk ||
        station.dataSet->connect(station.connection) != kStoreOk)
      _exit(2);
    station.table = std::make_unique<Table>(*station.connection, test_tables::tsa);
    if (station.table->open(OpenMode::Shared) != kStoreOk) _exit(2);
    return station;
  }

  // Runs Body in a child process as another station and returns once Body has
  // called its Ready (or the child has ended); the child exits with Body's answer.
  using StationBody = std::function<int(Station& station, const std::function<void()>& ready)>;
  pid_t startStation(const StationBody& body) const {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      Station station = otherStation();
      _exit(body(station, [&] {
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(9);
      }));
    }
    close(ready[1]);
    char byte = 0;
    if (child > 0 && read(ready[0], &byte, 1) != 1) byte = 0;  // the child ended without being ready
    close(ready[0]);
    return child;
  }
  // The exit code of a child process, -1 when it did not exit by itself.
  static int finished(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // The record count of key Key, or -1 when counting fails.
  static int64_t records(Table& table, int key) {
    int64_t records = 0;
    return table.count(key, records) == kStoreOk ? records : -1;
  }

  // The codes that steps in one direction give from where the table stands.
  std::string walk(Table& table, bool forward, int limit = 100) {
    std::string codes;
    tsa::Record buffer{};
    const RecordRef ref(test_tables::tsa, &buffer);
    for (int i = 0; i < limit; ++i) {
      if ((forward ? table.next(ref) : table.previous(ref)) != kStoreOk) break;
      codes += std::string(buffer.Code.clipped()) + " ";
    }
    return codes;
  }
  std::string walk(bool forward = true) { return walk(*table_, forward); }

  std::string folder_;
  std::string registry_;
  std::shared_ptr<DataSet> dataSet_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Table> table_;
};

}  // namespace corvane::store_test
