// Stand-in transaction frame: nothing is ever open.
#include "modules/tr/transactions.h"

#include <atomic>

namespace corvane {

int32_t TRCOMMITTED(uint8_t /*anyThread*/) { return 0; }
void TRABORT(int16_t /*file*/, std::string_view /*text*/, int32_t /*code*/, int32_t /*recNo*/) {}
int32_t TREND(uint8_t /*flag1*/, uint8_t /*flag2*/) { return 0; }
int32_t TRISTRANSACTIONSFAST(uint8_t /*anyThread*/) { return 0; }
void TRSAFETRANSACTIONS() {}
bool TRACTIVE(uint8_t /*anyThread*/) { return false; }
bool TRINCLUDED(int16_t /*file*/) { return false; }
bool TRABORTED() { return false; }
void TRUNABORT() {}
std::string TRSTATION() { return "Station"; }

namespace {
std::atomic<uint8_t> site{0};
}  // namespace
uint8_t TRSITE() { return site.load(); }
void trSetSite(uint8_t value) { site.store(value); }
bool TRSETSITESTATION() { return true; }

}  // namespace corvane
