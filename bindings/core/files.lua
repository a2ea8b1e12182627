-- File utilities and user defaults.
return {
  FileUtils = [[
    static getInstance() -> "cc.FileUtils"
    static destroyInstance() => bindings::destroy_plain_singleton(L, "cc.FileUtils", cocos2d::FileUtils::getInstance(), &cocos2d::FileUtils::destroyInstance)
    purgeCachedEntries()
    addSearchPath(path: string[, front: boolean = false])
    setSearchPaths(paths: array of string)
    getSearchPaths() -> array of string
    addSearchResolutionsOrder(order: string[, front: boolean = false])
    setSearchResolutionsOrder(orders: array of string)
    getSearchResolutionsOrder() -> array of string
    setDefaultResourceRootPath(path: string)
    fullPathForFilename(filename: string) -> string
    fullPathFromRelativeFile(filename: string, relativeFile: string) -> string
    loadFilenameLookup<loadFilenameLookupDictionaryFromFile>(filename: string)
    setFilenameLookupDictionary(dictionary: any) => rows::files::set_filename_lookup(L, self, $CNAME)
    getStringFromFile(filename: string) -> string
    getValueMapFromFile(filename: string) => return rows::files::push_value_map(L, self->getValueMapFromFile(a0))
    getValueMapFromData(data: string, size: integer) => return rows::files::push_value_map(L, self->getValueMapFromData(a0.s.data(), rows::files::clamp_size(a1, a0.s.size())))
    getValueVectorFromFile(filename: string) => return rows::files::push_value_vector(L, self->getValueVectorFromFile(a0))
    writeToFile(dictionary: any, fullPath: string) -> boolean => rows::files::write_value_map(L, self, a1, $CNAME)
    getWritablePath() -> string
    setWritablePath(path: string)
    isFileExist(filename: string) -> boolean
    isAbsolutePath(path: string) -> boolean
    isDirectoryExist(dirPath: string) -> boolean
    createDirectory(dirPath: string) -> boolean
    removeDirectory(dirPath: string) -> boolean
    removeFile(filepath: string) -> boolean
    renameFile(path: string, oldName: string, newName: string) -> boolean
    getFileSize(filepath: string) -> number
    setPopupNotify(notify: boolean)
    isPopupNotify() -> boolean
  ]],

  UserDefault = [[
    static destroyInstance() => bindings::destroy_plain_singleton(L, "cc.UserDefault", cocos2d::UserDefault::getInstance(), &cocos2d::UserDefault::destroyInstance)
    static getXMLFilePath() -> string
    static isXMLFileExist() -> boolean
    flush()
    getBoolForKey(key: string, defaultValue: boolean) -> boolean | (key: string) -> boolean
    getDoubleForKey(key: string, defaultValue: number) -> number => self->getDoubleForKey(a0, lua_tonumber(L, 3)) | (key: string) -> number
    getFloatForKey(key: string, defaultValue: number) -> number | (key: string) -> number
    getIntegerForKey(key: string, defaultValue: integer) -> number | (key: string) -> number
    getStringForKey(key: string, defaultValue: string) -> string | (key: string) -> string
    setBoolForKey(key: string, value: boolean)
    setDoubleForKey(key: string, value: number) => self->setDoubleForKey(a0, lua_tonumber(L, 3))
    setFloatForKey(key: string, value: number)
    setIntegerForKey(key: string, value: integer)
    setStringForKey(key: string, value: string)
  ]],
}
