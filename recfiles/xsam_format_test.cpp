// The files as they lie on disk, checked byte for byte against the layout of the format.
#include <gtest/gtest.h>

#include <string>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

using testing::file_bytes;
using testing::le16;
using testing::le32;

class FileFormatTest : public testing::RecfilesTest {};

constexpr const char* kCustomerVariables =
    "ku_such|S10],ku_typ|N2],ku_id|N4],ku_adr|S40[6],ku_tel|S40[2],"
    "ku_umsatz|D3],ku_anrede|S40],ku_buha|S40],ku_bem|S40[3]";
constexpr const char* kCustomerFields =
    "ku_such,ku_typ,ku_id,ku_adr,ku_tel,ku_umsatz,ku_anrede,ku_buha,ku_bem";

// The 35 bytes of a descriptor, written out from its parts.
std::string descriptor_bytes(std::string_view name, int type, int element, int count) {
  std::string d(1, static_cast<char>(name.size()));
  d += name;
  d.resize(21, ' ');
  d += le16(static_cast<std::int16_t>(type)) + le16(static_cast<std::int16_t>(element)) + le16(0) +
       le16(0) + le16(static_cast<std::int16_t>(count)) +
       le16(static_cast<std::int16_t>(count * element));
  return d;  // 33 bytes: the store offset is the writer's own
}

TEST_F(FileFormatTest, TheCustomerFileIsWrittenAsTheLayoutSays) {
  vars::V_DEFLIST(kCustomerVariables);
  XSAM ku;
  ku.INIT("ku_such", testing::field_list(kCustomerFields), "2_KUND.DAT", "KORV+ Kunden", 1000, true);
  ASSERT_EQ(ku.error_code(), 0);
  EXPECT_EQ(ku.record_length(), 557);
  ku.OPEN_IO(false);
  ASSERT_EQ(ku.error_code(), 0);
  ku.CLOSE();
  ASSERT_EQ(ku.error_code(), 0);

  const std::string f = file_bytes("2_KUND.DAT");
  ASSERT_EQ(f.size(), 573601u);
  EXPECT_EQ(f.substr(0, 27), "wuka software XSAM-Datei : ");
  EXPECT_EQ(f.substr(27, 21), "KORV+ Kunden        \x1A");
  EXPECT_EQ(f.substr(48, 24), le32(16601) + le16(1) + le16(9) + le32(1000) + le32(557) +
                                  le32(573601) + le32(16601));
  EXPECT_EQ(f.substr(72, 12), le32(10) + le32(14601) + le32(4601));

  struct Field {
    const char* name;
    int type, element, count;
  };
  const Field fields[] = {{"ku_such", 0, 10, 1},  {"ku_such", 0, 10, 1},   {"ku_typ", 1, 2, 1},
                          {"ku_id", 1, 4, 1},     {"ku_adr", 0, 40, 6},    {"ku_tel", 0, 40, 2},
                          {"ku_umsatz", 8, 11, 1}, {"ku_anrede", 0, 40, 1}, {"ku_buha", 0, 40, 1},
                          {"ku_bem", 0, 40, 3}};
  std::size_t at = 84;
  for (const Field& d : fields) {
    EXPECT_EQ(f.substr(at, 33), descriptor_bytes(d.name, d.type, d.element, d.count)) << d.name;
    at += 35;
  }
  EXPECT_EQ(at, 434u);  // the used header
  EXPECT_EQ(f.substr(434, 3600 - 434), std::string(3600 - 434, ' '));
  EXPECT_EQ(f[3600], 'J');
  EXPECT_EQ(f.substr(3601, 1000), std::string(1000, ' '));     // allocation table
  EXPECT_EQ(f.substr(4601, 10000), std::string(10000, ' '));   // key area at K_1
  EXPECT_EQ(f.substr(14601, 2000), std::string(2000, '\0'));   // order table at O_1
  // Every record holds the empty values: for these types all blanks, key copy included.
  EXPECT_EQ(f.substr(16601), std::string(557000, ' '));
}

TEST_F(FileFormatTest, EmptyRecordsHoldTheEmptyValueOfEachType) {
  vars::V_DEFLIST("k|S3],amount|D2],signed|K3:1],flag|L]");
  XSAM x;
  x.INIT("k", testing::field_list("k,amount,signed,flag"), "T.DAT", "t", 2, true);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  x.CLOSE();
  const std::string f = file_bytes("T.DAT");
  const std::string record = std::string("   ") + "   " + "     0.00" + "  0.0 " + " ";
  ASSERT_EQ(x.record_length(), static_cast<std::int64_t>(record.size()));
  EXPECT_EQ(f.substr(static_cast<std::size_t>(x.layout().data_offset)), record + record);
}

TEST_F(FileFormatTest, TheDunningTextFileIsWrittenAsTheLayoutSays) {
  vars::V_DEFLIST("mt_titel|S40],mt_text|S64[16]");
  BRAM mt;
  BRAM_INIT(mt, testing::field_list("mt_titel,mt_text"), "2_MTEX.DAT", "KORV+ Mahntexte", 4);
  ASSERT_EQ(mt.error_code, 0);
  EXPECT_EQ(mt.record_length, 1064);
  EXPECT_EQ(mt.file_size, 7856);
  BRAM_OPEN(mt, false);
  ASSERT_EQ(mt.error_code, 0);
  BRAM_GET(mt, 3);
  vars::V_SET("mt_titel", 1, "Dritte Mahnung");
  vars::V_SET("mt_text", 16, "letzte Zeile");
  BRAM_REWRITE(mt);
  ASSERT_EQ(mt.error_code, 0);
  BRAM_CLOSE(mt);

  const std::string f = file_bytes("2_MTEX.DAT");
  ASSERT_EQ(f.size(), 7856u);
  EXPECT_EQ(f.substr(0, 48), "wuka software BRAM-Datei : KORV+ Mahntexte     \x1A");
  EXPECT_EQ(f.substr(48, 8), le16(1064) + le32(4) + le16(2));
  EXPECT_EQ(f.substr(56, 33), descriptor_bytes("mt_titel", 0, 40, 1));
  EXPECT_EQ(f.substr(91, 33), descriptor_bytes("mt_text", 0, 64, 16));
  EXPECT_EQ(f.substr(126, 3600 - 126), std::string(3600 - 126, ' '));
  std::string third = "Dritte Mahnung";
  third.resize(40 + 15 * 64, ' ');
  third += "letzte Zeile";
  third.resize(1064, ' ');
  EXPECT_EQ(f.substr(5728, 1064), third);
  EXPECT_EQ(f.substr(3600, 2128), std::string(2128, ' '));  // records 1 and 2
  EXPECT_EQ(f.substr(6792), std::string(1064, ' '));        // record 4
}

TEST_F(FileFormatTest, TinyFilesHaveExactlyTheirComputedSize) {
  // Fewer body bytes than the header's blanks: the header is padded to 3600, not beyond.
  vars::V_DEFLIST("t|S1]");
  XSAM x;
  x.INIT("t", testing::field_list("t"), "TINY.DAT", "", 1, true);
  x.OPEN_IO(false);
  ASSERT_EQ(x.error_code(), 0);
  EXPECT_EQ(file_bytes("TINY.DAT").size(), 3601u + 1 + 1 + 2 + 1 + 1);
  BRAM b;
  BRAM_INIT(b, testing::field_list("t"), "TINY.BLK", "", 1);
  BRAM_OPEN(b, false);
  ASSERT_EQ(b.error_code, 0);
  EXPECT_EQ(file_bytes("TINY.BLK").size(), 3601u);
}

}  // namespace
}  // namespace recfiles
