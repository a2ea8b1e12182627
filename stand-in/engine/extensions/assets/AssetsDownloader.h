#pragma once
// The assets manager's transfers: each added file is fetched over HTTP or HTTPS by libcurl on
// one of a few worker threads (peer and host verified, redirects followed only to http(s), HTTP
// errors counted as failures), and its result is handed to the callback on the main thread by
// the director's scheduler, in the frame after it came. A file added with a target path is
// written there as it comes rather than kept in memory; a partial copy left there by an earlier
// transfer is resumed with a range request (and written again from the start when the server
// answers with the whole file). While files come, the progress callback hears, once a frame, the
// bytes each unfinished one has so far (its partial copy included). The workers touch no engine
// object. The end of the director the files were added under, or destroying the downloader,
// stops the transfers in flight at once, waits for the workers and drops the results not yet
// delivered; partial copies stay for a later transfer. The director's end then tells the
// `dropped` callback when files were left undelivered. Files added after a director's end go with
// the director of that time.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cocos2d {
class Scheduler;
}

namespace cocos2d::extension {

class AssetsDownloader {
public:
    struct Result {
        int tag = 0;  // what the file is to the caller
        std::string id;
        std::string url;
        std::string target;  // the file written, or empty when the bytes come in `data`
        int curleCode = 0;   // libcurl's code; 0 when the transfer worked
        std::string data;
        std::string error;  // why it failed
        bool ok() const { return curleCode == 0 && error.empty(); }
    };
    using Done = std::function<void(Result&)>;
    // The bytes of the file so far and its whole size (0 while unknown).
    using Progress =
        std::function<void(const std::string& id, long long received, long long total)>;

    // The callbacks run on the main thread: `done` once per added file.
    AssetsDownloader(Done done, Progress progress, std::function<void()> dropped, int workers,
                     long connectTimeout);
    ~AssetsDownloader();
    AssetsDownloader(const AssetsDownloader&) = delete;
    AssetsDownloader& operator=(const AssetsDownloader&) = delete;

    // Ids are unique among the files in flight.
    void add(int tag, const std::string& id, const std::string& url,
             const std::string& target = "");

    // The largest file taken (bytes).
    static constexpr long long kMostBytes = 256ll << 20;

private:
    struct Shared;
    void attach();
    void stopTransfers();
    void stopAll();
    void endWithDirector();
    void deliver();
    void failQueued();

    std::shared_ptr<Shared> _shared;
    std::function<void()> _dropped;
    Scheduler* _scheduler = nullptr;  // retained while files go with its director
    unsigned int _registration = 0;   // the transfers' entry in its worker registry
    std::vector<std::thread> _threads;
    int _workers;
    int _pending = 0;  // added and not yet delivered
};

}  // namespace cocos2d::extension
