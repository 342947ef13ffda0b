/*
 * Checks at compile time which names a declaration list declares, then at run time that constants
 * built from the list and plain string names reach the same stored values.
 */
#include <gtest/gtest.h>

#include "vars/var.h"
#include "vars/vars.h"
#include "vars/vars_testing.h"

namespace vars {
namespace {

using testing::VarsTest;

// Which names a declaration list declares: whole entry names only.
constexpr std::string_view kList = "ab_name|S40],ab_list|S4[3],ab|N2],ab_day|T3]";
static_assert(list_declares(kList, "ab_name"));
static_assert(list_declares(kList, "ab_list"));
static_assert(list_declares(kList, "ab"));
static_assert(list_declares(kList, "ab_day"));
// Entry names match whole, up to the "|": a shortened name, a lengthened one and specification
// text all miss.
static_assert(!list_declares(kList, "ab_nam"));
static_assert(!list_declares(kList, "ab_names"));
static_assert(!list_declares(kList, "S40]"));
static_assert(!list_declares(kList, ""));
static_assert(!list_declares("", "ab"));

constexpr Var kName{kList, "ab_name"};
constexpr Var kItems{kList, "ab_list"};
constexpr Var kCount{kList, "ab"};

TEST_F(VarsTest, AConstantReachesTheVariableItsNameDeclares) {
  V_DEFLIST(kList);
  V_SET(kName, 0, "Meier");
  V_SET(kItems, 2, "x");
  V_SET(kCount, 0, "12");
  EXPECT_EQ(V_GET("ab_name", 0).substr(0, 6), "Meier ");
  EXPECT_EQ(V_GET("ab_list", 2), "x   ");
  EXPECT_EQ(V_GETINT("ab", 0), 12);
  EXPECT_DOUBLE_EQ(V_GETREAL(kCount, 0), 12.0);
  V_SET("ab_name", 0, "Schulz");
  EXPECT_EQ(V_GET(kName, 0), V_GET("ab_name", 0));
  V_CLEAR(kItems);
  // Element 2 held "x" and element 1 was never set; they are equal because clearing writes the
  // empty value into each element.
  EXPECT_EQ(V_GET(kItems, 2), V_GET("ab_list", 1));
  EXPECT_EQ(V_GETINT(kCount, 0), 12);
}

}  // namespace
}  // namespace vars
