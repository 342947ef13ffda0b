// Copies between the working text and the fields of the text file (te_name, te_vom,
// te_betreff, te_kommentar, te_text 1 .. 40).
#pragma once

namespace app::mailing {

void working_text_to_fields();
void working_text_from_fields();

}  // namespace app::mailing
