#include "runtime/context.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"

namespace runtime {
namespace {

struct CounterState {
  int value = 0;
};
struct OtherState {
  int value = 0;
};

// Each context holds one state object per type, created on first use; the states of two
// types never share a slot, and a context installed over another leaves the other's alone.
TEST(Context, OneStatePerTypeAndContext) {
  platform::HeadlessConsole console;
  ScopedContext outer(console);
  ctx().module<CounterState>().value = 1;
  ctx().module<OtherState>().value = 2;
  EXPECT_EQ(&ctx().module<CounterState>(), &ctx().module<CounterState>());
  {
    ScopedContext inner(console);
    EXPECT_EQ(ctx().module<CounterState>().value, 0) << "a fresh context starts fresh";
    EXPECT_EQ(ctx().module<OtherState>().value, 0);
    ctx().module<OtherState>().value = 5;
  }
  EXPECT_EQ(ctx().module<CounterState>().value, 1);
  EXPECT_EQ(ctx().module<OtherState>().value, 2);
}

}  // namespace
}  // namespace runtime
