// The lists of the schedule's records that the library hands to hosts
// (MaskSchedule.h declares them extern): their code and their default items
// live here, in the library, beside the engine that fills them.
#include "KwArrayP.h"
#include "MaskSchedule.h"

template class CKwArray<CKwMaskScheduleKws, CKwMaskScheduleKws&>;
template class CKwArray<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
template class CKwArrayP<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
template class CKwArray<CKwMaskScheduleKwsSwitch, CKwMaskScheduleKwsSwitch&>;
