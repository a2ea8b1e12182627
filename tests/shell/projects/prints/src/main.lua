-- A game that prints a line, then fails: both reach the debug log.
release_print("printed by the game")
local level = nil
return level.units
