// The 35 module objects, one accessor each (asModule() ... zxModule()), and the
// list macro that generates per-module declarations; module_list.cpp puts the
// objects in one array in list order.
#pragma once

// All 35 modules in list order, upper-case id and lower-case id.
#define CORVANE_FOR_EACH_MODULE(M)                                                              \
  M(AS, as) M(BM, bm) M(CS, cs) M(DR, dr) M(EN, en) M(FR, fr) M(GX, gx) M(HL, hl) M(IX, ix)     \
  M(JS, js) M(KD, kd) M(LS, ls) M(MC, mc) M(MS, ms) M(NM, nm) M(OL, ol) M(OP, op) M(PO, po)     \
  M(QA, qa) M(RS, rs) M(SD, sd) M(SO, so) M(TR, tr) M(UM, um) M(VD, vd) M(WO, wo) M(XP, xp)     \
  M(ZB, zb) M(ZD, zd) M(ZF, zf) M(ZS, zs) M(ZT, zt) M(ZU, zu) M(ZV, zv) M(ZX, zx)

namespace corvane {

class Module;

#define CORVANE_MODULE_ACCESSOR(XX, xx) Module& xx##Module();
CORVANE_FOR_EACH_MODULE(CORVANE_MODULE_ACCESSOR)
#undef CORVANE_MODULE_ACCESSOR

}  // namespace corvane
