// A thread's side of the data sets it uses: its connection to each, and for
// each table it uses the handle and the thread's record buffers. All of it is a
// block of the thread's context, so it ends with the thread.
#include <stdexcept>

#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// The store's block in a thread's context: one entry per data set.
struct StoreThread {
  std::vector<std::unique_ptr<ThreadStore>> stores;
};

}  // namespace

ThreadTable::ThreadTable(Connection& connection, const TableInfo& table)
    : handle_(connection, table),
      recordBytes_(table.recordSize()),
      memoBytes_(table.layout.memoSize),
      record_(table, recordBytes_.data(), memoBytes_.empty() ? nullptr : memoBytes_.data()) {
  record_.clear();
}

ThreadStore::ThreadStore(std::shared_ptr<DataSet> dataSet, std::unique_ptr<Connection> connection)
    : dataSet_(std::move(dataSet)), connection_(std::move(connection)) {}

ThreadStore::~ThreadStore() = default;

ThreadTable& ThreadStore::table(const TableInfo& table) {
  std::unique_ptr<ThreadTable>& entry = tables_[table.fileNo];
  if (!entry) entry = std::make_unique<ThreadTable>(*connection_, table);
  if (&entry->handle().info() != &table) throw std::logic_error("two tables declared with one file number");
  return *entry;
}

ThreadTable* ThreadStore::table(int16_t fileNo) const {
  const auto found = tables_.find(fileNo);
  return found == tables_.end() ? nullptr : found->second.get();
}

int32_t threadStore(const std::shared_ptr<DataSet>& dataSet, ThreadStore*& out) {
  std::vector<std::unique_ptr<ThreadStore>>& stores = threadBlock<StoreThread>().stores;
  for (const std::unique_ptr<ThreadStore>& store : stores) {
    if (&store->dataSet() != dataSet.get()) continue;
    out = store.get();
    return kStoreOk;
  }
  std::unique_ptr<Connection> connection;
  if (const int32_t code = dataSet->connect(connection); code != kStoreOk) return code;
  stores.push_back(std::make_unique<ThreadStore>(dataSet, std::move(connection)));
  out = stores.back().get();
  return kStoreOk;
}

ThreadStore* existingThreadStore(std::string_view databasePath) {
  for (const std::unique_ptr<ThreadStore>& store : threadBlock<StoreThread>().stores)
    if (store->dataSet().databasePath() == databasePath) return store.get();
  return nullptr;
}

void leaveThreadStore(const DataSet& dataSet) {
  std::erase_if(threadBlock<StoreThread>().stores,
                [&](const std::unique_ptr<ThreadStore>& store) { return &store->dataSet() == &dataSet; });
}

const ThreadStore* threadStoreOf(int number, const DataSet& dataSet) {
  const StoreThread* thread = threadBlockOf<StoreThread>(number);
  if (thread == nullptr) return nullptr;
  for (const std::unique_ptr<ThreadStore>& store : thread->stores)
    if (&store->dataSet() == &dataSet) return store.get();
  return nullptr;
}

}  // namespace corvane
