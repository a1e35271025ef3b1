// Recording a pick: the keys held, the path of the highlighted item, its check mark, its queue slot.
#pragma once

#include "core/launcher_state.h"

// kPickRecorded when a pick was recorded, kPickRefused when it was refused.
PickResult RecordPick(int beep);
