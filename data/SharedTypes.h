#pragma once

// Values and kinds that every area shares.

// Stored in a link column: no linked record. As the data of an extra combo entry:
// new value, nothing chosen, no restriction, all.
inline constexpr int NoneID = 100000000;
// List windows before a view has been chosen.
inline constexpr int NoViewMode = -100000000;

enum TAttachmentOwner { aoCustomer = 1, aoCorrMan = 2, aoProject = 3, aoContract = 4 };
enum TRecordKind { rkCustomer = 0, rkCorrMan = 1, rkProject = 2, rkContract = 3, rkAction = 4, rkProduct = 5 };
enum TImportKind { ikCustomer = 0, ikCorrMan = 1, ikContract = 2, ikProduct = 3 };
enum TRelatedDataKind {
    rdkAction = 0,
    rdkCustomer = 1,
    rdkCorrMan = 2,
    rdkProject = 3,
    rdkContract = 4,
    rdkProduct = 15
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
