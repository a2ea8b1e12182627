-- A game that prints a line, has a child process send one, then fails: all reach the debug log.
release_print("printed by the game")
os.execute('echo "sent by a child process" > "$PLAYER_DEBUG_LOG_PIPE"')
local level = nil
return level.units
