// Test support: a signal's disposition kept while a test changes it, given back afterwards.
// Include only from tests.
#pragma once

#include <signal.h>

namespace platform::testing {

// Saves the disposition of sig when made and restores it when destroyed, whatever the code
// in between (or a library it calls) did to it.
class ScopedSignalDisposition {
 public:
  explicit ScopedSignalDisposition(int sig) : sig_(sig) { ::sigaction(sig_, nullptr, &saved_); }
  // And meanwhile sets it to handler (SIG_IGN, SIG_DFL or a function).
  ScopedSignalDisposition(int sig, void (*handler)(int)) : ScopedSignalDisposition(sig) {
    struct sigaction next{};
    next.sa_handler = handler;
    sigemptyset(&next.sa_mask);
    ::sigaction(sig_, &next, nullptr);
  }
  ~ScopedSignalDisposition() { ::sigaction(sig_, &saved_, nullptr); }
  ScopedSignalDisposition(const ScopedSignalDisposition&) = delete;
  ScopedSignalDisposition& operator=(const ScopedSignalDisposition&) = delete;

  // The disposition found when the object was made.
  const struct sigaction& saved() const { return saved_; }

 private:
  int sig_;
  struct sigaction saved_{};
};

}  // namespace platform::testing
