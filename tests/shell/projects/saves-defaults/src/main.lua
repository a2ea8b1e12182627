-- Saves one user default in the default writable folder (the project's) and ends the director.
cc.UserDefault:getInstance():setStringForKey("saved_by", "player")
release_print("user defaults in " .. cc.UserDefault:getXMLFilePath())
cc.Director:getInstance():endToLua()
