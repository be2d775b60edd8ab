#pragma once

// Values and kinds that every area shares.

// Stored in a link column: no linked record. As the data of an extra combo entry:
// new value, nothing chosen, no restriction, all.
inline constexpr int NoneID = 100000000;
// List windows before a view has been chosen.
inline constexpr int NoViewMode = -100000000;

enum TAttachmentOwner { aoCustomer = 1, aoCorrMan = 2, aoProject = 3, aoContract = 4 };
// The kind of a record in the record-card print and the export.
enum class TRecordKind {
    Customer = 0,
    CorrMan = 1,
    Project = 2,
    Contract = 3,
    Action = 4,
    Product = 5
};
enum TImportKind { ikCustomer = 0, ikCorrMan = 1, ikContract = 2, ikProduct = 3 };
// The kind of a record in the related-record pop-up and the list info tips. Only
// the kinds that are record kinds as well have a summary; the others are reserved.
enum class TRelatedDataKind {
    Action = 0,
    Customer = 1,
    CorrMan = 2,
    Project = 3,
    Contract = 4,
    Quotation = 5,
    SalesSlip = 6,
    SalesReturn = 7,
    Supplier = 8,
    SupplierContact = 9,
    PurchaseProject = 10,
    PurchaseOrder = 11,
    Inquiry = 12,
    PurchaseSlip = 13,
    PurchaseReturn = 14,
    Product = 15,
    Account = 16,
    Receipt = 17,
    Payment = 18,
    InvoiceIssued = 19,
    InvoiceReceived = 20,
};
// The pages of the options dialog, by the index an opener selects.
enum TOptionsPage {
    opEmail = 0,
    opShortMessage = 1,
    opFax = 2,
    opPrintLetter = 3,
    opLetterSender = 4,
    opKeywords = 5,
    opAreas = 6,
    opAutoHide = 7
};
enum TMessageChannel { mcEmail = 0, mcShortMessage = 1, mcFax = 2 };
enum TRecipientKind { rcCustomer = 0, rcCorrMan = 1, rcTextFile = 2 };
enum TProjectProcessID {
    ppNotStarted = 1,
    ppInProgress = 2,
    ppPaused = 3,
    ppSucceeded = 4,
    ppFailed = 5
};
