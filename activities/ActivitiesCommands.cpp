/*
 * Registers the action, picker and calendar commands, in that order.
 */
#include "activities/ActivitiesCommands.h"

#include "activities/Action.h"
#include "activities/ActionLookForList.h"
#include "activities/MyCalendar.h"

void RegisterActivitiesCommands()
{
    RegisterActionCommands();
    RegisterActionPickers();
    RegisterCalendarCommands();
}
