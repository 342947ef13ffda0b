// The default callback of the file objects, kept in the context of the program.
#include "recfiles/file_progress.h"

#include "runtime/context.h"

namespace recfiles {

namespace {

struct ProgressState {
  FileProgress* installed = nullptr;
  SilentProgress silent;
};

ProgressState& state() { return runtime::ctx().module<ProgressState>(); }

}  // namespace

FileProgress& default_progress() {
  ProgressState& s = state();
  return s.installed ? *s.installed : s.silent;
}

void set_default_progress(FileProgress* progress) { state().installed = progress; }

}  // namespace recfiles
