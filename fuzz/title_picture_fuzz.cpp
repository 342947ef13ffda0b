// The title picture "TITELD.CVS", read by KORVALIS before its modules start, on a console
// that shows pictures: a picture that decodes is shown (and encodes as sixels), a key is
// awaited and the text screen comes back.
#include "app/shell/title_picture.h"
#include "fuzz/fuzz_support.h"
#include "platform/sixel_encoder.h"
#include "print/print.h"

namespace {

class SixelConsole : public platform::HeadlessConsole {
 public:
  bool shows_pictures() override { return true; }
  void show_picture(const platform::Picture& picture) override {
    const std::string sixel = platform::encode_sixel(picture);
    // A device control string: ESC P ... ESC backslash.
    fuzz::check(sixel.size() > 4 && sixel.substr(0, 2) == "\x1bP" &&
                    sixel.substr(sixel.size() - 2) == "\x1b\\",
                "the title picture is no sixel sequence");
    ++shown;
  }
  int shown = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::write_file(std::string(app::kTitlePictureFile), bytes);
  fuzz::BasicSession<SixelConsole> session;
  session.start({print::DRUCKER_INIT}, {}, [] { app::SHOW_TITLE_PICTURE(app::kTitlePictureFile); });
  // The picture is shown exactly when it decodes.
  fuzz::check((session.console.shown == 1) == app::decode_cvs(bytes).has_value(),
              "the picture was shown though it does not decode, or not shown though it does");
  return 0;
}
