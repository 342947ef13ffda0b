// Test support: the official rules beside the project, run on written files. Include only
// from tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace app::einvoice::testing {

// The validator's exit status (0 valid, 1 rules broken) and what it printed.
inline int validate(const std::vector<std::string>& files, bool en16931_only, std::string& out) {
  std::string cmd = std::string("'") + KORVALIS_EINVOICE_VALIDATE + "'";
  if (en16931_only) cmd += " --en16931-only";
  for (const std::string& f : files) cmd += " '" + f + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The texts of every element of that tag inside the text, in order.
inline std::vector<std::string> element_texts(std::string_view xml, std::string_view tag) {
  std::vector<std::string> out;
  const std::string open = "<" + std::string(tag), close = "</" + std::string(tag) + ">";
  for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    const char after = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
    if (after != '>' && after != ' ') continue;
    const std::size_t start = xml.find('>', at) + 1;
    const std::size_t end = xml.find(close, start);
    if (end == std::string_view::npos) break;
    out.emplace_back(xml.substr(start, end - start));
  }
  return out;
}

}  // namespace app::einvoice::testing
