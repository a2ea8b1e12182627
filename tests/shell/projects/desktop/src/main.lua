-- A game that runs until its window is closed, for the desktop tests of the player's window.
release_print("desktop check running")
