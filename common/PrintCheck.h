#pragma once

#include "platform/Result.h"

class QPrinter;

// Whether a job on the printer can start at all: a printer of the system, or an
// output file. The failure says why, in the user's words.
Result CheckPrinter(const QPrinter &printer);

// The message for a print that did not start.
QString PrintNotStartedText(const QPrinter &printer);
