#pragma once

namespace app {

// Every signal that ends a process (HUP, INT, QUIT, USR1, USR2, TERM) ends the frame loop instead, so the game
// shuts down and saves as on a closed window; SIGPIPE is ignored (a closed terminal or pipe is no reason to
// stop). Call before the window opens: the video layer then keeps its hands off these signals.
// A watchdog ends the process a second after the signal if no frame boundary came by then (a frame that
// hangs), so a signal always ends the run; the progress paid before is already stored.
void CatchQuitSignals();
bool QuitSignalled();
// The signal that asked, or 0.
int QuitSignalNumber();
// The frame loop has seen the signal and the game is shutting down: the watchdog gives it longer to save.
void QuitSignalSeen();

}  // namespace app
