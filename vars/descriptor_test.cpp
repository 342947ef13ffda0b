/*
 * Pins the descriptor's byte layout and its limits. Some tests declare variables through the
 * running module and compare the encoded record with bytes written out in hex; the others build or
 * decode descriptors on their own, without the store. Together they hold the number order, the
 * byte order, the name rules and the bounds for declaring.
 */
#include "vars/descriptor.h"

#include <gtest/gtest.h>

#include <sstream>

#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

using testing::VarsTest;

// "07 6b 75" -> the bytes 07h, 6Bh, 75h.
std::string from_hex(std::string_view hex) {
  // Reads blank-separated hex numbers until extraction fails, which at the end of the text ends
  // the loop.
  std::istringstream in{std::string(hex)};
  std::string out;
  unsigned v;
  while (in >> std::hex >> v) out.push_back(static_cast<char>(v));
  return out;
}

// Datum takes store positions 1 to 8, so the next variables start at 9.
TEST_F(VarsTest, DeclaredDescriptorsAreWrittenByteForByte) {
  // Size 10 is 0a 00 and offset 9 is 09 00. For ku_adr, 6 x 40 = 240 is f0 00, and its offset 9 +
  // 10 = 19 is 13 00.
  V_DEFLIST("ku_such|S10],ku_adr|S40[6]");
  EXPECT_EQ(encode_descriptor(V_DESC("ku_such")),
            from_hex("07 6b 75 5f 73 75 63 68 20 20 20 20 20 20 20 20 20 20 20 20 20"  // name
                     " 00 00 0a 00 00 00 00 00 01 00 0a 00 09 00"));
  EXPECT_EQ(encode_descriptor(V_DESC("ku_adr")),
            from_hex("06 6b 75 5f 61 64 72 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
                     " 00 00 28 00 00 00 00 00 06 00 f0 00 13 00"));
}

TEST_F(VarsTest, NumbersAreSixteenBitLittleEndian) {
  // The size is 12 + 3 + 2 = 17. A total above 255 is needed to show the byte order: 0550h is
  // stored as 50 05.
  V_DEFINE("betrag", "K12:3[80]");  // element size 17, total size 1360 = 0550h
  const std::string bytes = encode_descriptor(V_DESC("betrag"));
  ASSERT_EQ(bytes.size(), 35u);
  EXPECT_EQ(bytes.substr(21), from_hex("03 00 11 00 0c 00 03 00 50 00 50 05 09 00"));
}

TEST(Descriptor, DecodeKeepsEveryByteOfAForeignDescriptor) {
  // A name of length 3 with other characters behind it, type code 13, a negative width.
  const std::string bytes = from_hex(
      "03 61 62 63 78 79 7a 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
      " 0d 00 06 00 ff ff 02 00 02 00 0c 00 34 12");
  // The extra text shows that only the first 35 bytes count.
  const auto d = decode_descriptor(bytes + "trailing bytes are not read");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->name(), "abc");
  EXPECT_EQ(d->type_code, 13);
  EXPECT_EQ(d->element_size, 6);
  // ff ff must come back as a negative number, not as 65535.
  EXPECT_EQ(d->width, -1);
  EXPECT_EQ(d->decimals, 2);
  EXPECT_EQ(d->count, 2);
  EXPECT_EQ(d->total_size, 12);
  EXPECT_EQ(d->store_offset, 0x1234);
  // Encoding again gives the same bytes, including the "xyz" behind the three-letter name.
  EXPECT_EQ(encode_descriptor(*d), bytes);

  // One byte short of a record gives no descriptor at all.
  EXPECT_FALSE(decode_descriptor(bytes.substr(0, 34)).has_value());
}

TEST(Descriptor, NameIsCutToTwentyAndALongLengthByteReadsAsTwenty) {
  Descriptor d;
  d.set_name("a_name_of_twenty_five_chrs");
  EXPECT_EQ(d.name(), "a_name_of_twenty_fiv");
  EXPECT_EQ(d.name_field[0], 20);
  // Set over the longer name on purpose: the 18 characters behind "ab" must be blanks again.
  d.set_name("ab");
  EXPECT_EQ(std::string(d.name_field.begin(), d.name_field.end()),
            std::string("\x02" "ab") + std::string(18, ' '));
  // 200 is negative where char is signed; the length still has to read as large and be cut to 20.
  d.name_field[0] = static_cast<char>(200);
  EXPECT_EQ(d.name().size(), 20u);
}

TEST(Descriptor, Validity) {
  const auto make = [](int name_length, int size, int count, int total, int width, int decimals) {
    Descriptor d;
    d.set_name("feld");
    // Overwrites the length that set_name stored, which allows lengths set_name cannot produce,
    // such as 21.
    d.name_field[0] = static_cast<char>(name_length);
    d.element_size = static_cast<std::int16_t>(size);
    d.count = static_cast<std::int16_t>(count);
    d.total_size = static_cast<std::int16_t>(total);
    d.width = static_cast<std::int16_t>(width);
    d.decimals = static_cast<std::int16_t>(decimals);
    return d;
  };
  struct Case {
    Descriptor d;
    bool valid;
    const char* why;
  };
  // Each refused case breaks one rule and keeps the others. With 301 x 100 = 30100 the total is
  // correct, for example, and only the store limit fails.
  const Case cases[] = {
      {make(4, 10, 3, 30, 7, 2), true, "sound"},
      {make(4, 255, 117, 29835, 0, 0), true, "largest element"},
      {make(0, 10, 1, 10, 0, 0), false, "empty name"},
      {make(21, 10, 1, 10, 0, 0), false, "name length beyond 20"},
      {make(4, 0, 1, 0, 0, 0), false, "element size 0"},
      {make(4, 256, 1, 256, 0, 0), false, "element size above 255"},
      {make(4, 10, 0, 0, 0, 0), false, "no elements"},
      {make(4, 10, -2, -20, 0, 0), false, "negative count"},
      {make(4, 10, 3, 20, 0, 0), false, "total not count times size"},
      {make(4, 100, 301, 30100, 0, 0), false, "larger than the store"},
      {make(4, 10, 1, 10, -1, 0), false, "negative width"},
      {make(4, 10, 1, 10, 0, 300), false, "decimals beyond 255"},
  };
  for (const auto& c : cases) EXPECT_EQ(descriptor_is_valid(c.d), c.valid) << c.why;
}

}  // namespace
}  // namespace vars
