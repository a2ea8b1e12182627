-- Named as the entry by some launch settings; the player still starts with src/main.lua.
release_print("probe wrong entry")
os.exit(3)
