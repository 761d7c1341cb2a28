#pragma once

namespace app {

// SIGINT and SIGTERM end the frame loop instead of the process, so the game shuts down (and saves) as on a
// closed window. Call before the window opens: the video layer then keeps its hands off these signals.
void CatchQuitSignals();
bool QuitSignalled();

}  // namespace app
