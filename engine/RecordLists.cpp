// The lists of the schedule's records that the library hands to hosts
// (MaskSchedule.h declares them extern): their code and their default items
// live here, in the library, beside the engine that fills them. Each is an
// explicit instantiation definition, which is what exports it under the
// Microsoft ABI (MaskSchedulePlatform.h).
#include "KwArrayP.h"
#include "MaskSchedule.h"

template class KW_LIST_INSTANCE_API CKwArray<CKwMaskScheduleKws, CKwMaskScheduleKws&>;
template class KW_LIST_INSTANCE_API CKwArray<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
template class KW_LIST_INSTANCE_API CKwArrayP<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
template class KW_LIST_INSTANCE_API CKwArray<CKwMaskScheduleKwsSwitch, CKwMaskScheduleKwsSwitch&>;
