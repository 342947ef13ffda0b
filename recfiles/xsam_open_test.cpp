// Defining and opening files: INIT, INIT_EXISTING, OPEN_IO and the checks of headers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

using testing::file_bytes;
using testing::le16;
using testing::le32;
using testing::patch_file;
namespace e = xsam_error;

// Tests defining and opening by writing files, changing single bytes in them and opening the
// result with a fresh object. make_file produces O.DAT through INIT, OPEN_IO and ADDREC;
// patch_file then alters header, status byte or tables. The outcome is either an error code, often
// with its argument and source, or a rebuilt file whose records keys_in_order walks by key.
// HeaderTest starts from a good image for each patch, and OlderKindsTest assembles whole files by
// hand.
class OpenTest : public testing::RecfilesTest {
 protected:
  // A file of capacity 6 with index "o_key" (S8) and fields o_key, o_text (S12),
  // holding the given keys.
  void make_file(const std::vector<std::string>& keys, bool close = true) {
    // Declared only when missing, so a test can call this after declaring the variables itself.
    if (vars::V_FIND("o_key") == 0) vars::V_DEFLIST("o_key|S8],o_text|S12]");
    XSAM x;
    x.INIT("o_key", testing::field_list("o_key,o_text"), "O.DAT", "Probe", 6, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    for (const auto& k : keys) {
      vars::V_SET("o_key", 1, k);
      vars::V_SET("o_text", 1, "text of " + k);
      x.ADDREC();
      ASSERT_EQ(x.error_code(), 0);
    }
    // Without CLOSE the destructor closes the handle and flushes nothing, which leaves the status
    // "N" that ADDREC's change put there.
    if (close) x.CLOSE();
  }
  std::vector<std::string> keys_in_order(XSAM& x) {
    std::vector<std::string> keys;
    // PLUS beyond the last record sets an error, and that ends the walk. Keys come back padded to
    // their 8 characters.
    for (x.FIRST(1); x.error_code() == 0; x.PLUS()) keys.push_back(vars::V_GET("o_key", 1));
    return keys;
  }
};

// The cases sit on both sides of the limits: capacity 30000 passes and 30001 fails, five indexes
// pass and six fail. The argument names the offending number or variable where there is one, and a
// refused INIT must leave the object uninitialised.
TEST_F(OpenTest, InitChecksItsLists) {
  vars::V_DEFLIST("a|S2],b|S2],c|S2],d|S2],f|S2],g|S2],h|S2]");
  struct Case {
    const char* keys;
    std::string fields;
    std::int32_t capacity;
    int error;
    const char* argument;
  };
  // One "a" and a hundred times "b" make 101 names. The repetition is not what is refused: the
  // next test defines files with many equal fields.
  std::string hundred_and_one = "a";
  for (int i = 0; i < 100; ++i) hundred_and_one += ",b";
  const Case cases[] = {
      {"a", "a,b", 0, e::kTooManyRecords, "0"},
      {"a", "a,b", 30001, e::kTooManyRecords, "30001"},
      {"a", "a,b", 30000, 0, ""},
      {"a,b,c,d,f,g", "a,b,c,d,f,g", 10, e::kTooManyIndexes, ""},
      {"a,b,c,d,f", "a,b,c,d,f", 10, 0, ""},
      {"a", hundred_and_one, 10, e::kTooManyFields, ""},
      {"a,h", "a,b", 10, e::kKeyNotField, "h"},
      {"", "a,b", 10, e::kBadIndex, "0"},
  };
  for (const Case& c : cases) {
    XSAM x;
    x.INIT(c.keys, testing::field_list(c.fields), "X.DAT", "x", c.capacity, true);
    EXPECT_EQ(x.error_code(), c.error) << c.keys << " / " << c.capacity;
    EXPECT_EQ(x.initialised(), c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(x.error_argument(), c.argument);
      EXPECT_EQ(x.error_source(), "INIT");
    }
  }
}

// With n indexes the descriptors start at 72 + 12 * n, and there is one of 35 bytes for each key
// and each field. One index and 99 fields give 84 + 100 * 35 = 3584; five indexes and 95 fields,
// the last case, give 132 + 100 * 35 = 3632, beyond the status byte at 3600.
TEST_F(OpenTest, AHeaderMustFitIts3600Bytes) {
  vars::V_DEFLIST("a|S2],b|S2],c|S2],d|S2],f|S2]");
  auto fields = [](const char* start, int n) {
    std::string s = start;
    for (int i = 0; i < n; ++i) s += ",b";
    return s;
  };
  struct Case {
    const char* keys;
    std::string fields;
    int error;
  };
  const Case cases[] = {
      {"a", fields("a", 98), 0},                          // 99 fields: 3584 bytes
      {"a", fields("a", 99), e::kTooManyFields},          // 100 fields: 3619 bytes
      {"a,b,c,d,f", fields("a,c,d,f", 90), 0},            // 94 fields: 3597 bytes
      {"a,b,c,d,f", fields("a,c,d,f", 91), e::kTooManyFields},
  };
  for (const Case& c : cases) {
    XSAM x;
    x.INIT(c.keys, testing::field_list(c.fields), "X.DAT", "x", 3, true);
    EXPECT_EQ(x.error_code(), c.error) << c.keys << " " << c.fields.size();
    if (c.error != 0) continue;
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
    EXPECT_EQ(file_bytes("X.DAT")[3600], 'J');
    XSAM y;
    y.INIT_OPEN("X.DAT", false, true);
    EXPECT_EQ(y.error_code(), 0);
    y.CLOSE();
    // The next accepted case has another layout; finding this file still there, OPEN_IO would not
    // create one but fail on the size.
    std::remove("X.DAT");
  }
}

// "X" is the one status that is not repaired: the open ends before any rebuild, and the byte must
// still be "X" afterwards.
TEST_F(OpenTest, OpeningRefusesAnUnfinishedFile) {
  make_file({"A"});
  patch_file("O.DAT", 3600, "X");
  XSAM x;
  x.INIT_OPEN("O.DAT", false, true);
  EXPECT_EQ(x.error_code(), e::kUnfinished);
  EXPECT_FALSE(x.is_open());
  EXPECT_EQ(file_bytes("O.DAT")[3600], 'X');
}

TEST_F(OpenTest, AFileLeftInTheMiddleOfAChangeIsRebuilt) {
  make_file({"C", "A", "B"}, false);  // the object goes without CLOSE
  EXPECT_EQ(file_bytes("O.DAT")[3600], 'N');
  // Stale tables: the order table and allocation table on disk say nothing is used.
  XSAM probe;
  probe.INIT_EXISTING("O.DAT", true);
  const auto& layout = probe.layout();
  // Six order entries of two bytes make 12 zero bytes, and six blanks free all slots, so a correct
  // result can come only from the records.
  patch_file("O.DAT", layout.order_offset[0], std::string(12, '\0'));
  patch_file("O.DAT", kAllocationOffset, std::string(6, ' '));
  XSAM x;
  x.INIT_OPEN("O.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(file_bytes("O.DAT")[3600], 'J');
  EXPECT_EQ(keys_in_order(x), (std::vector<std::string>{"A       ", "B       ", "C       "}));
  // Rebuilding leaves the records in the slots they were added to: C, A and B keep slots 1 to 3,
  // and only the order table sorts them.
  EXPECT_EQ(std::string(file_bytes("O.DAT").substr(kAllocationOffset, 6)), "111   ");
}

// "?" is neither unfinished nor consistent, so OPEN_IO takes the same way as for "N" and the
// rebuilt file ends with "J".
TEST_F(OpenTest, AnyOtherStatusIsTakenAsN) {
  make_file({"B", "A"});
  patch_file("O.DAT", 3600, "?");
  XSAM x;
  x.INIT_OPEN("O.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(file_bytes("O.DAT")[3600], 'J');
}

TEST_F(OpenTest, TablesThatBreakTheirRulesAreRebuiltDespiteJ) {
  make_file({"B", "A", "C"});
  XSAM probe;
  probe.INIT_EXISTING("O.DAT", true);
  const std::int64_t order = probe.layout().order_offset[0];
  struct Case {
    const char* what;
    std::int64_t offset;
    std::string bytes;
  };
  // B, A, C lie in slots 1, 2, 3, so the good order table reads 2, 1, 3, 0, 0, 0. The patches make
  // it 2, 7, 3 and 2, 2, 3 and 2, 1, 0, 3; the last two leave it alone and change the allocation
  // bytes of slots 1 and 6.
  const std::string good = file_bytes("O.DAT");
  const Case cases[] = {
      {"an entry beyond the capacity", order + 2, le16(7)},
      {"an entry twice", order + 2, le16(2)},
      {"an entry after a zero", order + 4, std::string("\x00\x00\x03\x00", 4)},
      {"a free slot in the order", kAllocationOffset, " "},
      {"an allocation byte that is neither", kAllocationOffset + 5, "x"},
  };
  for (const Case& c : cases) {
    // The whole good image is put back first, so a case never sees the damage or the rebuild of
    // the one before.
    testing::patch_file("O.DAT", 0, good);
    patch_file("O.DAT", c.offset, c.bytes);
    XSAM x;
    x.INIT_OPEN("O.DAT", false, true);
    ASSERT_EQ(x.error_code(), 0) << c.what;
    EXPECT_EQ(keys_in_order(x), (std::vector<std::string>{"A       ", "B       ", "C       "}))
        << c.what;
    x.CLOSE();
  }
}

// One byte too many and one too few are both refused. The header itself is intact, so
// INIT_EXISTING succeeds and the error comes from OPEN_IO; the object stays defined, which is why
// the second try needs no new INIT.
TEST_F(OpenTest, AFileOfTheWrongSizeIsRefused) {
  make_file({"A"});
  std::string f = file_bytes("O.DAT");
  runtime::testing::TempDir::write("O.DAT", f + "x");
  XSAM x;
  x.INIT_OPEN("O.DAT", false, true);
  EXPECT_EQ(x.error_code(), e::kBadSize);
  EXPECT_EQ(x.error_argument(), "O.DAT");
  EXPECT_EQ(x.error_source(), "OPEN_IO");
  runtime::testing::TempDir::write("O.DAT", f.substr(0, f.size() - 1));
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kBadSize);
}

// The file holds p_name with 40 characters, this program declares 35. The clash is found while the
// definition is read, so the source is INIT_EXISTING and the object never becomes initialised.
TEST_F(OpenTest, AFieldDeclaredOtherwiseInTheProgramIsRefused) {
  {
    testing::OtherProgram writer;
    vars::V_DEFLIST("p_key|S8],p_name|S40]");
    XSAM x;
    x.INIT("p_key", testing::field_list("p_key,p_name"), "P.DAT", "", 5, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
  }
  vars::V_DEFLIST("p_name|S35]");
  XSAM x;
  x.INIT_OPEN("P.DAT", false, true);
  EXPECT_EQ(x.error_code(), e::kIncompatible);
  EXPECT_EQ(x.error_argument(), "p_name");
  EXPECT_EQ(x.error_source(), "INIT_EXISTING");
  EXPECT_FALSE(x.initialised());
}

// A file whose variables do not fit into what is left of the value store is refused as
// damaged; declaring them would end the program.
TEST_F(OpenTest, VariablesBeyondTheValueStoreAreRefused) {
  {
    testing::OtherProgram writer;
    // q_big takes 250 * 40 = 10000 bytes and q_key 8 more. With the filler below in place at most
    // 10000 are left, so the XSAM's variables cannot fit.
    vars::V_DEFLIST("q_key|S8],q_big|S250[40]");
    XSAM x;
    x.INIT("q_key", testing::field_list("q_key,q_big"), "Q.DAT", "", 2, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
    BRAM b;
    BRAM_INIT(b, testing::field_list("q_big"), "QB.DAT", "", 2);
    BRAM_OPEN(b, false);
    ASSERT_EQ(b.error_code, 0);
    BRAM_CLOSE(b);
  }
  vars::V_DEFLIST("filler|S250[80]");  // 20000 of the 30000 bytes
  XSAM x;
  x.INIT_EXISTING("Q.DAT", true);
  EXPECT_EQ(x.error_code(), e::kBadStructure);
  EXPECT_FALSE(x.initialised());
  BRAM b;
  BRAM_INIT_EXISTING(b, "QB.DAT");
  EXPECT_EQ(b.error_code, e::kBadStructure);
  // The refusal must come before anything is declared: no q_big may remain from either attempt.
  EXPECT_EQ(vars::V_FIND("q_big"), 0);
}

TEST_F(OpenTest, TheFileBringsItsOwnVariables) {
  {
    testing::OtherProgram writer;
    vars::V_DEFLIST("q_key|S6],q_amount|D3]");
    XSAM x;
    x.INIT("q_key", testing::field_list("q_key,q_amount"), "Q.DAT", "Beträge"_cp, 4, true);
    x.OPEN_IO(false);
    vars::V_SET("q_key", 1, "ONE");
    vars::V_SET("q_amount", 1, "12,5");
    x.ADDREC();
    x.CLOSE();
    ASSERT_EQ(x.error_code(), 0);
  }
  // The writer's variables ended with its block, so what is found after INIT_OPEN was declared
  // from the descriptors in the file.
  EXPECT_EQ(vars::V_FIND("q_amount"), 0);
  XSAM x;
  x.INIT_OPEN("Q.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  // The 7 characters are padded to the description's fixed 20.
  EXPECT_EQ(x.description(), std::string("Beträge"_cp) + std::string(13, ' '));
  x.FIRST(1);
  // The amount was entered with a decimal comma and one digit; it is given back right-aligned,
  // with a point and two decimals.
  EXPECT_EQ(vars::V_GET("q_amount", 1), "      12.50");
  EXPECT_EQ(vars::V_DESC("q_amount").type_code, vars::kTypeD3);
}

// A header built from numbers that may break the rules, over a body of the right size.
class HeaderTest : public OpenTest {
 protected:
  void SetUp() override {
    OpenTest::SetUp();
    make_file({"A", "B"});
    good = file_bytes("O.DAT");
  }
  // Returns the error of INIT_EXISTING alone, without OPEN_IO, so the cases show what is caught
  // while the definition is read. The error argument is kept in a member because x is gone after
  // the return.
  int open_patched(std::int64_t offset, const std::string& bytes) {
    runtime::testing::TempDir::write("O.DAT", good);
    patch_file("O.DAT", offset, bytes);
    XSAM x;
    x.INIT_EXISTING("O.DAT", true);
    argument = x.error_argument();
    return x.error_code();
  }
  std::string good, argument;
};

TEST_F(HeaderTest, EveryNumberIsCheckedBeforeUse) {
  // Capacity 6, one index of 8, R = 28: K_1 3607, O_1 3655, D 3667, S 3835.
  ASSERT_EQ(good.size(), 3835u);
  // The numbers start at 48: D, index count, field count, capacity, R, S, D again, then key
  // length, O_1 and K_1. The offsets follow from one another: 3607 + 6 * 8 = 3655, + 6 * 2 = 3667,
  // + 6 * 28 = 3835.
  ASSERT_EQ(good.substr(48, 36), le32(3667) + le16(1) + le16(2) + le32(6) + le32(28) +
                                     le32(3835) + le32(3667) + le32(8) + le32(3655) + le32(3607));
  struct Case {
    const char* what;
    std::int64_t offset;
    std::string bytes;
    int error;
  };
  // Offsets from 84 on are in the descriptors, 35 bytes apart: a length byte and 20 for the name,
  // the type code at 21, the element size at 23, the total size at 31. A field count of 100 would
  // need 84 + 101 * 35 = 3619 bytes. Capacities out of range, zero and negative ones included,
  // have their own error code.
  const Case cases[] = {
      {"the two data offsets differ", 68, le32(3668), e::kBadLayout},
      {"both data offsets wrong", 48, le32(3668), e::kBadLayout},
      {"O_1 breaks the rule", 76, le32(3656), e::kBadLayout},
      {"K_1 breaks the rule", 80, le32(3606), e::kBadLayout},
      {"S breaks the rule", 64, le32(3836), e::kBadLayout},
      {"no index", 52, le16(0), e::kBadLayout},
      {"six indexes", 52, le16(6), e::kBadLayout},
      {"no field", 54, le16(0), e::kBadLayout},
      {"101 fields", 54, le16(101), e::kBadLayout},
      {"a negative index count", 52, le16(-1), e::kBadLayout},
      {"a key length of 0", 72, le32(0), e::kBadLayout},
      {"a negative record length", 60, le32(-28), e::kBadLayout},
      {"a huge key length", 72, le32(0x7FFFFFFF), e::kBadLayout},
      {"capacity 0", 56, le32(0), e::kTooManyRecords},
      {"capacity 30001", 56, le32(30001), e::kTooManyRecords},
      {"a negative capacity", 56, le32(-5), e::kTooManyRecords},
      {"a header beyond 3600 bytes", 54, le16(100), e::kBadLayout},
      {"another kind text", 14, "Y", e::kNotXsam},
      {"a descriptor of element size 0", 84 + 23, le16(0), e::kBadStructure},
      {"a descriptor whose total is not count x size", 84 + 35 + 31, le16(9), e::kBadStructure},
      {"a descriptor name longer than 20", 84, std::string(1, '\x30'), e::kBadStructure},
      {"a negative type code", 84 + 21, le16(-1), e::kBadStructure},
  };
  for (const Case& c : cases) EXPECT_EQ(open_patched(c.offset, c.bytes), c.error) << c.what;
  // Repeated because argument holds the result of the latest call, which in the loop was the last
  // case.
  EXPECT_EQ(open_patched(56, le32(30001)), e::kTooManyRecords);
  EXPECT_EQ(argument, "30001");
}

TEST_F(HeaderTest, NumbersMustDescribeTheRecordsOfTheDescriptors) {
  // A self-consistent layout whose key length is not the key variable's size.
  XsamLayout l;
  l.n = 1;
  l.m = 2;
  l.capacity = 6;
  l.key_length[0] = 9;
  // 9 + 8 + 12 = 29: the length agrees with the wrong key length, so only the comparison with the
  // 8-byte key variable can find the fault. In the second half the key length is 8 again and the
  // same 29 is one more than 8 + 8 + 12 = 28.
  l.record_length = 29;
  apply_layout_rule(l);
  const std::vector<vars::Descriptor> keys{vars::V_DESC("o_key")};
  const std::vector<vars::Descriptor> fields{vars::V_DESC("o_key"), vars::V_DESC("o_text")};
  std::string f = encode_xsam_header(l, "x", keys, fields);
  // Filled up to the size the layout asks for, so that the size cannot be the reason for the
  // refusal.
  f.resize(static_cast<std::size_t>(l.file_size), ' ');
  runtime::testing::TempDir::write("O.DAT", f);
  XSAM x;
  x.INIT_EXISTING("O.DAT", true);
  EXPECT_EQ(x.error_code(), e::kBadStructure);
  // The key length right, the record length one too large.
  l.key_length[0] = 8;
  apply_layout_rule(l);
  f = encode_xsam_header(l, "x", keys, fields);
  f.resize(static_cast<std::size_t>(l.file_size), ' ');
  runtime::testing::TempDir::write("O.DAT", f);
  x.INIT_EXISTING("O.DAT", true);
  EXPECT_EQ(x.error_code(), e::kBadStructure);
}

TEST_F(HeaderTest, AMissingFileAndAShortOne) {
  XSAM x;
  x.INIT_EXISTING("NONE.DAT", true);
  EXPECT_EQ(x.error_code(), e::kNotFound);
  EXPECT_EQ(x.error_argument(), "NONE.DAT");
  // 60 bytes end among the numbers at 48 to 83, 100 bytes inside the first descriptor at 84 to
  // 118. Both must count as read errors and not as a bad structure.
  runtime::testing::TempDir::write("SHORT.DAT", good.substr(0, 60));
  x.INIT_EXISTING("SHORT.DAT", true);
  EXPECT_EQ(x.error_code(), e::kRead);
  runtime::testing::TempDir::write("SHORT.DAT", good.substr(0, 100));
  x.INIT_EXISTING("SHORT.DAT", true);
  EXPECT_EQ(x.error_code(), e::kRead);
}

// x keeps the definition it read, so each OPEN_IO compares the changed file with what is in
// memory. The description is skipped there, while a field descriptor that now says "p_key" no
// longer matches the declared o_key.
TEST_F(HeaderTest, AHeaderChangedAfterTheDefinitionWasReadIsRefused) {
  XSAM x;
  x.INIT_EXISTING("O.DAT", true);
  ASSERT_EQ(x.error_code(), 0);
  // Another description is no difference; another descriptor name is.
  patch_file("O.DAT", 30, "Z");
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), 0);
  x.CLOSE();
  patch_file("O.DAT", 84 + 35 + 1, "p");
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kBadStructure);
  EXPECT_EQ(x.error_source(), "PRUEFE_VARS");
  EXPECT_FALSE(x.is_open());
  // The name is put right again so that the kind text is the only difference left; PRUEFE_HEADER
  // finds it before the descriptors are looked at.
  patch_file("O.DAT", 84 + 35 + 1, "o");
  patch_file("O.DAT", 14, "M");  // an MSAM kind text over an XSAM header
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kBadStructure);
  EXPECT_EQ(x.error_source(), "PRUEFE_HEADER");
}

// MSAM and SSAM headers, written out by hand: their numbers are words, the offsets follow
// from the layout rule.
class OlderKindsTest : public OpenTest {};

TEST_F(OlderKindsTest, SsamAndMsamFilesOpenAndWork) {
  vars::V_DEFLIST("s_a|S4],s_b|S3],s_text|S5]");
  for (const char* kind : {"SSAM", "MSAM"}) {
    const bool msam = std::string(kind) == "MSAM";
    const int n = msam ? 2 : 1;
    XsamLayout l;
    l.kind = msam ? kKindMsam : kKindSsam;
    l.n = n;
    l.m = 3;
    l.capacity = 4;
    l.key_length = {4, msam ? 3 : 0};
    // A record holds the key copies and then the fields, 4 + 3 + 5 = 12 bytes: 4 + 12 = 16 for
    // SSAM with its one index, 4 + 3 + 12 = 19 for MSAM with two.
    l.record_length = 4 + (msam ? 3 : 0) + 12;
    apply_layout_rule(l);
    std::string h = std::string("wuka software ") + kind + "-Datei : " + "Alt" + std::string(17, ' ') + "\x1A";
    h += le16(4);
    if (msam) h += le16(3);
    h += le16(static_cast<std::int16_t>(l.record_length)) + le16(3) + le16(4) + le32(static_cast<std::int32_t>(l.data_offset));
    h += vars::encode_descriptor(vars::V_DESC("s_a"));
    if (msam) h += vars::encode_descriptor(vars::V_DESC("s_b"));
    for (const char* f : {"s_a", "s_b", "s_text"}) h += vars::encode_descriptor(vars::V_DESC(f));
    h.resize(3600, ' ');
    std::string body = "J1 1 ";  // slots 1 and 3 used
    // Key areas go by slot, not by key: BBBB is in slot 1 and AAAA in slot 3, with blanks for the
    // free slots 2 and 4. The order table 3, 1, 0, 0 therefore puts AAAA first. The second index
    // sorts xx before yy and so has the same entries.
    std::string keys_a = "BBBB    AAAA    ";
    std::string keys_b = "yy    xx    ";
    body += keys_a + std::string("\x03\x00\x01\x00\x00\x00\x00\x00", 8);
    if (msam) body += keys_b + std::string("\x03\x00\x01\x00\x00\x00\x00\x00", 8);
    std::string records;
    for (auto [a, b, t] : {std::tuple{"BBBB", "yy ", "zwei "}, std::tuple{"    ", "   ", "     "},
                           std::tuple{"AAAA", "xx ", "eins "}, std::tuple{"    ", "   ", "     "}})
      records += std::string(a) + (msam ? std::string(b) : "") + a + b + t;
    const std::string file = h + body + records;
    // Checks the hand-made file against the layout rule first; a miscounted byte would otherwise
    // show up as an unrelated error from the open.
    ASSERT_EQ(static_cast<std::int64_t>(file.size()), l.file_size) << kind;
    runtime::testing::TempDir::write("OLD.DAT", file);

    XSAM x;
    x.INIT_OPEN("OLD.DAT", false, true);
    ASSERT_EQ(x.error_code(), 0) << kind << " " << x.error_source();
    EXPECT_EQ(x.file_kind(), l.kind);
    EXPECT_EQ(x.index_count(), n);
    EXPECT_EQ(x.layout(), l);
    x.FIRST(1);
    EXPECT_EQ(vars::V_GET("s_text", 1), "eins ");
    x.PLUS();
    EXPECT_EQ(vars::V_GET("s_text", 1), "zwei ");
    if (msam) {
      x.SUCHE(2, "yy ");
      EXPECT_EQ(vars::V_GET("s_a", 1), "BBBB");
    }
    // CCCC sorts behind AAAA and BBBB, so LAST(1) after reopening finds it only if the changed
    // tables were written in the older kind's layout.
    vars::V_SET("s_a", 1, "CCCC");
    vars::V_SET("s_b", 1, "zz");
    x.ADDREC();
    EXPECT_EQ(x.error_code(), 0);
    x.CLOSE();
    EXPECT_EQ(x.error_code(), 0);
    // The file keeps its kind; only new files are written as XSAM.
    const std::string after = file_bytes("OLD.DAT");
    EXPECT_EQ(after.substr(0, 27), std::string("wuka software ") + kind + "-Datei : ");
    EXPECT_EQ(after[3600], 'J');
    XSAM again;
    again.INIT_OPEN("OLD.DAT", false, true);
    ASSERT_EQ(again.error_code(), 0);
    again.LAST(1);
    EXPECT_EQ(vars::V_GET("s_a", 1), "CCCC");
    again.CLOSE();
  }
}

// The refused second OPEN_IO must leave the open file alone, since the first CLOSE after it still
// has to work. The second CLOSE finds nothing open, and the definition outlives both, so OPEN_IO
// succeeds again without INIT.
TEST_F(OpenTest, OpenRefusesWhatIsNotReady) {
  XSAM x;
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kNotInitialised);
  make_file({"A"});
  x.INIT_OPEN("O.DAT", false, true);
  ASSERT_EQ(x.error_code(), 0);
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kAlreadyOpen);
  x.CLOSE();
  x.CLOSE();
  EXPECT_EQ(x.error_code(), e::kNotOpen);
  x.OPEN_IO(false);  // the object can be opened again
  EXPECT_EQ(x.error_code(), 0);
}

// The files do not exist, so OPEN_IO goes to ERZEUGEN and returns with the error set there,
// argument and source unchanged. The BRAM case shows that a lower-case drive letter is recognised
// too.
TEST_F(OpenTest, CreationNeedsTheCurrentDrive) {
  vars::V_DEFLIST("o_key|S8],o_text|S12]");
  XSAM x;
  x.INIT("o_key", testing::field_list("o_key,o_text"), "A:O.DAT", "", 6, true);
  x.OPEN_IO(false);
  EXPECT_EQ(x.error_code(), e::kBadDrive);
  EXPECT_EQ(x.error_argument(), "A:O.DAT");
  EXPECT_EQ(x.error_source(), "ERZEUGEN");
  BRAM b;
  BRAM_INIT(b, testing::field_list("o_text"), "d:O.BLK", "", 2);
  BRAM_OPEN(b, false);
  EXPECT_EQ(b.error_code, e::kBadDrive);
  EXPECT_EQ(b.error_argument, "d:O.BLK");
}

// While first is open shared, second may still read the definition, but its own OPEN_IO is denied
// even though it asks for sharing. An exclusive open shuts out the reading as well, so there
// INIT_EXISTING already fails.
TEST_F(OpenTest, ASharedOpenAdmitsReadersButNoSecondWriter) {
  make_file({"A"});
  XSAM first;
  first.INIT_OPEN("O.DAT", true, true);
  ASSERT_EQ(first.error_code(), 0);
  XSAM second;
  second.INIT_EXISTING("O.DAT", true);
  EXPECT_EQ(second.error_code(), 0);
  second.OPEN_IO(true);
  EXPECT_EQ(second.error_code(), e::kDenied);
  EXPECT_EQ(second.error_argument(), "READ: O.DAT");
  first.CLOSE();
  XSAM exclusive;
  exclusive.INIT_OPEN("O.DAT", false, true);
  ASSERT_EQ(exclusive.error_code(), 0);
  second.INIT_EXISTING("O.DAT", true);
  EXPECT_EQ(second.error_code(), e::kDenied);
  EXPECT_EQ(second.error_source(), "INIT_EXISTING");
}

// Capacities beyond 16383 slots: order tables larger than one transfer.
TEST_F(OpenTest, TheLargestCapacityWorks) {
  vars::V_DEFLIST("big_key|S5]");
  constexpr std::int32_t kCapacity = 30000;
  {
    XSAM x;
    x.INIT("big_key", testing::field_list("big_key"), "BIG.DAT", "", kCapacity, true);
    x.OPEN_IO(false);
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
  }
  // Fill every slot on disk with keys in scrambled order and let the open rebuild the tables.
  XSAM probe;
  probe.INIT_EXISTING("BIG.DAT", true);
  const XsamLayout l = probe.layout();
  std::string records;
  for (std::int32_t s = 0; s < kCapacity; ++s) {
    // 7919 and 30000 have no common factor, so the products run through all numbers from 0 to
    // 29999 once: slot 1 gets 0, slot 2 gets 7919, slot 5 gets 31676 - 30000 = 1676. The largest
    // product, about 238 million, fits into 32 bits.
    std::string k = std::to_string((s * 7919) % kCapacity);
    // Leading zeros make the order of the texts the order of the numbers.
    k.insert(0, 5 - k.size(), '0');
    // The key copy and the field, which here are the same variable.
    records += k + k;
  }
  patch_file("BIG.DAT", l.data_offset, records);
  // "N" makes the next open build the tables from these records; its CLOSE leaves "J", so the open
  // after that has to load them from disk.
  patch_file("BIG.DAT", 3600, "N");
  {
    XSAM x;
    x.INIT_OPEN("BIG.DAT", false, true);
    ASSERT_EQ(x.error_code(), 0);
    x.CLOSE();
  }
  XSAM x;
  x.INIT_OPEN("BIG.DAT", false, true);  // status "J": the tables are loaded in pieces
  ASSERT_EQ(x.error_code(), 0);
  std::int32_t count = 0;
  std::string previous;
  for (x.FIRST(1); x.error_code() == 0; x.PLUS(), ++count) {
    const std::string k = vars::V_GET("big_key", 1);
    // Strictly rising keys together with the count of 30000 show that no record is missing or met
    // twice.
    ASSERT_LT(previous, k);
    previous = k;
  }
  EXPECT_EQ(count, kCapacity);
  x.SUCHE(1, "29999");
  EXPECT_EQ(x.error_code(), 0);
  // Positions count from 1 in key order and the keys from 0, so key 29999 is at 30000 and key
  // 20000 at 20001.
  EXPECT_EQ(x.current_position(), kCapacity);
  x.SUCHE(1, "20000");
  EXPECT_EQ(x.current_position(), 20001);
}

}  // namespace
}  // namespace recfiles
