#pragma once

// The size of the terminal that the progress bar is drawn on, and word of when it changes.

namespace batch {

// From now on a change of the terminal's size (SIGWINCH) is noted, for terminalResized to tell.
// The handler only sets a flag; it restarts what it interrupts.
void watchTerminalSize();

// Whether the terminal has changed size since the last call: the moment to ask its width again.
bool terminalResized();

} // namespace batch
