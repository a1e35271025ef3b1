// Recording a pick: the keys held, the path of the highlighted item, its check mark, its queue slot.
#pragma once

// kPickRecorded when a pick was recorded, kPickRefused when it was refused.
int RecordPick(int beep);
