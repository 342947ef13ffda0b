#include "app/shell/title_picture.h"

#include <algorithm>

#include "platform/shared_files.h"
#include "runtime/context.h"
#include "runtime/files.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/startup.h"

namespace app {

namespace {

constexpr int kMaxIntensity = 63;
constexpr int kDiskReadError = 100;

std::uint16_t word_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Expands one compressed plane; false when a run is cut off by the end of the bytes.
bool expand_plane(std::string_view packed, std::vector<std::uint8_t>& plane) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < packed.size();) {
    const auto b = static_cast<std::uint8_t>(packed[i]);
    if (b != kRunMark) {
      if (out < plane.size()) plane[out] = b;
      ++out;
      ++i;
      continue;
    }
    if (packed.size() - i < 4) return false;
    const auto value = static_cast<std::uint8_t>(packed[i + 1]);
    const std::size_t count = word_at(packed, i + 2);
    if (out < plane.size()) {
      const std::size_t n = std::min(count, plane.size() - out);
      std::fill_n(plane.begin() + static_cast<std::ptrdiff_t>(out), n, value);
    }
    out += count;
    i += 4;
  }
  return true;
}

}  // namespace

int TitlePicture::colour(int x, int y) const {
  const std::size_t at =
      static_cast<std::size_t>(y) * (kPictureWidth / 8) + static_cast<std::size_t>(x) / 8;
  const int bit = 7 - x % 8;
  int c = 0;
  for (int k = 0; k < kPlaneCount; ++k) c |= ((planes[k][at] >> bit) & 1) << k;
  return c;
}

std::vector<std::uint8_t> TitlePicture::pixels() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x)
      out[static_cast<std::size_t>(y) * kPictureWidth + x] =
          static_cast<std::uint8_t>(colour(x, y));
  return out;
}

std::optional<TitlePicture> decode_cvs(std::string_view bytes) {
  if (bytes.size() < kCvsHeaderBytes || bytes.substr(0, kCvsSignature.size()) != kCvsSignature)
    return std::nullopt;
  TitlePicture picture;
  for (std::size_t c = 0; c < picture.palette.size(); ++c) {
    const std::size_t at = 29 + 4 * c;
    const auto blue = static_cast<std::uint8_t>(bytes[at]);
    const auto green = static_cast<std::uint8_t>(bytes[at + 1]);
    const auto red = static_cast<std::uint8_t>(bytes[at + 2]);
    if (blue > kMaxIntensity || green > kMaxIntensity || red > kMaxIntensity) return std::nullopt;
    picture.palette[c] = {red, green, blue};
  }
  std::size_t at = kCvsHeaderBytes;
  for (int k = 0; k < kPlaneCount; ++k) {
    const std::size_t length = word_at(bytes, 21 + 2 * static_cast<std::size_t>(k));
    if (length > kMaxPlaneBytes || bytes.size() - at < length) return std::nullopt;
    if (!expand_plane(bytes.substr(at, length), picture.planes[k])) return std::nullopt;
    at += length;
  }
  return picture;
}

std::optional<TitlePicture> read_cvs_file(std::string_view name) {
  int fd = -1;
  if (platform::shared_open(name, platform::ShareMode::kRead, fd) != 0) return std::nullopt;
  // Nothing after the largest possible four planes is ever looked at.
  std::string bytes(kCvsHeaderBytes + kPlaneCount * kMaxPlaneBytes, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const platform::Transfer t = platform::shared_read(fd, bytes.data() + got, bytes.size() - got);
    if (t.error != 0) {
      platform::shared_close(fd);
      runtime::RUN_ERROR(kDiskReadError);
    }
    if (t.done == 0) break;
    got += t.done;
  }
  platform::shared_close(fd);
  bytes.resize(got);
  return decode_cvs(bytes);
}

platform::Picture picture_of(const TitlePicture& picture) {
  return {kPictureWidth, kPictureHeight, picture.pixels(),
          std::vector<Rgb>(picture.palette.begin(), picture.palette.end())};
}

void SHOW_TITLE_PICTURE(std::string_view file_name) {
  // Without a file there is nothing to ask the terminal about.
  if (!runtime::FILE_EXISTS(file_name)) return;
  platform::Console& console = runtime::ctx().console;
  if (!console.shows_pictures()) return;
  const std::optional<TitlePicture> picture = read_cvs_file(file_name);
  if (!picture) return;
  console.show_picture(picture_of(*picture));
  runtime::WAIT_KEY();
  // Back to the text screen, as setting the text mode again would give it.
  runtime::present_screen();
}

}  // namespace app
