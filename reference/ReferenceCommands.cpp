/*
 * Registers, in turn, the commands of the favourites, notebook, common tools, check and lookup
 * windows, one call each.
 */
#include "reference/ReferenceCommands.h"

#include "reference/Check.h"
#include "reference/InfoCommonTools.h"
#include "reference/InfoPerson.h"
#include "reference/InfoWebURL.h"
#include "reference/LookupWindow.h"

void RegisterReferenceCommands()
{
    RegisterWebURLCommands();
    RegisterNoteBookCommands();
    RegisterCommonToolsCommands();
    RegisterCheckCommands();
    RegisterLookupCommands();
}
