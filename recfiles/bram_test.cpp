// Block files: record numbers, reopening, and the checks of a header before use.
#include <gtest/gtest.h>

#include <string>

#include "recfiles/recfiles_testing.h"

namespace recfiles {
namespace {

namespace e = xsam_error;

using BramTest = testing::BlockFileTest<testing::RecfilesTest>;

TEST_F(BramTest, RecordNumbersOutsideTheFile) {
  BRAM b;
  // A count of 0 is refused with the same error as one that is too large, and the argument holds
  // the refused count.
  BRAM_INIT(b, testing::field_list("mt_titel,mt_text"), "2_MTEX.DAT", "", 0);
  EXPECT_EQ(b.error_code, e::kTooManyRecords);
  EXPECT_EQ(b.error_argument, "0");
  BRAM_INIT(b, testing::field_list("mt_titel"), "2_MTEX.DAT", "", 100000000);
  EXPECT_EQ(b.error_code, e::kTooManyRecords);
  create(b);
  // Makes record 2 current first, so that the failed read of record 5 can be seen to clear
  // has_current.
  BRAM_GET(b, 2);
  EXPECT_TRUE(b.has_current);
  BRAM_GET(b, 5);
  EXPECT_EQ(b.error_code, e::kBadSlot);
  EXPECT_EQ(b.error_argument, "5");
  EXPECT_FALSE(b.has_current);
  // After the failed read there is no current record, so the rewrite is refused and record 2 is
  // not overwritten.
  BRAM_REWRITE(b);
  EXPECT_EQ(b.error_code, e::kNoCurrent);
  BRAM_WRITE(b, 5);  // would grow the file beyond its size
  EXPECT_EQ(b.error_code, e::kWrite);
  // 3600 bytes before the records plus 4 records of 1064 bytes make 7856: the refused write added
  // nothing.
  EXPECT_EQ(testing::file_bytes("2_MTEX.DAT").size(), 7856u);
}

TEST_F(BramTest, RecordsSurviveReopening) {
  {
    BRAM b;
    create(b);
    for (int n = 1; n <= 4; ++n) {
      BRAM_GET(b, n);
      vars::V_SET("mt_titel", 1, "Stufe " + std::to_string(n));
      vars::V_SET("mt_text", 3, "Zeile drei " + std::to_string(n));
      BRAM_REWRITE(b);
      ASSERT_EQ(b.error_code, 0);
    }
    BRAM_CLOSE(b);
    EXPECT_EQ(b.error_code, 0);
    // A second close is an error of its own, not a silent success.
    BRAM_CLOSE(b);
    EXPECT_EQ(b.error_code, e::kNotOpen);
  }
  testing::OtherProgram other;  // a program that never declared the fields
  BRAM b;
  // The field definitions can come only from the file's header here, since this program declared
  // none.
  BRAM_INIT_OPEN(b, "2_MTEX.DAT", false);
  ASSERT_EQ(b.error_code, 0);
  EXPECT_EQ(b.description, "KORV+ Mahntexte     ");
  BRAM_GET(b, 3);
  // V_GET returns text padded with blanks to the field's length, so only the beginning is
  // compared.
  EXPECT_EQ(vars::V_GET("mt_titel", 1).substr(0, 7), "Stufe 3");
  EXPECT_EQ(vars::V_GET("mt_text", 3).substr(0, 12), "Zeile drei 3");
}

TEST_F(BramTest, AFileReplacedBetweenDefinitionAndOpenIsRefused) {
  {
    BRAM b;
    create(b);
  }
  BRAM b;
  // Takes the definition from the file's header; BRAM_OPEN must then find the file still matching
  // it.
  BRAM_INIT_EXISTING(b, "2_MTEX.DAT");
  ASSERT_EQ(b.error_code, 0);
  const std::string good = testing::file_bytes("2_MTEX.DAT");
  // Five records instead of four: the size differs.
  runtime::testing::TempDir::write("2_MTEX.DAT", good + std::string(1064, ' '));
  BRAM_OPEN(b, false);
  EXPECT_EQ(b.error_code, e::kBadSize);
  // The same size with another record count and length in the header.
  std::string other = good;
  // Six bytes from offset 48: record length 532 and record count 8. As 8 * 532 = 4 * 1064, the
  // size still fits and only a comparison of the header can notice the change.
  other.replace(48, 6, testing::le16(532) + testing::le32(8));
  runtime::testing::TempDir::write("2_MTEX.DAT", other);
  BRAM_OPEN(b, false);
  EXPECT_EQ(b.error_code, e::kBadStructure);
  EXPECT_FALSE(b.open);
}

TEST_F(BramTest, HeadersAreCheckedBeforeUse) {
  {
    BRAM b;
    create(b);
  }
  const std::string good = testing::file_bytes("2_MTEX.DAT");
  struct Case {
    const char* what;
    std::size_t offset;
    std::string bytes;
    int error;
  };
  // Offsets in the header: record length at 48 (2 bytes), record count at 50 (4), number of fields
  // at 54 (2), then descriptors of 35 bytes from 56. The last case thus hits byte 29 of the second
  // descriptor.
  const Case cases[] = {
      {"another kind", 14, "X", e::kNotXsam},
      {"record length 0", 48, testing::le16(0), e::kBadStructure},
      {"a negative record count", 50, testing::le32(-4), e::kBadStructure},
      {"no field", 54, testing::le16(0), e::kBadStructure},
      {"101 fields", 54, testing::le16(101), e::kBadStructure},
      {"a record length that the fields do not make", 48, testing::le16(1065), e::kBadStructure},
      {"a descriptor of count 0", 56 + 35 + 29, testing::le16(0), e::kBadStructure},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy of the good file, so its error comes from that one change.
    std::string f = good;
    // Replaces as many bytes as it inserts, which keeps the file size right and leaves the header
    // as the only fault.
    f.replace(c.offset, c.bytes.size(), c.bytes);
    runtime::testing::TempDir::write("2_MTEX.DAT", f);
    BRAM b;
    BRAM_INIT_EXISTING(b, "2_MTEX.DAT");
    EXPECT_EQ(b.error_code, c.error) << c.what;
    EXPECT_FALSE(b.initialised);
  }
  BRAM b;
  BRAM_INIT_EXISTING(b, "NICHT.DAT");
  EXPECT_EQ(b.error_code, e::kNotFound);
  EXPECT_EQ(b.error_argument, "NICHT.DAT");
}

}  // namespace
}  // namespace recfiles
