#pragma once

// The template editor's program block: the title, the data module (a database
// that cannot be opened is reported and the program runs without one), the main
// window, the about box and the properties dialog.
namespace Vastrel {
void CreateEditor();
void DestroyEditor();
int RunVastrel();
} // namespace Vastrel
