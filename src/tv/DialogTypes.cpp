/*
 * Registers the four view classes under their stream numbers and succeeds only when all four
 * registrations do.
 */
#include "tv/DialogTypes.h"

#include "objects/StreamRegistry.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/Frame.h"
#include "tv/StaticText.h"

namespace tv {

bool RegisterDialogTypes() {
  // Separate locals let the later registrations run even after one fails.
  const bool dialog = RegisterType<Dialog>(DialogStreamId);
  const bool text = RegisterType<StaticText>(StaticTextStreamId);
  const bool button = RegisterType<Button>(ButtonStreamId);
  const bool frame = RegisterType<Frame>(FrameStreamId);
  return dialog && text && button && frame;
}

}  // namespace tv
