// The numbers of the 172 logical types, each named after its type (kTypeCustomer
// is 13). Table declarations, the settings catalogue and every caller that names
// a type use these names; the type system's catalogue lists the same types by
// the same macro, so a number has one home.
#pragma once

#include <cstdint>

// T(name, number) for every logical type, in number order.
#define CORVANE_LOGICAL_TYPES(T) \
  T(FileNam, 1) \
  T(FileNo, 2) \
  T(FileFld, 3) \
  T(FuncNam, 4) \
  T(UserNo, 5) \
  T(Worker, 6) \
  T(MenuNo, 7) \
  T(Acntre, 8) \
  T(Acentre, 9) \
  T(Terms, 10) \
  T(Carriage, 11) \
  T(CusOrSup, 12) \
  T(Customer, 13) \
  T(Supplier, 14) \
  T(Contact, 15) \
  T(CusCon, 16) \
  T(SupCon, 17) \
  T(VatCode, 18) \
  T(Address, 19) \
  T(TelNo, 20) \
  T(CusRmask, 21) \
  T(SupRmask, 22) \
  T(Template, 23) \
  T(TPrompt, 24) \
  T(TLookup, 25) \
  T(ClassTmp, 26) \
  T(ExprStr, 27) \
  T(FieldNam, 28) \
  T(Sack, 29) \
  T(OpCode, 30) \
  T(VFile, 31) \
  T(RecNoQ, 32) \
  T(Enquiry, 33) \
  T(Tender, 34) \
  T(TOffer, 35) \
  T(TResp, 36) \
  T(QLine, 37) \
  T(ENRmask, 38) \
  T(FRRmask, 39) \
  T(FailRep, 40) \
  T(PathNam, 41) \
  T(DirNam, 42) \
  T(Days, 43) \
  T(Date, 44) \
  T(Clock, 45) \
  T(Int, 46) \
  T(Short, 47) \
  T(Byte, 48) \
  T(Real, 49) \
  T(Percent, 50) \
  T(Flag, 51) \
  T(FlagAsk, 52) \
  T(Picture, 53) \
  T(Str, 54) \
  T(Colour, 55) \
  T(MSet, 56) \
  T(SSet, 57) \
  T(SSClass, 58) \
  T(GHeader, 59) \
  T(GLine, 60) \
  T(ListName, 61) \
  T(TOno, 62) \
  T(KInst, 63) \
  T(Kode, 64) \
  T(KClass, 65) \
  T(Option, 66) \
  T(Check, 67) \
  T(SerNo, 68) \
  T(Material, 69) \
  T(Sellable, 70) \
  T(Buyable, 71) \
  T(Subable, 72) \
  T(Tooling, 73) \
  T(FreeIssu, 74) \
  T(ClassMat, 75) \
  T(Derived, 76) \
  T(Process, 77) \
  T(Inspect, 78) \
  T(ClassPrc, 79) \
  T(MatIssue, 80) \
  T(MatIns, 81) \
  T(ClassIns, 82) \
  T(MatBuild, 83) \
  T(PrcBuild, 84) \
  T(MatStep, 85) \
  T(PrcStep, 86) \
  T(MatGroup, 87) \
  T(PartSubC, 88) \
  T(PartSup, 89) \
  T(SupPart, 90) \
  T(SubCPart, 91) \
  T(CusPart, 92) \
  T(StdPart, 93) \
  T(EvalType, 94) \
  T(CutType, 95) \
  T(MCSRmask, 96) \
  T(MCMRmask, 97) \
  T(StkVal, 98) \
  T(Movement, 99) \
  T(PickItem, 100) \
  T(MatBatch, 101) \
  T(WOBatch, 102) \
  T(POBatch, 103) \
  T(StkState, 104) \
  T(StkSrc, 105) \
  T(StkCert, 106) \
  T(Notes, 107) \
  T(MsgNo, 108) \
  T(Link, 109) \
  T(Image, 110) \
  T(Paper, 111) \
  T(Layout, 112) \
  T(PQueue, 113) \
  T(Printer, 114) \
  T(ClassLay, 115) \
  T(POrder, 116) \
  T(PLine, 117) \
  T(AnyPLine, 118) \
  T(SupPLine, 119) \
  T(SupDLine, 120) \
  T(SupILine, 121) \
  T(PDNote, 122) \
  T(PInvoice, 123) \
  T(PILine, 124) \
  T(PDLine, 125) \
  T(POReturn, 126) \
  T(FileQual, 127) \
  T(InstQual, 128) \
  T(QualName, 129) \
  T(ResGroup, 130) \
  T(ResTyp, 131) \
  T(SDNote, 132) \
  T(SDLine, 133) \
  T(SInvoice, 134) \
  T(SILine, 135) \
  T(SORmask, 136) \
  T(SOrder, 137) \
  T(SLine, 138) \
  T(SContrac, 139) \
  T(SConLine, 140) \
  T(CusSLine, 141) \
  T(SiteNo, 142) \
  T(SiteName, 143) \
  T(Station, 144) \
  T(Profile, 145) \
  T(Unit, 146) \
  T(Currency, 147) \
  T(TimeUnit, 148) \
  T(Metric, 149) \
  T(Measure, 150) \
  T(Money, 151) \
  T(Time, 152) \
  T(QtyFmt, 153) \
  T(Quantity, 154) \
  T(Price, 155) \
  T(DefNam, 156) \
  T(WOrder, 157) \
  T(WProcess, 158) \
  T(WTSheet, 159) \
  T(WOAssy, 160) \
  T(WOReturn, 161) \
  T(SSmask, 162) \
  T(WS, 163) \
  T(KeyNo, 164) \
  T(FieldNo, 165) \
  T(Void, 166) \
  T(ToDo, 167) \
  T(TypeNam, 168) \
  T(TypeNo, 169) \
  T(RecNo, 170) \
  T(Object, 171) \
  T(Font, 172)

namespace corvane {

#define CORVANE_LOGICAL_TYPE_NUMBER(name, number) inline constexpr int16_t kType##name = number;
CORVANE_LOGICAL_TYPES(CORVANE_LOGICAL_TYPE_NUMBER)
#undef CORVANE_LOGICAL_TYPE_NUMBER

// The highest type number; 0 stands for no type.
inline constexpr int16_t kLogicalTypeCount = 172;
// The number of the name table's closing entry "????????", which no operation accepts.
inline constexpr int16_t kTypeUnknown = 173;

}  // namespace corvane
