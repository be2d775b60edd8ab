/*
 * Gathers the record windows' registration calls into RegisterRecordsCommands, which installs, in
 * one pass, the main-window command handlers, the editors' page openers and the record pickers for
 * every record kind.
 */
#include "records/RecordsCommands.h"

#include "records/AttachmentProperty.h"
#include "records/Contract.h"
#include "records/ContractLookForList.h"
#include "records/ContractProperty.h"
#include "records/Customer.h"
#include "records/CustomerLookForList.h"
#include "records/InfoProduct.h"
#include "records/ProductLookForList.h"
#include "records/Project.h"
#include "records/ProjectLookForList.h"
#include "records/ProjectProperty.h"
#include "records/RelatedMan.h"
#include "records/RelatedManLookForList.h"
#include "records/RelatedManProperty.h"
#include "records/RelationDef.h"

// Each Register call installs the handlers or factories of one record kind; the command and editor
// registrations come first and the picker registrations last.
void RegisterRecordsCommands()
{
    RegisterCustomerCommands();
    RegisterRelatedManPropertyCommands();
    RegisterProjectPropertyCommands();
    RegisterContractPropertyCommands();
    RegisterContractCommands();
    RegisterRelationDefCommands();
    RegisterAttachmentPropertyCommands();
    RegisterRelatedManCommands();
    RegisterProjectCommands();
    RegisterProductCommands();
    RegisterCustomerPickers();
    RegisterRelatedManPickers();
    RegisterProjectPickers();
    RegisterContractPickers();
    RegisterProductPicker();
}
