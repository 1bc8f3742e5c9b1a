#include "user/controls/system_classes.h"

namespace hb::controls {

void RegisterSystemClasses() {}
void ApplyWindowIcon(HICON) {}

}  // namespace hb::controls
