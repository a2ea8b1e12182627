-- The project dropped on the desktop check's window: the restarted player runs it.
release_print("dropped project running")
