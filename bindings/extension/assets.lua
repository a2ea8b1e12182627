-- The package updater, the manifest-driven updater with its event, listener and manifest.
-- The package updater's new and setDelegate and the listener's create are hand-written
-- (manual/assets.cpp).
return {
  AssetsManager = [[
    setStoragePath(path: string)
    setPackageUrl(url: string)
    checkUpdate() -> boolean
    getStoragePath() -> string
    update()
    setConnectionTimeout(timeout: unsigned)
    setVersionFileUrl(url: string)
    getPackageUrl() -> string
    getConnectionTimeout() -> unsigned
    getVersion() -> string
    getVersionFileUrl() -> string
    deleteVersion()
    static create(packageUrl: string, versionFileUrl: string, storagePath: string, errorCallback: any, progressCallback: any, successCallback: any) -> "cc.AssetsManager"
  ]],

  AssetsManagerEx = [[
    getState() -> integer
    checkUpdate()
    getStoragePath() -> string
    update()
    getLocalManifest() -> "cc.Manifest"
    getRemoteManifest() -> "cc.Manifest"
    downloadFailedAssets()
    static create(manifestUrl: string, storagePath: string) -> "cc.AssetsManagerEx"
  ]],

  EventAssetsManagerEx = [[
    getAssetsManagerEx() -> "cc.AssetsManagerEx"
    getAssetId() -> string
    getCURLECode() -> integer
    getMessage() -> string
    getCURLMCode() -> integer
    getPercentByFile() -> number
    getEventCode() -> integer
    getPercent() -> number
  ]],

  Manifest = [[
    getManifestFileUrl() -> string
    isVersionLoaded() -> boolean
    isLoaded() -> boolean
    getPackageUrl() -> string
    getVersion() -> string
    getVersionFileUrl() -> string
    getSearchPaths() -> array of string
  ]],
}
