-- The package updater, the manifest-driven updater with its event, listener and manifest.
-- setDelegate and the listener's create are hand-written (manual/assets.cpp).
return {
  AssetsManager = [[
    static new([packageUrl: string = nullptr, versionFileUrl: string = nullptr, storagePath: string = nullptr])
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
}
