// The hang-up signal (SIGHUP: the terminal the program was started from was closed, the session
// ended) handled as the termination signal (SIGTERM): whatever handles SIGTERM then handles a
// hang-up too. The player relies on SDL's handler, which turns SIGTERM into a quit event that the
// main loop answers with a normal end, where a hang-up's default action would end the process
// without its shutdown. Call from the main thread once SIGTERM's handler is installed.
#pragma once

// Installs the handler that raises SIGTERM in the thread that received SIGHUP. A hang-up that
// was ignored when the program started (nohup) stays ignored. False, with a warning, when the
// handler could not be installed.
bool PassHangUpOnAsTermination();
