#include "runtime/text_lines.h"

namespace runtime {

std::vector<std::string> text_file_lines(std::string_view bytes) {
  constexpr char kEndOfFile = 0x1A;
  constexpr std::size_t kLineLimit = 255;
  if (const std::size_t eof = bytes.find(kEndOfFile); eof != std::string_view::npos)
    bytes = bytes.substr(0, eof);
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kLineLimit));
  }
  return lines;
}

}  // namespace runtime
