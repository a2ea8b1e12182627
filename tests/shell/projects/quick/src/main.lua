-- A game that starts and leaves at once.
os.exit(0)
