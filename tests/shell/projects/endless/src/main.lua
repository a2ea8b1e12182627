-- A game that never ends its director: only closing the window (SIGTERM) stops it.
release_print("running until the window is closed")
