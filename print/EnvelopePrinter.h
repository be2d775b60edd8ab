#pragma once

#include <memory>

class QPrinter;
class QWidget;

// The printer that envelopes go to, chosen in the print setup and kept for the run.
QPrinter *EnvelopePrinter();
// The print setup on the chosen printer; false when cancelled.
bool RunEnvelopePrintSetup(QWidget *parent);
// A printer of one print job, with the choices of the chosen printer: a job's
// thread paints on its own while the setup may already change the next.
std::unique_ptr<QPrinter> EnvelopeJobPrinter();
