#pragma once

// Telmar's whole run as its main() makes it: the platform, the application, its
// translations, font and icon, then the start-up. Returns the exit code.
int RunProgram(int argc, char *argv[]);
