/*
 * Registers the template picker, the communication centre's handlers and the dial-up command, in
 * one call.
 */
#include "comm/CommCommands.h"

#include "comm/CommunicationTools.h"
#include "comm/RasCall.h"
#include "comm/VastrelLookForList.h"

void RegisterCommCommands()
{
    RegisterTemplatePicker();
    RegisterCommunicationCommands();
    RegisterRasCallCommand();
}
